// Layout files: a malformed layout or a binding that does not match the controller is a clear
// error at load that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Layout.h"
#include "tests/Drive.h"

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
        {R"({"controller": "X", "root": {"image": {"color": [1, 2, 300, 4]}}})", "0..255"},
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
