#include "state/WordList.h"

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

}  // namespace kv
