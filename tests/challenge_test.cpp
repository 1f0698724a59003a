// The challenge game: its scoring on tiles and keys, typing, the end of a game, a stored
// word that cannot be played, that it keeps nothing but the word, and its layout at every
// screen shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <variant>

#include "Scripts/PlayerWithCode.h"
#include "app/Rig.h"
#include "state/Utf8.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"
#include "tests/OnScreen.h"

namespace kv::test {
namespace {

const char* const G = "43,140,87,255";
const char* const Y = "234,197,35,255";
const char* const D = "100,100,100,255";
const char* const R = "210,114,81,255";
const char* const TILE = "40,40,40,255";  // a tile as laid out
const char* const KEY = "30,30,30,255";   // a key never scored

// The challenge screen reads only its own two lists.
std::string codeLists(const std::vector<std::string>& answers,
                      const std::vector<std::string>& guesses) {
    std::string dir = wordListDir("challenge", {"ABCDE", "ABCDE"}, {});
    std::vector<std::string> all = guesses;
    all.insert(all.end(), answers.begin(), answers.end());
    std::ofstream(dir + "/code_answers.txt", std::ios::binary) << joinSpaces(answers);
    std::ofstream(dir + "/code_all.txt", std::ios::binary) << joinSpaces(all);
    return dir;
}

std::string fixture() {
    return codeLists(
        {"ABBCD", "ABCDE", "XAXXX", "ŠKOLA"},
        {"BBXXX", "AAXXX", "AAYYY", "AXXXX", "XXAXX", "XXXXX", "YYYYY", "EDCBA", "KOŠÍK", "EDCBX"});
}

DriveResult play(const std::string& answer, const std::vector<std::string>& rows,
                 const std::vector<std::string>& queries) {
    std::vector<std::string> c = {"set-text shareCode " + answer, "load 2"};
    for (const auto& r : rows)
        c.insert(c.end(), {"type " + r, "press Enter", "wait 0.2"});
    c.insert(c.end(), queries.begin(), queries.end());
    return driveFull(c, "", fixture());
}

std::vector<std::string> rowColors(int n) {
    std::vector<std::string> q;
    for (int i = 0; i < 5; ++i)
        q.push_back("color panel" + std::to_string(n) + "[" + std::to_string(i) + "]");
    return q;
}

using Lines = std::vector<std::string>;

TEST(Challenge, ARepeatedLetterIsYellowOnlyAsOftenAsTheAnswerHoldsIt) {
    struct Case {
        const char* answer;
        const char* guess;
        Lines tiles;
        const char* key;
        const char* keyColor;
    } cases[] = {
        {"ABBCD", "BBXXX", {Y, G, D, D, D}, "B", G},
        // The answer's only A is placed: the second A is grey, not a hint of another.
        {"ABCDE", "AAXXX", {G, D, D, D, D}, "A", G},
        {"XAXXX", "AAYYY", {D, G, D, D, D}, "A", G},
        {"ABCDE", "EDCBA", {Y, Y, G, Y, Y}, "C", G},
        // One K in the answer: the first K of the guess takes it.
        {"ŠKOLA", "KOŠÍK", {Y, Y, Y, D, D}, "K", Y},
    };
    for (const auto& c : cases) {
        auto q = rowColors(1);
        q.push_back(std::string("color keyboard[") + c.key + "]");
        Lines want = c.tiles;
        want.push_back(c.keyColor);
        EXPECT_EQ(play(c.answer, {c.guess}, q).out, want) << c.answer << " / " << c.guess;
    }
}

// White does not read on the yellow tile: its letter is dark; on green and grey it stays white.
TEST(Challenge, LettersReadOnTheirTiles) {
    EXPECT_EQ(play("ABCDE", {"EDCBX"}, {"color word1[0]", "color word1[2]", "color word1[4]"}).out,
              (Lines{"24,24,24,255", "255,255,255,255", "255,255,255,255"}));
}

TEST(Challenge, KeyPrecedenceAndOneTriggerPerRecolouring) {
    // Green stays when a later row scores the letter yellow; yellow turns green once placed.
    EXPECT_EQ(play("ABCDE", {"AXXXX", "XXAXX"}, {"color keyboard[A]", "color keyboard[X]"}).out,
              (Lines{G, D}));
    EXPECT_EQ(play("ABCDE", {"XXAXX", "AXXXX"}, {"color keyboard[A]"}).out, (Lines{G}));
    // A placed A passes through yellow to green: two triggers; the second A finds it green.
    // A grey key is recoloured (and fires) again by every grey copy.
    // The keys change once the tiles' new colours show, half-way through their flips.
    auto out = play("ABCDE", {},
                    {"type AAXXX", "triggers", "press Enter", "color keyboard[A]", "wait 0.1",
                     "color keyboard[A]", "wait 0.05", "color keyboard[A]", "triggers"})
                   .out;
    const auto firstEnd = std::find(out.begin(), out.end(), "end");
    ASSERT_LE(firstEnd + 4, out.end());
    EXPECT_EQ(Lines(firstEnd + 1, firstEnd + 4), (Lines{KEY, KEY, G}));
    const auto sinceEnter = Lines(firstEnd + 4, out.end());
    EXPECT_EQ(std::count(sinceEnter.begin(), sinceEnter.end(), "keyboard[A] NewLetter"), 2);
    EXPECT_EQ(std::count(sinceEnter.begin(), sinceEnter.end(), "keyboard[X] NewLetter"), 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::count(sinceEnter.begin(), sinceEnter.end(),
                             "panel1[" + std::to_string(i) + "] NewLetter"),
                  1);
}

TEST(Challenge, TypingFollowsTheDailyRulesWithoutTheNotice) {
    auto out =
        play("ABCDE", {},
             {"type AAXX", "press Enter", "field tryShare", "interactable buttonEnter",
              // The sixth letter is ignored.
              "type YX", "field word1Share", "text word1[4]", "interactable buttonEnter",
              "triggers", "press Enter", "triggers", "field tryShare", "interactable buttonEnter",
              "press Backspace", "field word1Share", "text word1[4]", "interactable buttonEnter",
              "press Backspace", "press Backspace", "press Backspace", "press Backspace",
              "press Backspace", "field word1Share", "log"})
            .out;
    auto firstEnd = std::find(out.begin(), out.end(), "end");
    ASSERT_GE(firstEnd - out.begin(), 5);
    EXPECT_EQ(Lines(out.begin(), out.begin() + 5), (Lines{"1", "0", "AAXXY", "Y", "1"}));
    // A refused row shakes, with no notice, stays as typed and keeps Enter enabled.
    EXPECT_EQ(
        Lines(firstEnd + 1, out.end()),
        (Lines{"panel1[0] BadWord", "panel1[1] BadWord", "panel1[2] BadWord", "panel1[3] BadWord",
               "panel1[4] BadWord", "end", "1", "1", "AAXX", "", "0", "", "ABCDE", "end"}));
}

TEST(Challenge, WinOnTheThirdRowShowsThePanelAtOnce) {
    auto out = play("ABCDE", {"XXXXX", "AAXXX", "ABCDE"},
                    {"shown GameOverPanel", "shown GameOverPanelBack", "text rightWord",
                     "color rightWord", "text loseText", "color afterPanel1[0]",
                     "color afterPanel2[1]", "color afterPanel3[4]", "color afterPanel4[0]",
                     "color afterPanel6[4]", "field tryShare", "log",
                     // The panel covers the keys: a press lands on the backdrop.
                     "press A", "field word4Share"})
                   .out;
    EXPECT_EQ(out,
              (Lines{"1", "1", "ABCDE", G, "Super, jen tak dál!", D, D, G, TILE, TILE, "4", "ABCDE",
                     "Je ve slovníku ", "Je ve slovníku ", "Je ve slovníku ", "Win", "end", ""}));
}

TEST(Challenge, LossOnTheSixthRowShowsTheAnswerInRed) {
    auto out = play("ABCDE", {"XXXXX", "YYYYY", "XXXXX", "YYYYY", "XXXXX"},
                    {"shown GameOverPanel", "type AXXXX", "interactable buttonEnter", "press Enter",
                     "shown GameOverPanel", "text rightWord", "color rightWord", "text loseText",
                     "field tryShare", "interactable buttonEnter", "color afterPanel6[0]", "log"})
                   .out;
    ASSERT_GE(out.size(), 10u);
    EXPECT_EQ(Lines(out.begin(), out.begin() + 11),
              (Lines{"0", "1", "1", "ABCDE", R, "Nevadí, vyjde to příště.", "7", "0", G, "ABCDE",
                     "Je ve slovníku "}));
    EXPECT_EQ(out[out.size() - 2], "Lose");
}

// A stored word the menu would never write: no board to play and a way back to the menu.
TEST(Challenge, AStoredWordThatIsNotFiveLettersCannotBePlayed) {
    const std::vector<std::string> broken = {"",
                                             "ABC",
                                             "ABCDEF",
                                             "ŠKOL",
                                             "ŠKOLAA",
                                             "\xC5\xA0"
                                             "KOL",
                                             "\xFF\xFE"};
    for (const auto& code : broken) {
        SCOPED_TRACE("code '" + code + "'");
        auto r = driveFull(
            {"set-text shareCode " + code, "load 2", "shown badCode", "triggers", "type ABCDE",
             "press Enter", "press Backspace", "field word1Share", "field tryShare", "triggers",
             "shown GameOverPanel", "press ToMenu", "screen"},
            "", fixture());
        EXPECT_EQ(r.out, (Lines{"1", "end", "", "1", "end", "0", "0"}));
    }
    // An absent key is the same as an empty one.
    auto r =
        driveFull({"delete shareCode", "load 2", "shown badCode", "type ABCDE", "field word1Share"},
                  "", fixture());
    EXPECT_EQ(r.out, (Lines{"1", ""}));
    // A good word hides the notice.
    r = driveFull({"set-text shareCode ŠKOLA", "load 2", "shown badCode"}, "", fixture());
    EXPECT_EQ(r.out, (Lines{"0"}));
}

TEST(Challenge, BackButtonLoadsTheMenu) {
    auto r =
        driveFull({"set-text shareCode ABCDE", "load 2", "screen", "press BackButton", "screen"},
                  "", fixture());
    EXPECT_EQ(r.out, (Lines{"2", "0"}));
}

// The real lists in-process, so the whole store can be compared and keys pressed directly.
struct ChallengeRig : Rig {
    explicit ChallengeRig(const std::string& code) {
        store.setText("shareCode", code);
        app.start(2);
    }
    PlayerWithCode& game() { return *dynamic_cast<PlayerWithCode*>(app.controller()); }
    void row(const std::string& w) {
        for (const auto& c : utf8::chars(w))
            app.press(*game().boundObject("keyboard[" + c + "]"));
        app.press(*game().boundObject("keyboard[Enter]"));
    }
};

TEST(Challenge, PlayingChangesNothingButTheChallengeWord) {
    ChallengeRig rig("KÁMEN");
    // A returning player with statistics and today's daily game under way.
    rig.app.start(1);
    rig.frames(60);
    rig.store.setFloat("playedGames", 4);
    rig.store.setFloat("wonGames", 3);
    rig.store.setText("word1", "ROBOT");
    auto before = rig.store.entries();

    rig.app.start(2);
    rig.row("ROBOT");
    rig.row("KÁMEN");
    EXPECT_TRUE(isShown(rig.game().boundObject("GameOverPanel")));
    rig.app.start(2);
    for (const char* w : {"ROBOT", "OBLAK", "LÁTKA", "KLOUB", "PLECH", "TICHÝ"})
        rig.row(w);
    EXPECT_EQ(rig.game().tryShare, 7);
    rig.frames(120);

    auto after = rig.store.entries();
    ASSERT_TRUE(after.count("wordleShare"));
    EXPECT_EQ(std::get<std::string>(after.at("wordleShare")), "KÁMEN");
    before.erase("wordleShare");
    after.erase("wordleShare");
    EXPECT_TRUE(before == after);
    for (const auto& [k, v] : after)
        EXPECT_TRUE(before.count(k)) << "new key " << k;
}

TEST(Challenge, AfterTheSixthRowEveryKeyIsIgnored) {
    // The panel takes the taps; the entry point itself must refuse them too.
    ChallengeRig rig("KÁMEN");
    for (const char* w : {"ROBOT", "OBLAK", "LÁTKA", "KLOUB", "PLECH", "TICHÝ"})
        rig.row(w);
    auto& g = rig.game();
    for (const char* key : {"Backspace", "A", "Enter"})
        g.SetLetter(key);
    EXPECT_EQ(g.wordShare[5], "TICHÝ");
    EXPECT_EQ(g.boundObject("word6[4]")->text->value, "Ý");
    EXPECT_EQ(g.tryShare, 7);
    // A stored word that cannot be played takes no key, even past the notice.
    ChallengeRig broken("ABC");
    for (const char* key : {"A", "B", "C", "D", "E", "Enter"})
        broken.game().SetLetter(key);
    EXPECT_EQ(broken.game().wordShare[0], "");
    EXPECT_EQ(broken.game().tryShare, 1);
    // A key name longer than one letter never pushes a row past its tiles.
    ChallengeRig other("KÁMEN");
    for (int i = 0; i < 3; ++i)
        other.game().SetLetter("ABC");
    EXPECT_EQ(other.game().wordShare[0], "");
}

// Every shape the daily screen handles: the board, the panel after a game and the notice of a
// broken word all stay on screen, nothing the player sees at once overlaps, and the keys are
// large on a phone and keep a phone's column on wide screens.
TEST(Challenge, LayoutFitsEveryScreenShape) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{320, 480},   {480, 900},   {720, 1280},  {1080, 2400}, {1440, 3200},
                          {1536, 2048}, {1600, 2560}, {2400, 1080}, {1000, 600},  {3200, 1440},
                          {1280, 800},  {800, 1280},  {915, 412},   {1920, 1080}};
    for (Size s : sizes) {
        for (const char* code : {"KÁMEN", "ABC"}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + code);
            ChallengeRig rig(code);
            rig.device.setSize(s.w, s.h);
            rig.app.start(2);
            auto& g = rig.game();
            std::vector<std::pair<std::string, Rect>> seen;
            auto add = [&](const std::string& f) {
                Object* o = g.boundObject(f);
                ASSERT_TRUE(o) << f;
                seen.push_back({f, o->world});
            };
            auto keyNames = std::vector<std::string>{"Enter", "Backspace"};
            for (const auto& c : utf8::chars("ĚŠČŘŽÝÁÍÉÚQWERTZUIOPASDFGHJKLYXCVBNM"))
                keyNames.push_back(c);
            auto checkOnScreen = [&] {
                rig.app.layout();
                test::expectShownOnScreen(*rig.app.screen(), static_cast<float>(s.w),
                                          static_cast<float>(s.h));
            };
            checkOnScreen();
            for (const char* f : {"backButton", "logoText", "subtitle"})
                add(f);
            for (int n = 1; n <= 6; ++n)
                for (int i = 0; i < 5; ++i)
                    add("panel" + std::to_string(n) + "[" + std::to_string(i) + "]");
            for (const auto& k : keyNames)
                add("keyboard[" + k + "]");
            for (std::size_t i = 0; i < seen.size(); ++i)
                for (std::size_t j = i + 1; j < seen.size(); ++j) {
                    const Rect &a = seen[i].second, &b = seen[j].second;
                    EXPECT_FALSE(a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w &&
                                 a.y + 0.5f < b.y + b.h && b.y + 0.5f < a.y + a.h)
                        << seen[i].first << " and " << seen[j].first;
                }
            float left = 1e9f, right = -1e9f, lowest = 1e9f;
            for (const auto& k : keyNames) {
                const Rect& r = g.boundObject("keyboard[" + k + "]")->world;
                left = std::min(left, r.x);
                right = std::max(right, r.x + r.w);
                lowest = std::min(lowest, std::min(r.w, r.h));
            }
            // Landscape: the keys stand beside the board, as on the daily screen, and are at
            // least a fourteenth of the screen's height; else they keep a phone's column and
            // are at least a fourteenth of it.
            float boardRight = 0;
            for (int i = 0; i < 5; ++i)
                boardRight = std::max(
                    boardRight, g.boundObject("panel1[" + std::to_string(i) + "]")->world.x +
                                    g.boundObject("panel1[" + std::to_string(i) + "]")->world.w);
            if (boardRight < left) {
                EXPECT_GE(lowest, static_cast<float>(s.h) / 14) << lowest;
            } else {
                EXPECT_LE(right - left, static_cast<float>(s.h) * 2 / 3);
                const float column =
                    std::min(static_cast<float>(s.w), static_cast<float>(s.h) * 2 / 3);
                EXPECT_GE(lowest, column / 14) << lowest;
            }
            // Wide shapes, from a desktop window to a landscape phone, lay them side by side.
            if (s.w * 10 >= s.h * 17) {
                EXPECT_LT(boardRight, left);
            }

            if (std::string(code) == "KÁMEN") {
                rig.row("ROBOT");
                rig.row("KÁMEN");
                EXPECT_TRUE(isShown(g.boundObject("GameOverPanel")));
            }
            checkOnScreen();
        }
    }
    ChallengeRig phone("KÁMEN");
    phone.device.setSize(1080, 2400);
    phone.app.start(2);
    phone.app.layout();
    EXPECT_GE(phone.game().boundObject("keyboard[A]")->world.h, 120);  // 48 dp at 2.5 px a dp
}

}  // namespace
}  // namespace kv::test
