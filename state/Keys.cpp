/*
 * Builds the numbered store keys, with the per-day ones going through perDay so that the two
 * languages never share a key.
 */
#include "state/Keys.h"

namespace kv::keys {

std::string workingRow(int n) {
    return "word" + std::to_string(n);
}
namespace {
// Row 3 of day 457 is "word3457" in Czech and "en_word3457" in English.
std::string perDay(bool czech, std::string key, int day) {
    key += std::to_string(day);
    return czech ? key : std::string(englishDayPrefix) + key;
}
}  // namespace

std::string dayRow(int n, int day, bool czech) {
    return perDay(czech, "word" + std::to_string(n), day);
}
std::string dayResult(int day, bool czech) {
    return perDay(czech, "wordd", day);
}
std::string dayHard(int day, bool czech) {
    return perDay(czech, "hardd", day);
}
std::string dayDone(int day, bool czech) {
    return perDay(czech, "doned", day);
}
std::string dayTries(int day, bool czech) {
    return perDay(czech, "triesd", day);
}
std::string score(int n) {
    return "score" + std::to_string(n);
}

}  // namespace kv::keys
