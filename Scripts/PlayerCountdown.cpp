// The day label, the countdown to the next word, and the back key.
#include "Scripts/Player.h"

#include <algorithm>
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Screens.h"

namespace kv {

void Player::DostatCas() {
    DateTime now = ctx_.platform.clock.now();
    timer = 86400 - (3600 * now.hour + 60 * now.minute + now.second);
    // Windows and tabs stay open overnight: the resync notices the new day.
    if (dayNumber(now, startDay_) != startDay_) dayChanged_ = true;
}

bool Player::rowInPlay() const {
    const int r = store().getInt(keys::tryRow, 1);
    const bool typing = r >= 1 && r <= 6 && !store().getText(keys::workingRow(r), "").empty();
    if (typing || ctx_.scheduler.running(&dayRoutines_)) return true;
    // A finished row's end panel is still to come or on screen, or a card waits for an answer:
    // the player sees it through, and the new day comes once it is closed.
    if (ctx_.scheduler.isInvoking("ShowGameOver")) return true;
    for (const Object* p : {GameOverPanel, StarPanel, VaskaFix, SypkaFix})
        if (isShown(p)) return true;
    return false;
}

void Player::moveToNewDay() {
    if (!dayChanged_ || leaving_ || rowInPlay()) return;
    // A fresh start of the screen: today's word, its rows, the arrows' range and a calendar
    // built anew when it next opens. What was played yesterday stays as it was stored.
    leaving_ = true;
    log().info("A new day: the daily screen starts again");
    ctx_.platform.navigator.loadScreen(screens::daily);
}

void Player::showDayLabel() {
    const bool cz = czech();
    setText(textDay, (cz ? "Slovo č." : "WORD ") + std::to_string(slovo) +
                         (cz ? "\ndalší za: " : "\nnext: ") + cas);
}

void Player::Update() {
    if (helpAfterConsent_ && ctx_.platform.consent.status() != ConsentStatus::Required) {
        helpAfterConsent_ = false;
        OpenHelp();
    }
    showDayLimits();
    syncAccess();
    timer -= ctx_.scheduler.deltaTime();
    // A frame that took no time (the one before a screen's first picture) would read a whole
    // day as 00:00:00; every real frame has taken some off already.
    cas = format::countdown(std::min(timer, 86399.0));
    if (timer >= 0) {
        showDayLabel();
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
    moveToNewDay();
}

void Player::Slovooo() {
    slovo = dayNumber(ctx_.platform.clock.now(), slovo);
}

}  // namespace kv
