#pragma once
// JSON read with RapidJSON's reader into RapidJSON values, for the files and stored values
// that come from outside the program. Backends and the layout loader use it; game code does
// not.
#include <rapidjson/document.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

// What is wrong and where: "line 3, column 14: Missing a comma or ']' after an array element."
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A read document. Its strings point into its own copy of the text, so nothing is copied
// twice; it cannot be moved, since its values point into its pool. Objects keep room for
// sixteen members however few they hold (RapidJSON grows them so as they are built): read,
// use and drop, rather than keep.
struct Json {
    Json() = default;
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    std::unique_ptr<char[]> text;
    rapidjson::MemoryPoolAllocator<> pool;
    rapidjson::Value root;
};

// Deeper than any file of ours, shallow enough that reading cannot exhaust the stack.
constexpr int kMaxJsonDepth = 512;

// Throws JsonError: bad syntax, invalid UTF-8, a NUL byte, a number past a double's range,
// values nested deeper than kMaxJsonDepth.
std::unique_ptr<Json> readJson(std::string_view text);

// Appends `s` as a JSON string, quotes and all. A byte that is not part of a UTF-8
// character is written as U+FFFD, so whatever is written reads back.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace kv
