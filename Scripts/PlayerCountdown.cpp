// The day label, the countdown to the next word, and the back key.
#include "Scripts/Player.h"
#include "state/Format.h"
#include "state/Keys.h"

namespace kv {

void Player::DostatCas() {
    DateTime now = ctx_.platform.clock.now();
    timer = 86400 - (3600 * now.hour + 60 * now.minute + now.second);
}

void Player::Update() {
    if (helpAfterConsent_ && ctx_.platform.consent.status() != ConsentStatus::Required) {
        helpAfterConsent_ = false;
        OpenHelp();
    }
    showDayLimits();
    timer -= ctx_.scheduler.deltaTime();
    cas = format::countdown(timer);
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
