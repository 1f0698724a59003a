/*
 * Keeps counters in range: ints are tested before the arithmetic, floats pass through count().
 */
#include "state/Counters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv::counters {

int plusOne(int v) {
    return v == std::numeric_limits<int>::max() ? v : v + 1;
}

int minusOne(int v) {
    return v == std::numeric_limits<int>::min() ? v : v - 1;
}

float count(float v) {
    // Tested first, because every comparison with NaN is false and clamp would return it.
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kMaxCount, kMaxCount);
}

float countPlusOne(float v) {
    return std::min(count(v) + 1, kMaxCount);
}

float shown(float v) {
    return std::max(0.0f, count(v));
}

int shown(int v) {
    return std::max(0, v);
}

}  // namespace kv::counters
