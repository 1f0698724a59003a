// The day label, the countdown to the next word, and the back key.
#include <cmath>

#include "Scripts/Player.h"
#include "state/Keys.h"

namespace kv {

namespace {
std::string two(long long v) {
    return (v <= 9 ? "0" : "") + std::to_string(v);
}
}  // namespace

void Player::DostatCas() {
    DateTime now = ctx_.platform.clock.now();
    timer = 86400 - (3600 * now.hour + 60 * now.minute + now.second);
}

void Player::Update() {
    timer -= ctx_.scheduler.deltaTime();
    // Whole seconds toward zero, then the parts of a time span.
    auto total = static_cast<long long>(std::trunc(timer));
    cas = two(total / 3600 % 24) + ":" + two(total / 60 % 60) + ":" + two(total % 60);
    if (timer >= 0) {
        bool cz = czech();
        setText(textDay, (cz ? "Slovo č." : "WORD ") + std::to_string(slovo) +
                             (cz ? "\ndalší za: " : "\nnext: ") + cas);
    } else {
        DostatCas();
    }
    if (isShown(GameOverPanel)) {
        if (timer >= 0)
            setText(timerGameOver, cas);
        else
            DostatCas();
    }
    if (ctx_.platform.device.backKeyPressed()) ctx_.platform.device.quit();
}

void Player::Slovooo() {
    slovo = dayNumber(ctx_.platform.clock.now(), slovo);
}

}  // namespace kv
