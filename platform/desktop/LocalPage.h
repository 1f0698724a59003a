#pragma once
// The pages the game opens that ship with it (privacy, rating, suggestions): the game names
// them by a relative address ("pages/privacy.html"), which a web build serves beside the page
// and a desktop finds in its data folder.
#include <string>
#include <string_view>

namespace kv {

// The address for the system's browser: a relative one becomes the file:// address of that
// file under `dataDir`, empty when there is no such file; an absolute one (with a scheme such
// as https: or mailto:) is returned as it is.
std::string browserAddress(std::string_view address, const std::string& dataDir);

}  // namespace kv
