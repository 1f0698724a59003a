#include "state/WordList.h"

#include <algorithm>
#include <cstring>

namespace kv {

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

WordSet::WordSet(std::string text) : text_(std::make_unique<const std::string>(std::move(text))) {
    const std::string_view t = *text_;
    // One pass: is every piece non-empty and greater than the one before it?
    bool ordered = true;
    std::size_t pieces = 0;
    std::string_view last;
    for (const char *p = t.data(), *end = p + t.size();; ++p) {
        const auto* sp = static_cast<const char*>(std::memchr(p, ' ', end - p));
        const std::string_view w(p, (sp ? sp : end) - p);
        if (w.empty() || (pieces > 0 && last.compare(w) >= 0)) {
            ordered = false;
            break;
        }
        ++pieces;
        last = w;
        if (!sp) break;
        p = sp;
    }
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
