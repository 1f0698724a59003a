#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace kv {

// A colour as four fractions in 0..1, the way the screen applies it.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color bytes(int r8, int g8, int b8, int a8) {
        return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f,
                static_cast<float>(b8) / 255.0f, static_cast<float>(a8) / 255.0f};
    }
    static std::uint8_t toByte(float f) {
        float c = f < 0 ? 0 : (f > 1 ? 1 : f);
        return static_cast<std::uint8_t>(std::lround(c * 255.0f));
    }
    std::uint8_t r8() const { return toByte(r); }
    std::uint8_t g8() const { return toByte(g); }
    std::uint8_t b8() const { return toByte(b); }
    std::uint8_t a8() const { return toByte(a); }

    bool operator==(const Color&) const = default;

    // Same four bytes: the strict test, where only an exact palette colour may win.
    bool sameBytes(const Color& o) const {
        return r8() == o.r8() && g8() == o.g8() && b8() == o.b8() && a8() == o.a8();
    }
    std::string str() const {
        return std::to_string(r8()) + "," + std::to_string(g8()) + "," + std::to_string(b8()) +
               "," + std::to_string(a8());
    }
};

}  // namespace kv
