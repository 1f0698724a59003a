#pragma once
// Every key of the settings store. Types and defaults are given at each read by the caller;
// the comments say what the values mean. Per-day keys are a prefix followed directly by the
// day number in plain decimal: "word3" + "457", "wordd" + "5".
#include <string>
#include <string_view>

namespace kv::keys {

inline constexpr std::string_view jazyk = "jazyk";            // text "cz" | anything else: English
inline constexpr std::string_view vlastni = "vlastni";        // int 1: language chosen by hand
inline constexpr std::string_view firstStart = "firstStart";  // int 0 until the first start
inline constexpr std::string_view dark = "dark";              // int 1 dark, 0 light
inline constexpr std::string_view d = "d";                    // int dark background variant 1..3
inline constexpr std::string_view b = "b";                    // int 1: colour-blind palette
// int 1: flips, bounces, shakes and fades are shown as instant changes (as the system's
// reduce-motion setting asks too); the game's timings stay.
inline constexpr std::string_view reduceMotion = "kvReduceMotion";
// int 1: the high-contrast look (darker marks, patterns on them, borders on the buttons).
inline constexpr std::string_view highContrast = "kvHighContrast";
inline constexpr std::string_view tryRow = "try";     // int row taking the next guess, 1..7
inline constexpr std::string_view wordle = "wordle";  // text answer of the day on screen
inline constexpr std::string_view pouzejednou = "pouzejednou";  // int 1: end already recorded
inline constexpr std::string_view newnew = "newnew";            // int today's day number
inline constexpr std::string_view playedGames = "playedGames";  // float
inline constexpr std::string_view winGames = "winGames";        // float
inline constexpr std::string_view maxScore = "maxScore";        // int current streak
inline constexpr std::string_view maxStreak = "maxStreak";      // int best streak
inline constexpr std::string_view showRate = "ShowRate";        // int counted wins, prompt at 3
inline constexpr std::string_view oprava = "oprava";
inline constexpr std::string_view opravaVaska = "opravaVaska";
inline constexpr std::string_view opravaSypat = "opravaSypat";
inline constexpr std::string_view opravaUkryt = "opravaUkryt";
inline constexpr std::string_view gdpr = "gdpr";
// int, desktop and web only: the answer to our own ads consent form, 0 not yet (the form
// shows), 1 agreed, 2 declined. Either answer settles it; the house banner carries no
// tracking, so it shows after both.
inline constexpr std::string_view adsConsent = "adsConsent";
inline constexpr std::string_view slovakfix = "slovakfix";
inline constexpr std::string_view openApp = "openApp";
inline constexpr std::string_view load = "load";
inline constexpr std::string_view firstLang01 = "firstLang01";
inline constexpr std::string_view oldYes = "OldYes";
inline constexpr std::string_view shareCode = "shareCode";
inline constexpr std::string_view shareCodeCrypted = "shareCodeCrypted";
inline constexpr std::string_view wordleShare = "wordleShare";
// int 1: hard mode chosen in the menu. A day takes it at its first guess (see dayHard).
inline constexpr std::string_view hardMode = "hardMode";
// text: a progress code from the web page's address, until the daily screen asks about it.
inline constexpr std::string_view progressIn = "progressIn";

// "word1" .. "word6": the working row N of the screen (no day number).
std::string workingRow(int n);
// Per-day keys belong to the language the day is played in, so a day played in English never
// shows up against the Czech word. The Czech game keeps the plain keys (its one-time repairs
// and older stores rely on them); the English game puts englishDayPrefix in front.
inline constexpr std::string_view englishDayPrefix = "en_";
// "word1" + day .. "word6" + day: accepted guess N of a day.
std::string dayRow(int n, int day, bool czech);
// "wordd" + day: the day's result, 0 none, 1 won, 2 lost.
std::string dayResult(int day, bool czech);
// "hardd" + day: int 1 when the day was started in hard mode.
std::string dayHard(int day, bool czech);
// "doned" + day: int, the day number of the date the day was finished on (days finished
// before it was kept have none).
std::string dayDone(int day, bool czech);
// "triesd" + day: int, the tries of a won day taken from another device without its rows.
std::string dayTries(int day, bool czech);
// "score1" .. "score6": wins found with guess N.
std::string score(int n);

}  // namespace kv::keys
