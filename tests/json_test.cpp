// JSON from outside the program: what the store writes reads back exactly, and a broken
// text is an error that says where, never a read past its end.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"

namespace kv {
namespace {

std::string readBack(const std::string& written) {
    auto doc = readJson(written);
    EXPECT_TRUE(doc->root.IsString()) << written;
    return {doc->root.GetString(), doc->root.GetStringLength()};
}

TEST(Json, WrittenStringsReadBackWithBrokenUtf8Replaced) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"ŽLUŤOUČKÝ kůň", "ŽLUŤOUČKÝ kůň"},
        {"quote \" and \\ back", "quote \" and \\ back"},
        {std::string("nul \0 tab \t line \n", 18), std::string("nul \0 tab \t line \n", 18)},
        {"\U0001F7E9\U0001F7E8", "\U0001F7E9\U0001F7E8"},
        // Cut off, overlong, a surrogate, past U+10FFFF, a stray continuation byte.
        {"A\xC5", "A\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x80Z", "\xEF\xBF\xBDZ"},
    };
    for (const auto& c : cases) {
        std::string written;
        appendJsonString(written, c.in);
        EXPECT_EQ(readBack(written), c.out) << written;
    }
}

TEST(Json, BrokenTextsAreErrorsThatSayWhere) {
    struct Case {
        std::string text, mentions;
    } cases[] = {
        {"{\"a\": 1,\n \"b\": }", "line 2, column 7"},
        {std::string("{}\0{}", 5), "NUL"},
        {"[1e400]", "line 1"},
        {std::string(600, '[') + std::string(600, ']'), "nest deeper"},
        {"\"\xF0\x9F", "line 1"},
        {"", "line 1, column 1"},
    };
    for (const auto& c : cases) {
        try {
            readJson(c.text);
            ADD_FAILURE() << "no error for " << c.text.substr(0, 40);
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kv
