// Hard mode: the hints revealed rows leave, the guesses they refuse, and a day's mode.
#include <gtest/gtest.h>

#include <fstream>

#include "state/HardMode.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

TEST(HardMode, GuessesAgainstRevealedHints) {
    struct Case {
        const char* answer;
        std::vector<std::string> rows;
        const char* guess;
        const char* brokenEn;  // "" when the guess keeps every hint
    } cases[] = {
        {"CRANE", {}, "XXXXX", ""},
        {"CRANE", {"SLATE"}, "CRANE", ""},
        {"CRANE", {"SLATE"}, "TRAIN", "5th letter must be E"},
        {"CRANE", {"SLATE"}, "XXAXE", ""},
        {"CRANE", {"BRAND"}, "CRAZY", "4th letter must be N"},
        {"CRANE", {"OCEAN"}, "XXACE", "guess must contain N"},  // yellows: anywhere at all
        {"CRANE", {"OCEAN"}, "NACEX", ""},
        // A letter yellow twice must appear twice; a green and a yellow copy likewise.
        {"ABBEY", {"BXXBX"}, "BYXXX", "guess must contain 2× B"},
        {"ABBEY", {"BXXBX"}, "XBXXB", ""},
        {"ABBEY", {"XBXBX"}, "BXXXX", "2nd letter must be B"},
        {"ABBEY", {"XBXBX"}, "XBXXX", "guess must contain 2× B"},
        // A third copy marked grey asks for no more than the two the answer holds.
        {"ABBEY", {"BBBXX"}, "XBBXX", ""},
        // Rows do not add up: two rows showing one B each ask for one B.
        {"ABBEY", {"BXXXX", "XXXXB"}, "XXXBX", ""},
        // Places first, left to right, then letters in the order revealed.
        {"CRANE", {"NXXXC", "XRXXX"}, "XXXXX", "2nd letter must be R"},
        // Czech letters are single characters, and the answer is a set of characters.
        {"ŠKOLA", {"KOČKA"}, "ŠKOLA", ""},
        {"ŠKOLA", {"KOČKA"}, "LOKTX", "5th letter must be A"},
        {"ŠKOLA", {"KOČKA"}, "OXXXA", "guess must contain K"},
        // Rows or an answer that are not five characters reveal nothing.
        {"CRANE", {"CRAN", ""}, "XXXXX", ""},
        {"CRAN", {"CRANE"}, "XXXXX", ""},
    };
    for (const auto& c : cases) {
        const auto broken = hard::firstBroken(hard::revealed(c.answer, c.rows), c.guess);
        EXPECT_EQ(broken ? hard::refusal(*broken, false) : "", c.brokenEn)
            << c.answer << " / " << c.guess;
    }
}

TEST(HardMode, RefusalsInBothLanguages) {
    const struct {
        hard::Broken broken;
        const char* cz;
        const char* en;
    } cases[] = {
        {{3, "O", 1}, "3. písmeno musí být O", "3rd letter must be O"},
        {{1, "Ř", 1}, "1. písmeno musí být Ř", "1st letter must be Ř"},
        {{0, "K", 1}, "slovo musí obsahovat K", "guess must contain K"},
        {{0, "E", 2}, "slovo musí obsahovat 2× E", "guess must contain 2× E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hard::refusal(c.broken, true), c.cz);
        EXPECT_EQ(hard::refusal(c.broken, false), c.en);
    }
}

std::string words() {
    return wordListDir("hard", {"CRANE", "CRANE", "OCEAN"},
                       {"SLATE", "TRAIN", "CRAZY", "BRAND", "XXXXX", "NACRE"});
}

// 1 January 2022 is day 1 (CRANE); the 2nd is day 2 (OCEAN).
std::vector<std::string> day(const std::vector<std::string>& more, const char* lang = "en") {
    std::vector<std::string> cmds = {"clock 2022-01-01 10:00:00", "set-int firstStart 1",
                                     std::string("set-text jazyk ") + lang, "set-int vlastni 1"};
    cmds.insert(cmds.end(), more.begin(), more.end());
    return cmds;
}

TEST(HardMode, ABrokenHintIsRefusedWithItsNoticeAndTakesNoTry) {
    for (const auto& [lang, text] :
         {std::pair{"en", "5th letter must be E"}, std::pair{"cz", "5. písmeno musí být E"}}) {
        const auto out =
            driveFull(
                day({"set-int hardMode 1", "load 1",          "type SLATE",      "press Enter",
                     "wait 1.5",           "type TRAIN",      "press Enter",     "wait 0.1",
                     "text neni",          "store-int try",   "triggers",        "press Backspace",
                     "press Backspace",    "press Backspace", "press Backspace", "press Backspace",
                     "type QQQQQ",         "press Enter",     "text neni",       "store-int try"},
                    lang),
                "", words())
                .out;
        ASSERT_GE(out.size(), 4u) << lang;
        EXPECT_EQ(out[0], text);
        EXPECT_EQ(out[1], "2");
        EXPECT_NE(std::find(out.begin(), out.end(), "neni neni"), out.end());
        // A word not in the list still says so, not the hint.
        EXPECT_EQ(out[out.size() - 2],
                  lang == std::string("cz") ? "Není ve slovníku" : "Not in word list");
        EXPECT_EQ(out.back(), "2");
    }
}

TEST(HardMode, ADayKeepsTheModeItStartedIn) {
    // Started in hard mode, turned off after the first guess, across a restart: still hard.
    auto out = driveFull(day({"set-int hardMode 1", "load 1", "type SLATE", "press Enter",
                              "wait 1.5", "call HardMode", "store-int hardMode", "load 1",
                              "type TRAIN", "press Enter", "wait 1.5", "store-int try"}),
                         "", words())
                   .out;
    EXPECT_EQ(out, (std::vector<std::string>{"0", "2"}));
    // Turned on after the first guess: the day stays as it started, and the next day takes it.
    out = driveFull(
              day({"load 1", "type SLATE", "press Enter", "wait 1.5", "call HardMode", "type TRAIN",
                   "press Enter", "wait 1.5", "store-int try", "clock 2022-01-02 10:00:00",
                   "load 1", "type CRAZY", "press Enter", "wait 1.5", "type TRAIN", "press Enter",
                   "wait 0.1", "store-int try", "text neni"}),
              "", words())
              .out;
    EXPECT_EQ(out, (std::vector<std::string>{"3", "2", "guess must contain C"}));
}

TEST(HardMode, AWinInHardModeIsMarkedInItsSharedResultAndEndPanel) {
    for (const bool hard : {true, false}) {
        auto out =
            driveFull(day({std::string("set-int hardMode ") + (hard ? "1" : "0"), "load 1",
                           "type SLATE", "press Enter", "wait 1.5", "type CRANE", "press Enter",
                           "wait 3", "text loseText", "call ShareGame", "shared"}),
                      "", words())
                .out;
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[0], hard ? "Great, and in hard mode!" : "Great, keep it up!");
        EXPECT_EQ(out[1].substr(0, out[1].find("\\n")),
                  hard ? "Tilvex 1 [2/6*]" : "Tilvex 1 [2/6]");
    }
}

TEST(HardMode, TheChallengeFollowsTheSwitch) {
    const std::string dir = wordListDir("hard-code", {"CRANE", "CRANE"}, {});
    std::ofstream(dir + "/code_answers.txt", std::ios::binary) << "CRANE";
    std::ofstream(dir + "/code_all.txt", std::ios::binary) << "CRANE SLATE TRAIN XXXXE";
    for (const char* on : {"1", "0"}) {
        const auto out =
            driveFull({std::string("set-int hardMode ") + on, "set-text shareCode CRANE", "load 2",
                       "type SLATE", "press Enter", "wait 1.5", "type TRAIN", "press Enter",
                       "wait 0.1", "field tryShare", "text neni"},
                      "", dir)
                .out;
        const bool hard = on == std::string("1");
        EXPECT_EQ(
            out, (std::vector<std::string>{hard ? "2" : "3", hard ? "5. písmeno musí být E" : ""}));
    }
}

}  // namespace
}  // namespace kv::test
