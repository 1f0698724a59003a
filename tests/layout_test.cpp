// Layout files: a malformed layout or a binding that does not match the controller is a clear
// error at load that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Drive.h"
#include "ui/Layout.h"

namespace kv {
namespace {

std::string loadError(const std::string& json) {
    try {
        auto l = parseLayout(json, "broken.json", nullptr);
        if (l.binder) {
            l.binder->object("a");
            l.binder->finish();
        }
    } catch (const LayoutError& e) {
        return e.what();
    }
    return "";
}

TEST(Layout, MalformedLayoutsAreNamedErrors) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"{", "not valid JSON"},
        // A number past a double's range, found by the layout fuzzer.
        {R"({"controller": "X", "root": {"size": [1e400, 0]}})", "not valid JSON"},
        {R"({"root": {}})", "no controller"},
        {R"({"controller": "X", "root": {"name": "n", "size": [1]}})", "size"},
        // The message walks down to the value.
        {R"({"controller": "X", "root": {"name": "r", "children": [{"name": "c",
            "children": [{"size": [1]}]}]}})",
         "root (r)/0 (c)/0.size"},
        {R"({"controller": "X", "root": {"animator": {"Show": 3}}})", "root.animator.Show"},
        {R"({"controller": "X", "root": {"image": {"color": [1, 2, 300, 4]}}})", "0..255"},
        // Past an int: it must not wrap round to a byte that looks right.
        {R"({"controller": "X", "root": {"image": {"color": [4294967296, 2, 3, 4]}}})", "0..255"},
        {"{\"controller\": \"X\", \"root\": {\"name\": \"\xff\"}}", "not valid JSON"},
        // A text cut off inside a character, found by the layout fuzzer: the reader's UTF-8
        // check looks past the end for the rest of it.
        {"\"\xee", "not valid JSON"},
        {"{\"a\": \"\xf0\x9f", "not valid JSON"},
        {R"({"controller": "X", "root": {"wat": 1}})", "unknown property"},
        {R"({"controller": "X", "root": {"bind": "a", "children": [{"bind": "a"}]}})",
         "bound twice"},
        {R"({"controller": "X", "root": {"scripts": ["Nope"]}})", "unknown script"},
        // Field "a" is taken; "b" is bound but nothing takes it.
        {R"({"controller": "X", "root": {"bind": "a", "children": [{"bind": "b"}]}})", "field b"},
        // Field "a" is wanted but the layout never binds it.
        {R"({"controller": "X", "root": {"name": "r"}})", "field a: is not bound"},
    };
    for (const auto& c : cases) {
        std::string e = loadError(c.json);
        EXPECT_NE(e.find("broken.json"), std::string::npos) << c.json << " -> " << e;
        EXPECT_NE(e.find(c.mentions), std::string::npos) << c.json << " -> " << e;
    }
}

TEST(Layout, ObjectsNestedPastAnyScreenAreAnErrorNotADeepWalk) {
    std::string deep = R"({"controller": "X", "root": )";
    for (int i = 0; i < 5000; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i)
        deep += "]}";
    deep += "}";
    EXPECT_NE(loadError(deep).find("nest deeper"), std::string::npos);
}

// Layouts already written rely on both: a key given twice counts once with its last value,
// and an object binds its own fields before its children whatever order the file lists them in.
TEST(Layout, KeysCountOnceAndBindInTheOrderOfTheirNames) {
    auto l = parseLayout(R"({"controller": "X", "root": {"name": "first",
        "children": [{"name": "child", "bind": "p[]"}], "bind": "p[]", "name": "last"}})",
                         "order.json", nullptr);
    EXPECT_EQ(l.root->name, "last");
    auto p = l.binder->objects("p", 2);
    EXPECT_EQ(p[0]->name, "last");
    EXPECT_EQ(p[1]->name, "child");
}

TEST(Layout, ArrayFieldsMustBeCompleteAndOfTheirLength) {
    auto l = parseLayout(
        R"({"controller": "X", "root": {"children": [{"bind": "p[0]"}, {"bind": "p[2]"}]}})",
        "gaps.json", nullptr);
    EXPECT_THROW(l.binder->objects("p", 0), LayoutError);
    auto m = parseLayout(
        R"({"controller": "X", "root": {"children": [{"bind": "p[]"}, {"bind": "p[]"}]}})",
        "two.json", nullptr);
    EXPECT_EQ(m.binder->objects("p", 0).size(), 2u);
    EXPECT_THROW(m.binder->objects("p", 5), LayoutError);
}

TEST(Layout, BrokenDailyLayoutStopsTheDriverWithAMessage) {
    // A layout folder whose daily screen misses its fields.
    std::string dir = ::testing::TempDir() + "/kvelmo-layouts";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "/daily.json") << R"({"controller": "Player", "root": {"name": "x"}})"; }
    std::istringstream in("load 1\nfield slovo\n");
    std::ostringstream out, err;
    int code = runDriver({"", KVELMO_SOURCE_DIR "/data", dir}, in, out, err);
    EXPECT_NE(code, 0);
    EXPECT_NE(err.str().find("daily.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("field"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kv
