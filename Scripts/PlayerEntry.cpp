// Guess entry: the only way typing reaches the daily board.
#include "Scripts/Player.h"
#include "Scripts/RowEntry.h"
#include "state/Keys.h"
#include "state/Utf8.h"

namespace kv {

// Works on the row numbered by tryRow, from 1 to 6; an accepted sixth guess leaves 7, and further
// keys are then ignored.
void Player::SetLetter(const std::string& key) {
    int r = store().getInt(keys::tryRow, 1);
    if (r < 1 || r > 6) return;
    // A day without a five-letter answer (a broken list) takes no guesses.
    if (utf8::length(store().getText(keys::wordle, "")) != 5) return;
    const std::string rowKey = keys::workingRow(r);
    std::string row = store().getText(rowKey, "");
    // The press edits the local copy of the row, which is stored back only when a letter was added
    // or erased.
    switch (entry::press(row, key, {board_.letters(r), board_.tiles(r), buttonEnter})) {
        case entry::Press::Erased:
        case entry::Press::Grown:
            store().setText(rowKey, row);
            break;
        case entry::Press::Enter:
            if (englishGuessesHash.count(row)) {
                log().info("Je ve slovníku");
                // The row number moves on before the guess is submitted, so SubmitWordle and
                // GameOver see the number after the guessed row.
                store().setInt(keys::tryRow, r + 1);
                store().setText(dayRowKey(r), row);
                SubmitWordle(store().getInt(keys::tryRow, 1), store().getText(keys::wordle, ""));
            } else {
                BadWord(board_.tiles(r));
            }
            break;
        case entry::Press::Ignored:
            break;
    }
    entry::settle(store().getText(rowKey, ""), buttonEnter);
    // Comes after settle so that an accepted guess leaves the enter button off.
    if (store().getInt(keys::tryRow, 1) == r + 1) setInteractable(buttonEnter, false);
}

void Player::BadWord(const Row& tiles) {
    for (Object* t : tiles)
        t->fire("BadWord");
    neni->fire("neni");
}

}  // namespace kv
