#pragma once
// The word-list text format: words separated by single spaces. Empty pieces are kept, since
// the daily list is indexed by position.
#include <string>
#include <vector>

namespace kv {

std::vector<std::string> splitWordList(const std::string& text);

}  // namespace kv
