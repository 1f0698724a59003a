#pragma once
// The challenge's share code: a shift of A-Z with wrap-around and five swapped pairs of
// accented capitals, worked on 16-bit text units. The code is the only thing that travels
// between two installations, so the shift and the pairs (Scripts/Settings.h) never change.
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

using CaesarPairs = std::array<std::pair<char16_t, char16_t>, 5>;

// A paired capital becomes its partner whatever the shift; every other unit c moves to
// s = c + shift (mod 65536), then s - 26 above 'Z', s between 'A' and 'Z', s + 26 below 'A'.
// Only A-Z and the paired capitals come back under the opposite shift.
// Input bytes that are not UTF-8 count as U+FFFD; a unit that ends up as a lone surrogate
// is written as U+FFFD, so the result is always valid UTF-8 of the same unit count.
std::string caesar(std::string_view utf8, int shift, const CaesarPairs& pairs);

}  // namespace kv
