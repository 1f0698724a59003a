// Whatever numbers the store holds (a hand edit, an old version, a NULL float in the file),
// the statistics count on without wrapping and show figures a player can read.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "state/Format.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

// Day 1's answer is CRANE.
Lines played(const Lines& setup, const Lines& queries) {
    // Stored values go in before the load, so the whole game runs on them, and the queries see the
    // store after the win has been counted.
    Lines c = {"clock 2022-01-01 10:00:00", "set-int firstStart 1"};
    c.insert(c.end(), setup.begin(), setup.end());
    c.insert(c.end(), {"load 1", "wait 1", "type CRANE", "press Enter", "wait 2"});
    c.insert(c.end(), queries.begin(), queries.end());
    return driveFull(c, "", wordListDir("hostile", {"CRANE", "CRANE"}, {"SLATE"})).out;
}

TEST(HostileStore, IntegerCountersSaturateAndShowNoNegativeFigure) {
    const std::string top = std::to_string(INT_MAX), bottom = std::to_string(INT_MIN);
    // The first four read what the win stored; the last three read what the statistics panel shows
    // for the player.
    const Lines queries = {"store-int maxScore", "store-int maxStreak", "store-int score1",
                           "store-int ShowRate", "call OpenStats",      "text currentStreak",
                           "text MaxStreak",     "text text1"};
    // At INT_MAX the win's increment must leave the value where it is. At INT_MIN it counts on
    // normally to INT_MIN + 1, while the panel shows 0 for a negative number.
    struct Case {
        std::string stored;
        Lines expected;
    } cases[] = {
        {top, {top, top, top, top, top, top, top}},
        {bottom,
         {std::to_string(INT_MIN + 1), std::to_string(INT_MIN + 1), std::to_string(INT_MIN + 1),
          std::to_string(INT_MIN + 1), "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        Lines setup;
        for (const char* key : {"maxScore", "maxStreak", "score1", "ShowRate"})
            setup.push_back(std::string("set-int ") + key + " " + c.stored);
        EXPECT_EQ(played(setup, queries), c.expected) << c.stored;
    }
}

TEST(HostileStore, TheShareHeaderKeepsItsTriesOnTheBoard) {
    for (const std::string& t : {std::to_string(INT_MIN), std::to_string(INT_MAX)}) {
        // The bad try is set after the win, so it reaches only the share text and not the game
        // itself.
        auto out = played({}, {"set-int try " + t, "call ShareGame", "shared"});
        // Stops the test here on a wrong count, since out[0] below must exist.
        ASSERT_EQ(out.size(), 1u);
        // Only the header up to the first escaped line break is compared. Too small a number shows
        // as 1 and too large a one as 6.
        EXPECT_EQ(out[0].substr(0, out[0].find("\\n")),
                  t == std::to_string(INT_MIN) ? "Tilvex 1 [1/6]" : "Tilvex 1 [6/6]");
    }
}

TEST(HostileStore, FloatCountsThatAreNotFiniteShowSaneFigures) {
    struct Case {
        const char* stored;
        const char* playedShown;
        const char* percentShown;
        const char* playedAfterWin;
    } cases[] = {
        {"nan", "0", "0", "1"},
        {"inf", "16777216", "100", "16777216"},
        {"-inf", "0", "0", "-16777215"},
        {"1e300", "16777216", "100", "16777216"},  // a float holds no 1e300
    };
    // NaN counts as 0, so the win makes it 1. Infinities are held to 16777216 either way, which is
    // 2^24: adding 1 to it in a float changes nothing, while -16777216 moves on to -16777215.
    for (const auto& c : cases) {
        // Both counts get the same value, so the capped infinity gives 100 percent.
        const std::string v = c.stored;
        // Read before the win and again after it.
        Lines c1 = {"clock 2022-01-01 10:00:00",
                    "set-int firstStart 1",
                    "set-float playedGames " + v,
                    "set-float winGames " + v,
                    "load 1",
                    "call OpenStats",
                    "text played",
                    "text winPercent",
                    "call CloseStats",
                    "wait 1",
                    "type CRANE",
                    "press Enter",
                    "wait 2",
                    "store-float playedGames"};
        auto out = driveFull(c1, "", wordListDir("hostile", {"CRANE", "CRANE"}, {"SLATE"})).out;
        EXPECT_EQ(out, (Lines{c.playedShown, c.percentShown, c.playedAfterWin})) << v;
    }
}

TEST(HostileStore, NumberFormatsNeverCastOutOfRange) {
    EXPECT_EQ(format::wholeRounded(std::numeric_limits<float>::quiet_NaN()), "0");
    // The limit of 9e18 fits a signed 64-bit integer, whose largest value is about 9.22e18;
    // converting 3e38 directly would be undefined.
    EXPECT_EQ(format::wholeRounded(3e38f), "9000000000000000000");
    EXPECT_EQ(format::wholeRounded(-3e38f), "-9000000000000000000");
    // An infinite win count gives 0, while a finite one above the games played is held to 100: 10
    // of 5 would otherwise be 200.
    EXPECT_EQ(format::winPercent(std::numeric_limits<float>::infinity(), 5), 0.0f);
    EXPECT_EQ(format::winPercent(10, 5), 100.0f);
}

}  // namespace
}  // namespace kv::test
