#include "state/Caesar.h"

#include <cstdint>

namespace kv {

namespace {

constexpr char16_t replacement = 0xFFFD;

bool isCont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Strict UTF-8 (no overlong forms, no encoded surrogates); a byte that starts no valid
// sequence becomes one U+FFFD and decoding goes on with the next byte.
std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        unsigned char c = b(0);
        std::size_t left = s.size() - i;
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            i += 1;
        } else if (c >= 0xC2 && c <= 0xDF && left >= 2 && isCont(b(1))) {
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (b(1) & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && left >= 3 && isCont(b(1)) && isCont(b(2)) &&
                   !(c == 0xE0 && b(1) < 0xA0) && !(c == 0xED && b(1) > 0x9F)) {
            out += static_cast<char16_t>(((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && left >= 4 && isCont(b(1)) && isCont(b(2)) &&
                   isCont(b(3)) && !(c == 0xF0 && b(1) < 0x90) && !(c == 0xF4 && b(1) > 0x8F)) {
            std::uint32_t cp = ((c & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) |
                               ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            i += 4;
        } else {
            out += replacement;
            i += 1;
        }
    }
    return out;
}

void putUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A surrogate pair becomes one character; a surrogate without its partner, which the shift
// can make of any unit near the surrogate range, is written as U+FFFD.
std::string toUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (isHigh(u) && i + 1 < s.size() && isLow(s[i + 1])) {
            putUtf8(out, 0x10000 + ((std::uint32_t{u} - 0xD800) << 10) + (s[i + 1] - 0xDC00u));
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            putUtf8(out, replacement);
        } else {
            putUtf8(out, u);
        }
    }
    return out;
}

// The partner of a paired capital, or 0 for any other unit (0 is no letter of a pair).
char16_t partnerOf(char16_t c, const CaesarPairs& pairs) {
    for (const auto& [a, b] : pairs) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return 0;
}

}  // namespace

std::string caesar(std::string_view utf8, int shift, const CaesarPairs& pairs) {
    std::u16string units = toUtf16(utf8);
    // Any int is a shift modulo 65536; the conversion to an unsigned type is the modulo.
    const auto by = static_cast<std::uint16_t>(shift);
    for (char16_t& c : units) {
        if (char16_t partner = partnerOf(c, pairs)) {
            c = partner;
            continue;
        }
        auto s = static_cast<std::uint16_t>(c + by);
        if (s > u'Z')
            s = static_cast<std::uint16_t>(s - 26);
        else if (s < u'A')
            s = static_cast<std::uint16_t>(s + 26);
        c = s;
    }
    return toUtf8(units);
}

}  // namespace kv
