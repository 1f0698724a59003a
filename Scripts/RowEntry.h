#pragma once
// Typing into a row of letter tiles, the same on the daily board, the challenge board and the
// menu's code: Backspace takes the last letter back, a letter fills the next tile, and the
// enter button is enabled exactly while the row is full.
#include <string>
#include <string_view>
#include <vector>

#include "ui/Context.h"

namespace kv::entry {

inline constexpr std::size_t kLetters = 5;

struct Tiles {
    const std::vector<Object*>& letters;  // the letter texts, left to right
    const std::vector<Object*>& tiles;    // the tiles that play "NewLetter" and "EraseLetter"
    Object* enter = nullptr;
};

enum class Press {
    Ignored,  // nothing changed: an empty row's Backspace, a full row's letter or short Enter
    Erased,
    Grown,
    Enter,  // Enter on a full row: the caller takes the row or refuses it
};

// One key on `row`. Any key other than "Backspace" and "Enter" is a letter. A row longer than
// the tiles (a hand-edited store) loses letters to Backspace without touching a tile.
Press press(std::string& row, std::string_view key, const Tiles& at);
// After every key: a full row enables the enter button.
void settle(std::string_view row, Object* enter);

}  // namespace kv::entry
