#pragma once
// What a scored guess says about each of its letters. The marks are the game's; the colours
// that show them are the palette's (state/Palette.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class Mark : std::uint8_t {
    None,     // not scored
    Absent,   // not in the answer, or no copy of it left
    Present,  // in the answer elsewhere
    Correct,  // in its right place
};

namespace scoring {

struct Letter {
    Mark tile = Mark::None;
    // The key's mark can differ from the tile's: a placed letter's key stays Present while
    // another copy of it is still to be placed.
    Mark key = Mark::None;
    // The answer's letters still free for a Present mark once this letter is scored.
    std::string unplaced;
};

struct Row {
    std::string unplaced;  // before any letter: the answer's letters not matched in place
    std::array<Letter, 5> letters;
};

// The daily rule: places are settled first, then Present marks go left to right, one per
// unplaced copy of the letter in the answer. None when either is not five characters.
std::optional<Row> daily(std::string_view answer, std::string_view guess);

// The challenge's tiles, by the daily rule: places first, then one Present mark per copy of the
// letter the answer holds beyond its placed ones. One mark for each of the guess's first five
// characters, whatever the lengths.
std::vector<Mark> challenge(std::string_view answer, std::string_view guess);

// Whether a key showing `shown` takes `next`: Correct is final, Present yields only to Correct,
// and a plain or Absent key takes whatever comes.
bool keyTakes(Mark shown, Mark next);

}  // namespace scoring
}  // namespace kv
