// Hard mode on the daily board: the menu's switch, the day's mode fixed at its first guess,
// and the refusal of a guess that leaves out a revealed hint.
#include "Scripts/Player.h"
#include "state/HardMode.h"
#include "state/Keys.h"
#include "ui/Edit.h"

namespace kv {

void Player::HardMode() {
    store().setInt(keys::hardMode, store().getInt(keys::hardMode, 0) == 1 ? 0 : 1);
    showOwnMenuRows();
}

void Player::showOwnMenuRows() {
    const bool cz = czech();
    setText(field("hardText"), cz ? "Těžký režim" : "Hard mode");
    setText(field("progressText"), cz ? "Přenést postup" : "Move my progress");
    setSprite(field("hardButton"),
              store().getInt(keys::hardMode, 0) == 1 ? "toggle_on" : "toggle_off");
}

bool Player::hardDay() const {
    return store().getInt(keys::dayHard(slovo, czechDays_), 0) == 1;
}

std::optional<std::string> Player::hardRefusal(int row, const std::string& guess) {
    // The switch counts for a day only from its first guess: a day already under way keeps
    // the mode it started in, either way.
    if (row == 1) {
        if (store().getInt(keys::hardMode, 0) == 1)
            store().setInt(keys::dayHard(slovo, czechDays_), 1);
        return std::nullopt;
    }
    if (!hardDay()) return std::nullopt;
    std::vector<std::string> before;
    for (int n = 1; n < row; ++n)
        before.push_back(store().getText(dayRowKey(n), ""));
    const auto broken =
        hard::firstBroken(hard::revealed(store().getText(keys::wordle, ""), before), guess);
    if (!broken) return std::nullopt;
    return hard::refusal(*broken, czech());
}

void Player::refusalNotice(const std::string& text) {
    if (Object* t = neni->child("Text"))
        setText(t, !text.empty() ? text : czech() ? "Není ve slovníku" : "Not in word list");
}

void Player::noteFinished() {
    store().setInt(keys::dayDone(slovo, czechDays_), dayNumber(ctx_.platform.clock.now(), slovo));
}

}  // namespace kv
