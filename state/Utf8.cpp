#include "state/Utf8.h"

namespace kv::utf8 {

namespace {
std::size_t charLen(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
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
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); i += charLen(s, i))
        last = i;
    return std::string(s.substr(0, s.empty() ? 0 : last));
}

}  // namespace kv::utf8
