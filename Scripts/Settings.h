#pragma once
// Values the game's publisher sets: links to the store listing and the pages it opens, and
// the share code's key.
#include <string_view>

#include "state/Caesar.h"

namespace kv::settings {

inline constexpr std::string_view storeShortLink = "https://kvelmo.app/g";
inline constexpr std::string_view storeListingUrl =
    "https://play.google.com/store/apps/details?id=app.kvelmo.tilvex";
// Pages that ship with the game, named relative to it: the web build serves them beside the
// page, the desktop opens its installed copies (data/pages/).
inline constexpr std::string_view privacyPolicyUrl = "pages/privacy.html";
inline constexpr std::string_view suggestionFormUrl = "pages/suggest.html";
// Where the rating prompt sends a player who gave four or five stars, until the game has a
// store listing of its own.
inline constexpr std::string_view ratingPageUrl = "pages/rate.html";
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
