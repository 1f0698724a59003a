/*
 * Scores a guess in two passes: letters in place are matched first, and the answer's other letters
 * form a pool from which each Present mark removes one copy. The daily form needs five characters
 * on both sides and also records key marks and the pool after each letter; the challenge form
 * accepts other lengths and gives tile marks alone.
 */
#include "state/Scoring.h"

#include <algorithm>

#include "state/Utf8.h"

namespace kv::scoring {

namespace {

bool holds(const std::vector<std::string>& s, const std::string& c) {
    return std::find(s.begin(), s.end(), c) != s.end();
}

std::string joined(const std::vector<std::string>& s) {
    std::string out;
    for (const auto& x : s)
        out += x;
    return out;
}

}  // namespace

std::optional<Row> daily(std::string_view answer, std::string_view guess) {
    const auto a = utf8::chars(answer);
    const auto g = utf8::chars(guess);
    if (a.size() != 5 || g.size() != 5) return std::nullopt;
    std::vector<std::string> free;
    for (std::size_t i = 0; i < 5; ++i)
        if (a[i] != g[i]) free.push_back(a[i]);
    Row row;
    row.unplaced = joined(free);
    for (std::size_t i = 0; i < 5; ++i) {
        Letter& l = row.letters[i];
        if (!holds(a, g[i])) {
            l.tile = l.key = Mark::Absent;
        } else if (a[i] == g[i]) {
            l.tile = Mark::Correct;
            // For ABBEY and the guess ABIDE, the second letter is placed, but the pool B, E, Y
            // still holds a B, so its key stays Present.
            l.key = holds(free, g[i]) ? Mark::Present : Mark::Correct;
        } else if (auto it = std::find(free.begin(), free.end(), g[i]); it != free.end()) {
            free.erase(it);
            l.tile = l.key = Mark::Present;
        } else {
            // The answer has this letter but no copy is left: EERIE against CRANE gets Absent for
            // its first E, as the only E is placed last.
            l.tile = l.key = Mark::Absent;
        }
        l.unplaced = joined(free);
    }
    return row;
}

std::vector<Mark> challenge(std::string_view answer, std::string_view guess) {
    const auto a = utf8::chars(answer);
    auto g = utf8::chars(guess);
    if (g.size() > 5) g.resize(5);
    // Both bounds are checked because the lengths may differ; answer letters past the guess's end
    // go into the pool.
    auto placed = [&](std::size_t i) { return i < a.size() && i < g.size() && a[i] == g[i]; };
    std::vector<std::string> free;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!placed(i)) free.push_back(a[i]);
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < g.size(); ++i) {
        if (placed(i)) {
            marks.push_back(Mark::Correct);
        } else if (auto it = std::find(free.begin(), free.end(), g[i]); it != free.end()) {
            free.erase(it);
            marks.push_back(Mark::Present);
        } else {
            marks.push_back(Mark::Absent);
        }
    }
    return marks;
}

bool keyTakes(Mark shown, Mark next) {
    if (shown == Mark::Present) return next == Mark::Correct;
    return shown != Mark::Correct;
}

}  // namespace kv::scoring
