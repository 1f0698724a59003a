// Rebuilding the board of the day on screen from the store.
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Utf8.h"

namespace kv {

void Player::ReloadColors() {
    theme_.applyScheme(store());
    int r = store().getInt(keys::tryRow, 1);
    if (r == 1) {
        for (int n = 1; n <= 6; ++n)
            EraseWord(n);
    } else if (r >= 2 && r <= 7) {
        for (int n = 1; n < r; ++n)
            Word(n);
        for (int n = r; n <= 6; ++n)
            EraseWord(n);
        for (int k = 2; k <= r; ++k)
            SubmitWordle2(k, store().getText(keys::wordle, ""));
    }
}

void Player::EraseWord(int n) {
    if (n < 1 || n > 6) return;
    store().setText(keys::workingRow(n), "");
    board_.eraseRow(n, theme_.ink());
}

void Player::Word(int n) {
    if (n < 1 || n > 6) return;
    // A stored row of the wrong length (a hand-edited store) fills what it has, no more.
    board_.fillRow(n, utf8::chars(store().getText(dayRowKey(n), "")));
}

}  // namespace kv
