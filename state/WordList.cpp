#include "state/WordList.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kv {

std::size_t dailyEntry(std::size_t count, int day) {
    if (day < 1 || count < 2) return 0;
    const auto entry = static_cast<std::size_t>(day);
    return entry < count ? entry : 1 + (entry - 1) % (count - 1);
}

std::vector<std::string> splitWordList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t sp = text.find(' ', start);
        out.push_back(text.substr(start, sp - start));
        if (sp == std::string::npos) return out;
        start = sp + 1;
    }
}

namespace {

// The first eight bytes at p as one number that orders as the bytes do, those past `len`
// being zero. Reads only what is there.
std::uint64_t head8(const unsigned char* p, std::size_t len, const unsigned char* end) {
    std::uint64_t v = 0;
    if (end - p >= 8) {
        std::memcpy(&v, p, 8);
        v = __builtin_bswap64(v);
    } else {
        for (std::size_t i = 0; i < 8; ++i)
            v = (v << 8) | (p + i < end ? p[i] : 0u);
    }
    return len >= 8 ? v : v & ~(~std::uint64_t{0} >> (8 * len));
}

// Is every piece non-empty and greater than the one before it? One pass over the bytes. The
// pieces are a few bytes each, so each is found and compared eight bytes at a time, with a
// call only past the eighth byte. An equal start counts as not ordered whenever it cannot be
// told apart cheaply: the caller then indexes the list, which is always right.
bool strictlyIncreasing(std::string_view t, std::size_t& pieces) {
    // The first byte in memory is the lowest of a word loaded from it.
    static_assert(std::endian::native == std::endian::little);
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const auto* const end = p + t.size();
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kSpaces = kOnes * ' ';
    std::uint64_t prevHead = 0;
    std::string_view prev;
    pieces = 0;
    for (;;) {
        std::size_t len;
        if (end - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            x ^= kSpaces;  // a space is now a zero byte
            const std::uint64_t zero = (x - kOnes) & ~x & kHighs;
            if (zero) {
                len = static_cast<std::size_t>(std::countr_zero(zero)) / 8;
            } else {
                const void* sp = std::memchr(p + 8, ' ', static_cast<std::size_t>(end - p - 8));
                len = sp ? static_cast<std::size_t>(static_cast<const unsigned char*>(sp) - p)
                         : static_cast<std::size_t>(end - p);
            }
        } else {
            len = 0;
            while (p + len < end && p[len] != ' ')
                ++len;
        }
        if (len == 0) return false;
        const std::uint64_t head = head8(p, len, end);
        const std::string_view word(reinterpret_cast<const char*>(p), len);
        if (pieces > 0 && head <= prevHead) {
            if (head < prevHead || len <= 8) return false;
            // The same first eight bytes: a piece before of eight or fewer begins this one.
            if (prev.size() > 8 && prev >= word) return false;
        }
        ++pieces;
        prev = word;
        prevHead = head;
        p += len;
        if (p == end) return true;
        ++p;  // the space
    }
}

}  // namespace

WordSet::WordSet(std::string text) : text_(std::make_unique<const std::string>(std::move(text))) {
    const std::string_view t = *text_;
    std::size_t pieces = 0;
    const bool ordered = strictlyIncreasing(t, pieces);
    if (ordered) {
        inPlace_ = true;
        size_ = pieces;
        return;
    }
    pieces_.reserve(static_cast<std::size_t>(std::count(t.begin(), t.end(), ' ')) + 1);
    for (std::size_t start = 0;;) {
        const std::size_t sp = t.find(' ', start);
        pieces_.insert(t.substr(start, sp == t.npos ? t.npos : sp - start));
        if (sp == t.npos) break;
        start = sp + 1;
    }
    size_ = pieces_.size();
}

// A binary search over the bytes: the middle byte's piece is found by stepping back to the
// space before it. `lo` is always the start of a piece.
bool WordSet::searchText(std::string_view word) const {
    const std::string_view t = *text_;
    std::size_t lo = 0, hi = t.size();
    while (lo < hi) {
        std::size_t start = lo + (hi - lo) / 2;
        while (start > lo && t[start - 1] != ' ')
            --start;
        std::size_t end = t.find(' ', start);
        if (end == t.npos) end = t.size();
        const int c = t.substr(start, end - start).compare(word);
        if (c == 0) return true;
        if (c < 0)
            lo = end + 1;
        else
            hi = start;
    }
    return false;
}

bool WordSet::contains(std::string_view word) const {
    if (inPlace_) return searchText(word);
    return pieces_.count(word) == 1;
}

}  // namespace kv
