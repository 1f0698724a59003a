// The day label, the countdown to the next word, and the back key.
#include "Scripts/Player.h"

#include <algorithm>
#include "state/Format.h"
#include "state/Keys.h"
#include "state/Screens.h"

namespace kv {

void Player::DostatCas() {
    DateTime now = ctx_.platform.clock.now();
    countdown_.setFrom(now);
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
    return panels_.cardShown();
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
    countdown_.showDayLabel(slovo, czech());
}

void Player::Update() {
    if (helpAfterConsent_ && ctx_.platform.consent.status() != ConsentStatus::Required) {
        helpAfterConsent_ = false;
        panels_.openHelp(store());
    }
    showDayLimits();
    countdown_.advance(ctx_.scheduler.deltaTime());
    if (!countdown_.runOut())
        showDayLabel();
    else
        DostatCas();
    if (panels_.endShown()) {
        if (!countdown_.runOut())
            countdown_.showOnEndPanel();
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
