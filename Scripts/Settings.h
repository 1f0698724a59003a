#pragma once
// Values the game's publisher sets: links to the store listing and the pages it opens, and
// the share code's key.
#include <string_view>

#include "state/Caesar.h"

namespace kv::settings {

inline constexpr std::string_view storeShortLink = "https://kvelmo.app/g";
inline constexpr std::string_view storeListingUrl =
    "https://play.google.com/store/apps/details?id=app.kvelmo.tilvex";
inline constexpr std::string_view privacyPolicyUrl = "https://kvelmo.app/privacy";
// The web game, which a progress link opens with "#p=" and the code.
inline constexpr std::string_view webGameUrl = "https://kvelmo.app/hra/";
inline constexpr std::string_view suggestionFormUrl = "https://kvelmo.app/suggest";
// The bottom banner's unit at our own house-ads service, which serves our banners only.
inline constexpr std::string_view adUnitId = "kvelmo-house/bottom-banner";

// Codes made by any version must decode in every later one: never change these. The ten
// paired capitals are the accented letters most common in Czech base forms; a word with
// Ď, Ň, Ó, Ť or Ů would not come back, so the challenge lists hold none (data/README.md).
inline constexpr int codeShift = 11;
inline constexpr CaesarPairs caesarPairs = {{
    {u'Á', u'Ž'},
    {u'Í', u'Ř'},
    {u'Ý', u'Č'},
    {u'Ě', u'Š'},
    {u'É', u'Ú'},
}};

}  // namespace kv::settings
