// Layout numbers are bounded, but anchors nested in anchors multiply them without bound: the
// painter must draw such a screen (under the sanitizers: with no undefined conversion).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Driver.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// An object six levels deep, each spanning a million times its parent, holding a shape, an
// outline and a text: its rectangle ends far past a float's range.
std::string farObject() {
    std::string o =
        R"({"name": "Leaf", "anchor": [-1e6, -1e6, 1e6, 1e6], "pos": [1e6, -1e6],
            "size": [1e6, 1e6], "image": {"color": [1, 2, 3, 255], "shape": "rounded",
            "radius": 1e6}, "text": {"value": "AHOJ SVĚTE", "size": 1e6,
            "color": [255, 255, 255, 255], "align": "right"}})";
    for (int i = 0; i < 6; ++i)
        o = R"({"name": "N", "anchor": [-1e6, -1e6, 1e6, 1e6], "pos": [1e6, -1e6],
                "size": [-1e6, 1e6], "image": {"color": [1, 2, 3, 200], "shape": "frame",
                "border": 1e6}, "text": {"value": "X", "size": 40, "align": "left",
                "color": [9, 9, 9, 255]}, "children": [)" +
            o + "]}";
    return o;
}

TEST(PainterFarGeometry, NestedAnchorsPastAnyPictureStillDraw) {
    const fs::path dir = fs::path(::testing::TempDir()) / "kvelmo-far-layouts";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(KVELMO_SOURCE_DIR "/layouts"))
        fs::copy_file(e.path(), dir / e.path().filename());
    // The far object goes first among the daily screen's root children.
    std::ifstream in(dir / "daily.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string daily = text.str();
    const std::string marker = "\"children\": [";
    const auto at = daily.find(marker, daily.find("\"root\""));
    ASSERT_NE(at, std::string::npos);
    daily.insert(at + marker.size(), farObject() + ",");
    std::ofstream(dir / "daily.json", std::ios::trunc) << daily;

    const std::string png = (dir / "far.png").string();
    std::istringstream commands(
        "clock 2024-02-29 10:00:00\nset-int firstStart 1\nload 1\n"
        "wait 1\nscreenshot " +
        png + "\nscreen\n");
    std::ostringstream out, err;
    DriverOptions o{"", KVELMO_SOURCE_DIR "/data", dir.string()};
    EXPECT_EQ(runDriver(o, commands, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "1\n") << err.str();
    EXPECT_GT(fs::file_size(png), 0u);
}

}  // namespace
}  // namespace kv
