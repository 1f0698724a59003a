#pragma once
// Values the game's publisher sets: links to the store listing and the pages it opens.
#include <string_view>

namespace kv::settings {

inline constexpr std::string_view storeShortLink = "https://kvelmo.app/g";
inline constexpr std::string_view storeListingUrl =
    "https://play.google.com/store/apps/details?id=app.kvelmo.tilvex";
inline constexpr std::string_view privacyPolicyUrl = "https://kvelmo.app/privacy";
inline constexpr std::string_view suggestionFormUrl = "https://kvelmo.app/suggest";

}  // namespace kv::settings
