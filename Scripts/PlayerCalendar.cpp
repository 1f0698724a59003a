// The archive calendar panel and moving between days: the day arrows and the way back to
// today's word. A calendar cell's own day switch (Calendar::GoToLevel) uses the same steps.
#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Keys.h"

namespace kv {

void Player::CloseCalendar() {
    ctx_.scheduler.start(panels_.closeCalendar());
}

void Player::openDay(int day) {
    slovo = day;
    ResetTail();
    finishedDayGate(day);
    store().setText(keys::wordle, answerFor(day));
    restoreDay();
    setKeyBlocker(false);
    finishedDayGate(day);
}

void Player::finishedDayGate(int day) {
    const int result = store().getInt(dayResultKeyOf(day), 0);
    const bool finished = result == 1 || result == 2;
    store().setInt(keys::pouzejednou, finished ? 1 : 0);
    setKeyBlocker(finished);
}

void Player::setKeyBlocker(bool shown) {
    setShown(disKey, shown);
}

void Player::leaveDay() {
    ctx_.scheduler.stop(&dayRoutines_);
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    // The same tiles and keys show the next day: they come to rest at once.
    board_.stopAnimations();
    stopAnimation(neni);
    // The row typed on the day left goes with it: the new day's row starts empty.
    setInteractable(buttonEnter, false);
}

void Player::restoreDay() {
    leaveDay();
    if (store().getText(dayRowKey(1), "").empty()) {
        ResetKey();
        for (int n = 1; n <= 6; ++n)
            EraseWord(n);
        store().setInt(keys::tryRow, 1);
        return;
    }
    store().setInt(keys::tryRow, firstEmptyRow());
    ResetKey();
    ReloadColors();
}

void Player::dayMove(int step) {
    if (step > 0 && slovo >= store().getInt(keys::newnew, 0)) return;
    if (step < 0 && slovo < 2) return;
    end_.showShare(false);
    openDay(slovo + step);
    if (Object* logo = ctx_.screen.findWithTag("Logo")) logo->fire("open2");
    ctx_.scheduler.cancelInvoke("ShowGameOver");
    showDayLimits();
}

void Player::showDayLimits() {
    // The arrows are the buttons around their themed icons.
    auto button = [this](const char* icon) {
        Object* o = field(icon);
        return o ? o->parent : nullptr;
    };
    setInteractable(button("nextIm"), slovo < store().getInt(keys::newnew, 0));
    setInteractable(button("beforeIm"), slovo >= 2);
}

void Player::ToLevelNext() {
    dayMove(1);
}

void Player::ToLevelBefore() {
    dayMove(-1);
}

void Player::DnesniSlovo() {
    Slovooo();
    openDay(slovo);
    // A finished today reopens its end-of-game panel, as scheduled by the restore.
    CloseCalendar();
}

void Player::AddSlovo() {
    ctx_.platform.browser.open(settings::suggestionFormUrl);
}

}  // namespace kv
