/*
 * Reduces a system language to its primary subtag and tests it, and separately tests the language
 * the store keeps.
 */
#include "state/Language.h"

#include "platform/Store.h"
#include "state/Keys.h"

namespace kv::language {

std::string primary(std::string_view system) {
    // Without a separator find_first_of gives npos, and substr then takes the whole text.
    std::string lang(system.substr(0, system.find_first_of("-_")));
    for (char& c : lang)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lang;
}

bool czechOrSlovak(std::string_view system) {
    const std::string lang = primary(system);
    return lang == "cs" || lang == "sk";
}

bool isCzech(std::string_view stored) {
    return stored == czech;
}

bool playsCzech(const SettingsStore& store) {
    return isCzech(store.getText(keys::jazyk, english));
}

}  // namespace kv::language
