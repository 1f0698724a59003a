// Word-list files come from data/ and may be damaged or edited by hand: splitting them and
// the character helpers the game runs on their pieces must take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "state/Utf8.h"
#include "state/WordList.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = kv::splitWordList(text);
    // Empty pieces are kept, so the pieces joined by spaces are the file again.
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i)
        joined += (i ? " " : "") + words[i];
    check(joined == text);

    for (const std::string& w : words) {
        const std::vector<std::string> cs = kv::utf8::chars(w);
        std::string whole;
        for (const auto& c : cs) {
            check(!c.empty() && c.size() <= 4);
            whole += c;
        }
        check(whole == w);
        check(kv::utf8::length(w) == cs.size());
        const std::string shorter = kv::utf8::dropLast(w);
        check(cs.empty() ? shorter.empty() : shorter.size() + cs.back().size() == w.size());
        check(w.compare(0, shorter.size(), shorter) == 0);
        // Capitals replace characters one for one.
        check(kv::utf8::length(kv::utf8::toUpper(w)) == cs.size());
    }
    return 0;
}
