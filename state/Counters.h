#pragma once
// The statistics counters as the game reads and raises them. The store may hold anything a
// hand edit or an old version left there, so a counter saturates instead of wrapping and a
// float count that is not a number reads as none.
#include <cstdint>

namespace kv::counters {

// Float counts are exact up to here; past it adding one no longer changes them.
inline constexpr float kMaxCount = 16777216.0f;

// v + 1, staying at the largest int instead of wrapping.
int plusOne(int v);
// v - 1 for a figure shown to the player, staying at the smallest int.
int minusOne(int v);
// A stored float count: NaN reads as 0, infinities and huge values are held to ±kMaxCount.
float count(float v);
// A stored float count raised by one, as it is written back.
float countPlusOne(float v);
// A count as shown: never below zero.
float shown(float v);
int shown(int v);

}  // namespace kv::counters
