// Guess entry: the only way typing reaches the daily board.
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Utf8.h"

namespace kv {

void Player::SetLetter(const std::string& key) {
    int r = store().getInt(keys::tryRow, 1);
    if (r < 1 || r > 6) return;
    // A day without a five-letter answer (a broken list) takes no guesses.
    if (utf8::length(store().getText(keys::wordle, "")) != 5) return;
    const std::string rowKey = keys::workingRow(r);
    std::string row = store().getText(rowKey, "");
    std::size_t len = utf8::length(row);
    Row& texts = word[static_cast<std::size_t>(r - 1)];
    Row& tiles = panel[static_cast<std::size_t>(r - 1)];

    if (key == "Backspace") {
        // A hand-edited row longer than the board: drop characters but touch no tile past it.
        if (len > 0) {
            if (len <= 5) setText(texts[len - 1], "");
            store().setText(rowKey, utf8::dropLast(row));
            if (len <= 5) tiles[len - 1]->fire("EraseLetter");
            setInteractable(buttonEnter, false);
        }
    } else if (key == "Enter") {
        if (len == 5) {
            if (englishGuessesHash.count(row)) {
                log().info("Je ve slovníku");
                store().setInt(keys::tryRow, r + 1);
                store().setText(dayRowKey(r), row);
                SubmitWordle(store().getInt(keys::tryRow, 1), store().getText(keys::wordle, ""));
            } else {
                BadWord(tiles);
            }
        }
    } else {
        if (len <= 4) {
            std::string grown = row + key;
            store().setText(rowKey, grown);
            auto chars = utf8::chars(grown);
            setText(texts[len], chars.back());
            tiles[len]->fire("NewLetter");
            setInteractable(buttonEnter, false);
        }
    }

    if (utf8::length(store().getText(rowKey, "")) == 5) setInteractable(buttonEnter, true);
    if (store().getInt(keys::tryRow, 1) == r + 1) setInteractable(buttonEnter, false);
}

void Player::BadWord(const Row& tiles) {
    for (Object* t : tiles)
        t->fire("BadWord");
    neni->fire("neni");
}

}  // namespace kv
