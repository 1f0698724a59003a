#pragma once
// Hard mode: every guess must use what the earlier rows revealed. A green letter stays in its
// place, and a letter marked in the answer (green or yellow) appears in the guess at least as
// many times as one row marked it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::hard {

struct Hints {
    std::vector<std::string> placed;  // five entries, "" where no place is known
    // Each letter the guess must hold, with how many copies, in the order first revealed.
    std::vector<std::pair<std::string, int>> held;
};

// What the scored rows reveal against the answer; rows that are not five characters, like
// an answer that is not, reveal nothing.
Hints revealed(std::string_view answer, const std::vector<std::string>& rows);

struct Broken {
    int place = 0;       // 1..5 for a letter that must stay in its place, 0 for one to hold
    std::string letter;  // the letter the hint names
    int copies = 1;      // for a letter to hold: how many
};

// The first hint `guess` breaks: places left to right, then the letters to hold.
std::optional<Broken> firstBroken(const Hints& hints, std::string_view guess);

// The notice for a refused guess, in Czech or English.
std::string refusal(const Broken& broken, bool czech);

}  // namespace kv::hard
