#pragma once
// Rows, answers and codes are handled as characters (code points), never as bytes.
#include <string>
#include <string_view>
#include <vector>

namespace kv::utf8 {

// Splits into characters; an invalid byte stands as a character of its own.
std::vector<std::string> chars(std::string_view s);
std::size_t length(std::string_view s);
// Without the last character ("" stays "").
std::string dropLast(std::string_view s);
// Capitals of a-z and of the Czech accented letters (á to Á, ů to Ů, ě to Ě); every other
// character, and any byte that is not UTF-8, is left as it is.
std::string toUpper(std::string_view s);

}  // namespace kv::utf8
