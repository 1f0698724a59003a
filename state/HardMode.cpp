/*
 * Turns the scored rows of a game into hints and holds the next guess to them. revealed scores
 * each row against the answer and gathers fixed places and letter counts; firstBroken compares a
 * guess with those hints; refusal words the result for the player. Letters are compared as UTF-8
 * strings, one per character, so accented letters count as one.
 */
#include "state/HardMode.h"

#include <algorithm>

#include "state/Scoring.h"
#include "state/Utf8.h"

namespace kv::hard {

Hints revealed(std::string_view answer, const std::vector<std::string>& rows) {
    Hints h;
    h.placed.assign(5, "");
    for (const std::string& row : rows) {
        const auto score = scoring::daily(answer, row);
        if (!score) continue;
        const auto chars = utf8::chars(row);
        // Copies are counted per row first: a row with one green and one yellow E gives E a count
        // of 2.
        std::vector<std::pair<std::string, int>> marked;
        for (std::size_t i = 0; i < 5; ++i) {
            const Mark m = score->letters[i].tile;
            if (m == Mark::Correct) h.placed[i] = chars[i];
            if (m != Mark::Correct && m != Mark::Present) continue;
            auto it = std::find_if(marked.begin(), marked.end(),
                                   [&](const auto& p) { return p.first == chars[i]; });
            if (it == marked.end())
                marked.emplace_back(chars[i], 1);
            else
                ++it->second;
        }
        // One row's marks are a floor on the copies; rows together are not added up, since
        // each row counts the same copies again.
        for (const auto& m : marked) {
            // The largest count of one row wins: E marked twice in one row and once in the next
            // stays at 2.
            auto it = std::find_if(h.held.begin(), h.held.end(),
                                   [&](const auto& p) { return p.first == m.first; });
            if (it == h.held.end())
                h.held.push_back(m);
            else
                it->second = std::max(it->second, m.second);
        }
    }
    return h;
}

std::optional<Broken> firstBroken(const Hints& hints, std::string_view guess) {
    const auto chars = utf8::chars(guess);
    for (std::size_t i = 0; i < hints.placed.size() && i < 5; ++i) {
        if (hints.placed[i].empty()) continue;
        // A guess too short to reach a known place breaks that hint too.
        if (i >= chars.size() || chars[i] != hints.placed[i])
            return Broken{static_cast<int>(i) + 1, hints.placed[i], 1};
    }
    for (const auto& [letter, n] : hints.held) {
        const auto have = std::count(chars.begin(), chars.end(), letter);
        if (have < n) return Broken{0, letter, n};
    }
    return std::nullopt;
}

std::string refusal(const Broken& b, bool czech) {
    if (b.place > 0) {
        const std::string n = std::to_string(b.place);
        if (czech) return n + ". písmeno musí být " + b.letter;
        // Indexed by place - 1, so place 2 gives "2nd"; the clamp keeps the index inside the five
        // entries.
        static const char* const suffix[] = {"st", "nd", "rd", "th", "th"};
        return n + suffix[std::clamp(b.place, 1, 5) - 1] + " letter must be " + b.letter;
    }
    if (b.copies <= 1)
        return czech ? "slovo musí obsahovat " + b.letter : "guess must contain " + b.letter;
    const std::string n = std::to_string(b.copies);
    return czech ? "slovo musí obsahovat " + n + "× " + b.letter
                 : "guess must contain " + n + "× " + b.letter;
}

}  // namespace kv::hard
