#pragma once
// The names that buttons showing only an icon are read by, in the game's language, shared by
// the screens' descriptions.
#include "ui/Describe.h"

namespace kv::names {

// Names the shown buttons bound to an operation of the table (the header's icons, the close
// buttons, the stars, the day and year arrows), and the page's language and title.
void byOperation(Description& shown, bool czech);

}  // namespace kv::names
