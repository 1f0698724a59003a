// The archive calendar panel and moving between days: the day arrows and the way back to
// today's word. A calendar cell's own day switch (Calendar::GoToLevel) uses the same steps.
#include "Scripts/Player.h"
#include "Scripts/Settings.h"
#include "state/Keys.h"

namespace kv {

namespace {
constexpr double kShortWait = 0.01;

void stopAnimation(Object* o) {
    if (!o || !o->animator || o->animator->playing.empty()) return;
    o->animator->playing.clear();
    if (o->screen) o->screen->dirty = true;
}
}  // namespace

void Player::OpenCalendar() {
    ctx_.scheduler.start(OpenCal());
}

Routine Player::OpenCal() {
    setShown(loadingScreen, true);
    co_await WaitSeconds{kShortWait};
    // Showing the panel starts the grid the first time and lets the cells on view colour
    // themselves.
    setShown(calendar, true);
    setShown(GameOverPanelBack, true);
    if (isShown(statPanel)) setShown(statPanel, false);
    if (isShown(menuPanel)) setShown(menuPanel, false);
    co_await WaitSeconds{kShortWait};
    setShown(loadingScreen, false);
}

void Player::CloseCalendar() {
    ctx_.scheduler.start(CloseCal());
}

Routine Player::CloseCal() {
    setShown(loadingScreen, true);
    co_await WaitSeconds{kShortWait};
    setShown(calendar, false);
    setShown(GameOverPanelBack, false);
    co_await WaitSeconds{kShortWait};
    setShown(loadingScreen, false);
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
    for (std::size_t n = 0; n < 6; ++n) {
        for (const Row* r : {&panel[n], &panelIm[n], &word[n]})
            for (Object* o : *r)
                stopAnimation(o);
        stopAnimation(rows[n]);
    }
    for (Object* k : keyboard)
        stopAnimation(k);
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
    setShown(shareObj, false);
    slovo += step;
    ResetTail();
    finishedDayGate(slovo);
    store().setText(keys::wordle, answerFor(slovo));
    restoreDay();
    setKeyBlocker(false);
    finishedDayGate(slovo);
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
    ResetTail();
    finishedDayGate(slovo);
    store().setText(keys::wordle, answerFor(slovo));
    restoreDay();
    setKeyBlocker(false);
    finishedDayGate(slovo);
    // A finished today reopens its end-of-game panel, as scheduled by the restore.
    CloseCalendar();
}

void Player::AddSlovo() {
    ctx_.platform.browser.open(settings::suggestionFormUrl);
}

}  // namespace kv
