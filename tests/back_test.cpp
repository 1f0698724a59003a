// The back key and taps on the dimmed backdrop close the panel on top and nothing else; with no
// panel open the back key is the game's. The consent card comes alone, before the first help.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/desktop/Png.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

std::string words() {
    return wordListDir("back", {"CRANE", "CRANE"}, {"BOBBY", "DUMPS", "FIGHT", "JOLLY"});
}

Lines play(const Lines& commands) {
    Lines c = {"clock 2022-01-01 10:00:00"};
    c.insert(c.end(), commands.begin(), commands.end());
    return driveFull(c, "", words()).out;
}

Lines with(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Lines kReturning = {"set-int firstStart 1", "load 1", "wait 1"};

TEST(BackKey, ClosesThePanelOnTopThenQuitsTheDailyScreen) {
    struct Case {
        const char* panel;
        Lines open;
        const char* field;
    } cases[] = {
        {"help", with(kReturning, {"call OpenHelp"}), "helpPanel"},
        {"first-start help", {"load 1", "wait 1"}, "helpPanel"},
        {"statistics", with(kReturning, {"call OpenStats"}), "statPanel"},
        {"menu", with(kReturning, {"call OpenMenu"}), "menuPanel"},
        {"calendar", with(kReturning, {"call OpenCalendar", "wait 4"}), "Calendar"},
        {"end of game", with(kReturning, {"type CRANE", "press Enter", "wait 3"}), "GameOverPanel"},
        {"rating prompt", with(kReturning, {"call OpenRate", "wait 0.5"}), "StarPanel"},
        {"notice",
         {"set-text jazyk cz", "set-int wordd457 2", "set-int firstStart 1", "load 1", "wait 1"},
         "SypkaFix"},
    };
    for (const auto& c : cases) {
        // The first back closes the panel and leaves the game running; the second quits.
        const Lines out = play(with(
            c.open, {"shown " + std::string(c.field), "back", "wait 0.1",
                     "shown " + std::string(c.field), "screen", "back", "wait 0.1", "screen"}));
        EXPECT_EQ(out, (Lines{"1", "0", "1"})) << c.panel;
    }
}

TEST(BackKey, OverTheConsentCardDeclinesAndLeavesTheGameAsItWas) {
    const Lines out = play({"consent required", "set-int firstStart 1", "load 1", "wait 1",
                            "consent-form", "back", "wait 2", "consent-form", "banner", "screen"});
    EXPECT_EQ(out, (Lines{"shown", "hidden", "off", "1"}));
}

TEST(Backdrop, ATapBesideHelpStatisticsOrTheEndOfGameClosesItATapOnThePanelDoesNot) {
    struct Case {
        const char* panel;
        Lines open;
        const char* field;
    } cases[] = {
        {"help", {"call OpenHelp"}, "helpPanel"},
        {"statistics", {"call OpenStats"}, "statPanel"},
        {"end of game", {"type CRANE", "press Enter", "wait 3"}, "GameOverPanel"},
    };
    for (const auto& c : cases) {
        const std::string shown = "shown " + std::string(c.field);
        // The top left corner is the backdrop beside each of them (over the menu button).
        const Lines out = play(
            with(with(kReturning, c.open), {"hit 5 5", "rect " + std::string(c.field), shown}));
        ASSERT_EQ(out.size(), 3u) << c.panel;
        EXPECT_EQ(out[0], "Canvas/Backdrop") << c.panel;
        // The middle of the panel: its own background, which takes the tap and keeps it.
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(out[1].c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4) << out[1];
        const std::string middle = std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
        EXPECT_EQ(
            play(with(with(kReturning, c.open), {"tap " + middle, "wait 0.1", shown, "tap 5 5",
                                                 "wait 0.1", shown, "shown menuPanel"})),
            (Lines{"1", "0", "0"}))
            << c.panel;
    }
}

TEST(FirstStart, TheConsentCardComesAloneAndTheHelpAfterIt) {
    for (const char* answer : {"Agree", "Decline"}) {
        const Lines out =
            play({"consent required", "load 1", "wait 1", "consent-form", "shown helpPanel",
                  "shown GameOverPanelBack", "press " + std::string(answer), "wait 0.1",
                  "consent-form", "shown helpPanel", "wait 1.5", "banner"});
        EXPECT_EQ(out, (Lines{"shown", "0", "0", "hidden", "1",
                              std::string(answer) == "Agree" ? "loaded" : "off"}))
            << answer;
    }
    // Where nothing is asked the help opens at once, as before.
    EXPECT_EQ(play({"consent not-required", "load 1", "wait 0.1", "shown helpPanel"}),
              (Lines{"1"}));
}

TEST(ConsentCard, TakesThePressesWhileShown) {
    // Under the card the game's keys do nothing; the card has no key of that name.
    const Lines out = play({"consent required", "set-int firstStart 1", "load 1", "wait 1",
                            "press C", "press Enter", "text word1[0]"});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NE(out[0].find("on the panel on top"), std::string::npos) << out[0];
    EXPECT_EQ(out[2], "");
}

// The house banner, drawn as the window draws it, fills its room at every shape, leaves the
// keys as they were, and is dimmed with the game under a panel.
TEST(HouseBanner, FillsItsRoomOnlyAndDimsUnderAPanel) {
    const std::string path = ::testing::TempDir() + "kvelmo_banner.png";
    // The real data folder: the banner's picture is one of its icons.
    auto run = [](const Lines& commands) {
        return drive(with({"clock 2022-01-01 10:00:00"}, commands));
    };
    auto pixel = [&](const Lines& commands, int x, int y) {
        const Lines out = run(with(commands, {"screenshot " + path}));
        EXPECT_TRUE(out.empty()) << out.front();
        PixelImage image;
        std::string why;
        EXPECT_TRUE(readPng(path, image, why)) << why;
        if (x >= image.width || y >= image.height) return std::string("outside");
        const std::uint8_t* p = image.at(x, y);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    // A corner of the rectangle, clear of any label.
    auto corner = [](const std::string& rect, int& x, int& y) {
        int rx = 0, ry = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &rx, &ry, &w, &h), 4) << rect;
        x = rx + w - 4;
        y = ry + 4;
    };
    for (const char* size : {"480 900", "1080 2400", "2402 1082"}) {
        const Lines setup = {"screen-size " + std::string(size), "consent obtained",
                             "set-int firstStart 1", "load 1", "wait 1.5"};
        const Lines rects = run(with(setup, {"rect UmpManager.banner", "rect keyboard[Enter]"}));
        ASSERT_EQ(rects.size(), 2u) << size;
        int bx = 0, by = 0, kx = 0, ky = 0;
        corner(rects[0], bx, by);
        corner(rects[1], kx, ky);
        const Lines banner = with(setup, {"house-banner on"});
        EXPECT_EQ(pixel(banner, kx, ky), pixel(setup, kx, ky)) << size;
        const std::string strip = pixel(banner, bx, by);
        EXPECT_NE(strip, pixel(setup, bx, by)) << size;
        const std::string dimmed = pixel(with(banner, {"call OpenHelp", "wait 1"}), bx, by);
        EXPECT_NE(dimmed, strip) << size;
        // Declined: no banner, even once loaded.
        EXPECT_EQ(pixel(with(banner, {"consent declined"}), bx, by), pixel(setup, bx, by)) << size;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace kv::test
