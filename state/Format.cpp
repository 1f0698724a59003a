#include "state/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv::format {

std::string wholeRounded(float v) {
    if (std::isnan(v)) return "0";
    double r = std::round(static_cast<double>(v));  // std::round rounds halves away from zero
    if (r == 0) r = 0;                              // no "-0"
    // Held to what a long long holds: the cast of anything larger is undefined.
    r = std::clamp(r, -9.0e18, 9.0e18);
    return std::to_string(static_cast<long long>(r));
}

namespace {
// The shortest plain decimal that reads back as the same value ("86400", "0.25"), as
// std::to_chars gives it; the web toolchain's libc++ has no floating-point to_chars.
template <class T>
std::string shortest(T v, int maxDigits) {
    char buf[512];
    if (!std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    for (int decimals = 0; decimals <= 24; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        if (static_cast<T>(std::strtod(buf, nullptr)) == v) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.*g", maxDigits, static_cast<double>(v));
    return buf;
}
}  // namespace

std::string general(float v) {
    return shortest(v, 9);
}
std::string general(double v) {
    return shortest(v, 17);
}

namespace {
std::string two(long long v) {
    return (v <= 9 ? "0" : "") + std::to_string(v);
}
}  // namespace

std::string countdown(double seconds) {
    if (std::isnan(seconds)) seconds = 0;
    // Held to what a long long holds: the cast of anything larger is undefined.
    const auto total = static_cast<long long>(std::trunc(std::clamp(seconds, -9.0e18, 9.0e18)));
    return two(total / 3600 % 24) + ":" + two(total / 60 % 60) + ":" + two(total % 60);
}

float winPercent(float won, float played) {
    if (!(played > 0) || !std::isfinite(played) || !std::isfinite(won)) return 0.0f;
    // More won than played is a hand-edited store: the share is still a share.
    return std::clamp(won / played * 100.0f, 0.0f, 100.0f);
}

}  // namespace kv::format
