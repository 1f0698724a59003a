#pragma once
// The two language tests: the system's language, and the game's language the store keeps.
#include <string>
#include <string_view>

namespace kv {
class SettingsStore;
}

namespace kv::language {

// The primary subtag of a system language in lower case: "cs-CZ" and "SK_sk" give "cs", "sk".
std::string primary(std::string_view system);
// Czech and Slovak systems get the Czech texts of the reminder, the invitation and the start.
bool czechOrSlovak(std::string_view system);

// The stored "jazyk": Czech for exactly this value, English for anything else.
inline constexpr std::string_view czech = "cz";
inline constexpr std::string_view english = "en";
bool isCzech(std::string_view stored);
// The game's language as the store keeps it under "jazyk".
bool playsCzech(const SettingsStore& store);

}  // namespace kv::language
