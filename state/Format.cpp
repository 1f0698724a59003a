#include "state/Format.h"

#include <charconv>
#include <cmath>

namespace kv::format {

std::string wholeRounded(float v) {
    double r = std::round(static_cast<double>(v));  // std::round rounds halves away from zero
    if (r == 0) r = 0;                              // no "-0"
    return std::to_string(static_cast<long long>(r));
}

std::string general(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

float winPercent(float won, float played) {
    return played != 0 ? won / played * 100.0f : 0.0f;
}

}  // namespace kv::format
