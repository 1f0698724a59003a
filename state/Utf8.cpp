/*
 * Walks UTF-8 text one character at a time: splitting, counting, trimming and capitalising all
 * step by the length charLen reports, so they agree on where characters start. That length is at
 * least 1 and never runs past the text, so each loop ends and malformed bytes pass through singly.
 * No state is kept between calls.
 */
#include "state/Utf8.h"

#include <utility>

namespace kv::utf8 {

namespace {
std::size_t charLen(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    // The bounds check must come first, as the loop below reads up to s[i + n - 1]. A lone 0xC3 at
    // the end asks for 2 bytes and gets 1.
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
// Lower-case Czech accented letters and their capitals, both as UTF-8.
constexpr std::pair<std::string_view, std::string_view> czechCase[] = {
    {"á", "Á"}, {"č", "Č"}, {"ď", "Ď"}, {"é", "É"}, {"ě", "Ě"}, {"í", "Í"}, {"ň", "Ň"}, {"ó", "Ó"},
    {"ř", "Ř"}, {"š", "Š"}, {"ť", "Ť"}, {"ú", "Ú"}, {"ů", "Ů"}, {"ý", "Ý"}, {"ž", "Ž"},
};
}  // namespace

std::vector<std::string> chars(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = charLen(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += charLen(s, i))
        ++count;
    return count;
}

std::string dropLast(std::string_view s) {
    // For "KÁ" the characters start at 0 and 1, so last ends at 1 and "K" remains.
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); i += charLen(s, i))
        last = i;
    return std::string(s.substr(0, s.empty() ? 0 : last));
}

std::string toUpper(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = charLen(s, i);
        std::string_view c = s.substr(i, n);
        i += n;
        if (n == 1 && c[0] >= 'a' && c[0] <= 'z') {
            out += static_cast<char>(c[0] - 'a' + 'A');
            continue;
        }
        bool mapped = false;
        // Each lower-case key in the table is two bytes long, so other lengths skip the search.
        if (n == 2)
            for (const auto& [lower, upper] : czechCase)
                if (c == lower) {
                    out += upper;
                    mapped = true;
                    break;
                }
        if (!mapped) out += c;
    }
    return out;
}

}  // namespace kv::utf8
