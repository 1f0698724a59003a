// Scoring a row: tiles and keys, repeated letters, the reveal's timing, palettes.
#include <gtest/gtest.h>

#include "Scripts/Player.h"
#include "platform/paint/Painter.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

// Colours as the color query prints them: red, green, blue, alpha. G is expected for a letter in
// its place, Y for one that belongs elsewhere.
const char* const G = "43,140,87,255";
const char* const Y = "234,197,35,255";
const char* const D = "80,80,80,255";  // grey of the dark theme
// The colour-blind palette's pair: orange takes the place of green, light blue that of yellow.
const char* const ORANGE = "234,125,56,255";
const char* const BLUE = "146,189,250,255";

// The first list holds the answers, the second further words to guess. Every row typed in these
// tests is in the second list.
std::string words() {
    return wordListDir("scoring", {"ABCDE", "ABCDE"},
                       {"ABBCD", "BBXXX", "AAXXX", "ABACD", "AXXAX", "ABCAD", "AAAXX", "XAXXX",
                        "AAYYY", "EDCBA", "AXXXX", "XXAXX", "XXXXX", "EXXXA"});
}

// Plays the rows on a fixed day in the dark theme and returns what the queries print. The setup
// runs before the load, so the scene starts with it; the answer is set after the load, so it
// stands whatever word the scene picked. The wait after each row lets its reveal finish.
std::vector<std::string> play(const std::string& answer, const std::vector<std::string>& rows,
                              const std::vector<std::string>& queries,
                              const std::vector<std::string>& setup = {}) {
    std::vector<std::string> cmds = {"clock 2022-01-01 10:00:00", "set-int firstStart 1",
                                     "set-int dark 1"};
    cmds.insert(cmds.end(), setup.begin(), setup.end());
    cmds.insert(cmds.end(), {"load 1", "set-text wordle " + answer});
    for (const auto& r : rows)
        cmds.insert(cmds.end(), {"type " + r, "press Enter", "wait 1"});
    cmds.insert(cmds.end(), queries.begin(), queries.end());
    return driveFull(cmds, "", words()).out;
}

std::vector<std::string> rowColors(int n) {
    std::vector<std::string> q;
    for (int i = 0; i < 5; ++i)
        q.push_back("color panel" + std::to_string(n) + "[" + std::to_string(i) + "]");
    return q;
}

// A key can differ from its tile. With ABACD and AXXAX the first A is green on its tile, but the
// answer's other A is still unplaced, so the key is yellow. With ABBCD and BBXXX the key B goes
// from the first tile's yellow to the second's green.
TEST(Scoring, RepeatedLettersOnTilesAndKeys) {
    struct Case {
        const char* answer;
        const char* guess;
        std::vector<std::string> tiles;
        const char* key;
        const char* keyColor;
    } cases[] = {
        {"ABBCD", "BBXXX", {Y, G, D, D, D}, "B", G}, {"ABCDE", "AAXXX", {G, D, D, D, D}, "A", G},
        {"ABACD", "AXXAX", {G, D, D, Y, D}, "A", Y}, {"ABCAD", "AAAXX", {G, Y, D, D, D}, "A", Y},
        {"XAXXX", "AAYYY", {D, G, D, D, D}, "A", G}, {"ABCDE", "EDCBA", {Y, Y, G, Y, Y}, "E", Y},
    };
    for (const auto& c : cases) {
        auto q = rowColors(1);
        q.push_back(std::string("color keyboard[") + c.key + "]");
        auto out = play(c.answer, {c.guess}, q);
        auto expected = c.tiles;
        expected.push_back(c.keyColor);
        EXPECT_EQ(out, expected) << c.answer << " / " << c.guess;
    }
}

TEST(Scoring, KeyPrecedenceAcrossRows) {
    // Green is final; grey can still turn yellow or green.
    auto out = play("ABCDE", {"AXXXX", "XXAXX"}, {"color keyboard[A]", "color keyboard[X]"});
    EXPECT_EQ(out, (std::vector<std::string>{G, D}));
    // B is grey after both rows. In ABACD the first A is grey, because the answer's only A is
    // taken by the third letter, which then turns the key green.
    out = play("XXAXX", {"BBXXX", "ABACD"}, {"color keyboard[A]", "color keyboard[B]"});
    EXPECT_EQ(out, (std::vector<std::string>{G, D}));
}

TEST(Scoring, RevealRunsLetterByLetterAndFinishesAtOneSecond) {
    auto out =
        driveFull({"clock 2022-01-01 10:00:00", "set-int firstStart 1", "set-int dark 1", "load 1",
                   "type EDCBA", "press Enter", "color panel1[0]", "color panel1[1]",
                   "shown panelIm1[1]", "wait 0.2", "color panel1[1]", "color panel1[2]",
                   "wait 0.6", "color panel1[4]", "text word1[4]", "color word1[4]"},
                  "", words())
            .out;
    // White would not read on the yellow tile: its letter is dark.
    EXPECT_EQ(out, (std::vector<std::string>{Y, "40,40,40,255", "1", Y, "40,40,40,255", Y, "A",
                                             "24,24,24,255"}));
}

// A key takes its mark as its tile's new colour shows, half-way through the tile's flip, not
// as the tile starts to turn; a restored day's keys show at once.
TEST(Scoring, AKeyChangesWhenItsTileShowsItsNewColour) {
    const char* const plain = "30,30,30,255";
    // The guess is typed among the queries because a row given to play would be followed by a full
    // second's wait, and the moments in between could not be seen.
    auto out = play("ABCDE", {},
                    {"type EXXXA", "press Enter", "color keyboard[E]", "wait 0.1",
                     "color keyboard[E]", "color keyboard[X]", "wait 0.05", "color keyboard[E]",
                     "color keyboard[X]", "wait 0.2", "color keyboard[X]", "wait 0.8",
                     "color keyboard[A]", "load 1", "color keyboard[E]", "color keyboard[A]"});
    // E is plain at 0.1 seconds and yellow at 0.15, when X, on the next tile, is still plain. X is
    // grey by 0.35 seconds.
    EXPECT_EQ(out, (std::vector<std::string>{plain, plain, plain, Y, plain, D, Y, Y, Y}));
    EXPECT_DOUBLE_EQ(kKeyFollows, animationLength("flip") / 2);
}

TEST(Scoring, OverlappingRevealsKeepTheirOwnRows) {
    // The second row is accepted while the first is still revealing.
    auto out =
        driveFull({"clock 2022-01-01 10:00:00", "set-int firstStart 1", "set-int dark 1", "load 1",
                   "type EDCBA", "press Enter", "wait 0.3", "type AXXXX", "press Enter", "wait 1.2",
                   "color panel1[0]", "color panel1[4]", "color panel2[0]", "color panel2[1]"},
                  "", words())
            .out;
    // Each row is marked by its own letters: both ends of EDCBA are yellow, while AXXXX starts
    // green and goes on grey.
    EXPECT_EQ(out, (std::vector<std::string>{Y, Y, G, D}));
}

TEST(Scoring, ColourBlindPaletteOnTilesAndKeys) {
    auto out =
        play("ABCDE", {"EDCBA"},
             {"color panel1[0]", "color panel1[2]", "color keyboard[C]", "color keyboard[E]"},
             {"set-int b 1"});
    // E is in the wrong place and C in the right one, and the keys follow their tiles.
    EXPECT_EQ(out, (std::vector<std::string>{BLUE, ORANGE, ORANGE, BLUE}));
}

TEST(Scoring, RowsOfTheWrongLengthAreNeverScored) {
    // A hand-edited answer of four letters takes no guess; a row stored before is redrawn
    // uncoloured, and the log says why.
    auto out =
        play("ABCD", {"EDCBA"},
             {"color panel1[0]", "store-int try", "set-text en_word11 EDCBA", "set-int try 2",
              "call ReloadColors", "color panel1[0]", "text word1[0]", "log"});
    // An assertion that stops the test here, since the lines below index the first four results.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], "40,40,40,255");
    // The refused guess did not use up a try.
    EXPECT_EQ(out[1], "1");
    EXPECT_EQ(out[2], "40,40,40,255");
    EXPECT_EQ(out[3], "E");
    bool logged = false;
    // The log query adds a varying number of lines after the first four results, so the text is
    // searched for, not expected at an index.
    for (const auto& l : out)
        logged = logged || l.find("not scored") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace kv::test
