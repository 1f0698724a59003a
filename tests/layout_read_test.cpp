// Layouts go through a quick reader first, with nlohmann's parser behind it for whatever the
// quick one is not sure of: what a layout means, what is refused and where an error is said
// to be must all be as nlohmann's parser has them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/Layout.h"

namespace kv {
namespace {

std::string errorOf(const std::string& json) {
    try {
        parseLayout(json, "read.json", nullptr);
    } catch (const LayoutError& e) {
        return e.what();
    }
    return "";
}

std::string rootWith(const std::string& members) {
    return R"({"controller": "X", "root": {)" + members + "}}";
}

TEST(LayoutRead, ValuesAreReadAsWritten) {
    const char* json =
        "{ \"controller\" :\t\"X\" ,\r\n \"root\" : {\n  \"name\" : \" a  b\\t\\\" c \\\\\" ,\n"
        "  \"pos\": [-12, 2.5e1], \"size\": [0, -0.125],\n"
        "  \"text\" : { \"value\" : \"Na\xc4\x8d\xc3\xadt\xc3\xa1n\xc3\xad \\u00e9\\ud83d\\ude00\" "
        "},\n"
        "  \"children\": [{\"name\": \"n\", \"active\": false}, {\"scroll\": true}] } }";
    LoadedLayout l = parseLayout(json, "read.json", nullptr);
    EXPECT_EQ(l.controller, "X");
    EXPECT_EQ(l.root->name, " a  b\t\" c \\");
    EXPECT_EQ(l.root->position.x, -12);
    EXPECT_EQ(l.root->position.y, 25);
    EXPECT_EQ(l.root->size.y, -0.125f);
    EXPECT_EQ(l.root->text->value, "Na\xc4\x8d\xc3\xadt\xc3\xa1n\xc3\xad \xc3\xa9\xf0\x9f\x98\x80");
    ASSERT_EQ(l.root->children.size(), 2u);
    EXPECT_FALSE(l.root->children[0]->activeSelf());
    EXPECT_TRUE(l.root->children[1]->scroll.has_value());
}

TEST(LayoutRead, WhatJsonRefusesIsRefused) {
    const std::string cases[] = {
        // Joined, each of these would read as one valid value.
        rootWith(R"("size": [1 2, 0])"),
        rootWith(R"("active": tru e)"),
        rootWith(R"("size": [- 1, 0])"),
        rootWith(R"("size": [1. 5, 0])"),
        // Numbers and strings that JSON does not allow.
        rootWith(R"("size": [01, 0])"),
        rootWith(R"("size": [1e400, 0])"),
        rootWith(R"("size": [.5, 0])"),
        rootWith("\"name\": \"a\x01\""),
        rootWith("\"name\": \"\xff\""),
        rootWith(R"("name": "\ud800")"),
        rootWith(R"("name": "\x")"),
        rootWith(R"("name": "open)"),
        rootWith(R"("size": [1, 0],)"),
        R"({"controller": "X", "root": {}} extra)",
        "",
    };
    for (const std::string& c : cases)
        EXPECT_NE(errorOf(c).find("not valid JSON"), std::string::npos) << c;
}

TEST(LayoutRead, RepeatedKeysAndDeepNestingFollowNlohmann) {
    const std::string repeated = rootWith(R"("name": "first", "name": "second")");
    const auto doc = nlohmann::json::parse(repeated);
    EXPECT_EQ(parseLayout(repeated, "read.json", nullptr).root->name,
              doc["root"]["name"].get<std::string>());
    // Deeper than the quick reader goes: still read, by the parser behind it.
    std::string deep = "{\"name\": \"leaf\"}";
    for (int i = 0; i < 150; ++i)
        deep = "{\"children\": [" + deep + "]}";
    LoadedLayout l =
        parseLayout(R"({"controller": "X", "root": )" + deep + "}", "deep.json", nullptr);
    const Object* o = l.root.get();
    for (int i = 0; i < 150; ++i)
        o = o->children.at(0).get();
    EXPECT_EQ(o->name, "leaf");
}

TEST(LayoutRead, ErrorsNameTheLineOfTheFileAsWritten) {
    const std::string e = errorOf("{\n\n\n  \"controller\": x}");
    EXPECT_NE(e.find("not valid JSON"), std::string::npos) << e;
    EXPECT_NE(e.find("line 4"), std::string::npos) << e;
}

}  // namespace
}  // namespace kv
