#pragma once
// The names that buttons showing only an icon are read by, in the game's language, shared by
// the screens' descriptions.
#include <functional>

#include "state/Scoring.h"
#include "ui/Describe.h"

namespace kv::names {

// Names the shown buttons bound to an operation of the table (the header's icons, the close
// buttons, the stars, the day and year arrows), and the page's language and title.
void byOperation(Description& shown, bool czech);

// What a tile's or a key's colour tells, in the game's language ("correct").
const char* mark(Mark m, bool czech);

// The on-screen keys of a board: the arrows move along them, Enter and Backspace are named,
// and each key tells the mark it shows (markOf).
void keys(Description& shown, bool czech, const std::function<Mark(const Object*)>& markOf);

}  // namespace kv::names
