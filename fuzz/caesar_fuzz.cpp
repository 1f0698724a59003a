// Challenge codes are typed or pasted by players: any text under any shift must come out as
// valid UTF-8 of the same length in 16-bit units, and a code of capitals must decode back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Scripts/Settings.h"
#include "state/Caesar.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Returns the length
// in 16-bit units; a byte that starts no valid sequence counts as one unit when `lenient`, and
// makes the answer -1 otherwise.
long units(std::string_view s, bool lenient) {
    long n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
        const unsigned char c = b(0);
        std::size_t len = 0;
        if (c < 0x80)
            len = 1;
        else if (c >= 0xC2 && c <= 0xDF && cont(1))
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2) && !(c == 0xE0 && b(1) < 0xA0) &&
                 !(c == 0xED && b(1) > 0x9F))
            len = 3;
        else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3) &&
                 !(c == 0xF0 && b(1) < 0x90) && !(c == 0xF4 && b(1) > 0x8F))
            len = 4;
        if (len == 0) {
            if (!lenient) return -1;
            len = 1;
        }
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

// A-Z and the paired capitals, as UTF-8: the letters a code is made of.
std::string letter(unsigned char pick) {
    const unsigned k = pick % (26 + 2 * kv::settings::caesarPairs.size());
    if (k < 26) return std::string(1, static_cast<char>('A' + k));
    const auto& pair = kv::settings::caesarPairs[(k - 26) / 2];
    const char16_t u = (k - 26) % 2 ? pair.second : pair.first;
    // Every paired capital is below U+0800.
    std::string out;
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::int32_t shift = 0;
    if (size >= sizeof shift) {
        std::memcpy(&shift, data, sizeof shift);
        data += sizeof shift;
        size -= sizeof shift;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const long in = units(text, true);
    for (int s : {static_cast<int>(shift), kv::settings::codeShift, -kv::settings::codeShift}) {
        const std::string out = kv::caesar(text, s, kv::settings::caesarPairs);
        check(units(out, false) == in);
    }

    // The same bytes read as a code of capitals, under a shift a code can have.
    std::string code;
    for (unsigned char c : text)
        code += letter(c);
    const int k = static_cast<int>(static_cast<std::uint32_t>(shift) % 51) - 25;
    const std::string there = kv::caesar(code, k, kv::settings::caesarPairs);
    check(kv::caesar(there, -k, kv::settings::caesarPairs) == code);
    return 0;
}
