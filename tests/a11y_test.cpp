// What a screen reader is told and what the keyboard alone can do, through the driver: the
// descriptions the page's mirror is built from, the focus and its ring, and reduced motion.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Rig.h"
#include "platform/desktop/Png.h"
#include "state/Palette.h"
#include "state/Screens.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"
#include "ui/Describe.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

std::string words() {
    // With two daily entries, dailyEntry gives entry 1 for day 1 and for later days too, since 1 +
    // (day - 1) % 1 is 1. CRANE is therefore the answer on whichever day a test visits. ABCDE is
    // deliberately in neither list, so it can serve as a refused guess.
    return wordListDir("a11y", {"CRANE", "CRANE"}, {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "CRONE"});
}

// Runs the commands on the daily screen of 1 January 2022, after a fixed setup. The clock,
// language and first-start settings come before `load 1`, so the screen starts with them already
// in place. Only what the queries print is returned: the exit code and error text are dropped, so
// callers check the number of lines before they index into them.
Lines play(const std::string& language, const Lines& commands) {
    Lines c = {"clock 2022-01-01 10:00:00",
               "set-int firstStart 1",
               "set-text jazyk " + language,
               "set-int vlastni 1",
               "load 1",
               "wait 1"};
    c.insert(c.end(), commands.begin(), commands.end());
    return driveFull(c, "", words()).out;
}

// A screenshot the driver wrote (removed once read), a tile's rectangle and its colour as the
// driver's rect and color commands print them.
struct Tile {
    PixelImage img;
    std::array<int, 4> rect{};
    std::array<int, 4> color{};
};
// Fills `t` through a reference because the ASSERT macros return from the function they stand in,
// which must then be void. Such a return does not stop the calling test, so callers wrap the call
// in ASSERT_NO_FATAL_FAILURE.
void tileOf(const std::string& shot, const std::string& rect, const std::string& color, Tile& t) {
    std::string error;
    ASSERT_TRUE(readPng(shot, t.img, error)) << error;
    std::remove(shot.c_str());
    // These names are references into the arrays of `t`, so the sscanf calls below write straight
    // into it. A count other than 4 means the driver printed something that is not four numbers.
    auto& [x, y, w, h] = t.rect;
    auto& [r, g, b, a] = t.color;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4);
    ASSERT_EQ(std::sscanf(color.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a), 4);
}

// Picks the description lines whose first field is `role` and splits them at tabs. Field 0 is the
// role itself and field 1 the name; for buttons, field 2 is the state and field 5 the place among
// the arrow-key groups. Empty fields are kept, so a key without a mark has "" in field 2 and the
// later indexes do not shift.
std::vector<Lines> fieldsOf(const Lines& out, const std::string& role) {
    std::vector<Lines> rows;
    for (const auto& line : out) {
        Lines f;
        std::size_t at = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', at);
            // On the last field `tab` is npos, and the huge length that results makes substr stop
            // at the end of the line.
            f.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (f[0] == role) rows.push_back(f);
    }
    return rows;
}

// Sends one `key` command per byte, so the word must be plain ASCII, and ends with Enter to submit
// the guess.
Lines typed(const std::string& word) {
    Lines c;
    for (char ch : word)
        c.push_back(std::string("key ") + ch);
    c.push_back("key Enter");
    return c;
}

// Joins two command lists in running order, `a` first. Taking `a` by value leaves the caller's
// list as it was and lets calls nest.
Lines with(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Describe, NamesTheBoardsCellsAndAnnouncesTheRowInTheGamesLanguage) {
    struct Case {
        const char* language;
        const char* page;
        const char* first;   // the first cell, F of FIGHT
        const char* second;  // R of CRONE
        const char* empty;
        const char* row;
        const char* key;  // the key of C after CRONE
    } cases[] = {
        {"en", "page\ten\tTilvex", "1st letter, F, absent", "2nd letter, R, correct",
         "1st letter, empty", "Row 2: C correct, R correct, O absent, N correct, E correct",
         "correct"},
        {"cz", "page\tcs\tKvelmo", "1. písmeno, F, není ve slově",
         "2. písmeno, R, na správném místě", "1. písmeno, prázdné",
         "2. řádek: C na správném místě, R na správném místě, O není ve slově, N na správném "
         "místě, E na správném místě",
         "na správném místě"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The two seconds after FIGHT let its tiles finish turning before CRONE is typed; the last
        // tile only starts its turn about 0.8 s after Enter.
        const Lines out = play(c.language, with(with(typed("FIGHT"), {"wait 2"}),
                                                with(typed("CRONE"), {"wait 2", "describe"})));
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], c.page);
        const auto cells = fieldsOf(out, "cell");
        // Six rows of five cells, listed row by row: index 6 is the second cell of the second row,
        // and index 10 the first cell of the third, still unused. The positions in field 5 count
        // from 0, while the spoken row and letter numbers count from 1.
        ASSERT_EQ(cells.size(), 30u);
        EXPECT_EQ(cells[0][1], c.first);
        EXPECT_EQ(cells[6][1], c.second);
        EXPECT_EQ(cells[10][1], c.empty);
        EXPECT_EQ(cells[29][5], "2:5:4");  // group 2 (the board), row 5, column 4
        EXPECT_EQ(fieldsOf(out, "row").size(), 6u);
        const auto status = fieldsOf(out, "status");
        ASSERT_EQ(status.size(), 1u);
        EXPECT_EQ(status[0][1], c.row);
        const auto buttons = fieldsOf(out, "button");
        const auto keyC = std::find_if(buttons.begin(), buttons.end(),
                                       [](const Lines& b) { return b[1] == "C"; });
        // The search may end without a match, and end() must not be dereferenced below.
        ASSERT_NE(keyC, buttons.end());
        EXPECT_EQ((*keyC)[2], c.key);
        // Every button has a name.
        for (const auto& b : buttons)
            EXPECT_FALSE(b[1].empty()) << b[4];
    }
}

TEST(Describe, NotInTheListIsAnnouncedThenGoes) {
    const Lines out =
        play("en", with(typed("ABCDE"), {"wait 0.3", "describe", "wait 2", "describe"}));
    const auto status = fieldsOf(out, "status");
    // One status line per `describe`: at 0.3 s it carries the message, and at 2.3 s it is still
    // listed but empty, so the entry stays while its text goes.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0][1], "Not in word list");
    EXPECT_EQ(status[1][1], "");
}

// The buttons a description lists are those a tap at their centre reaches by the screen's own
// hit test, in draw order: over the board, behind each panel, in the calendar's scrolled grid
// (where a day scrolled out of the view is not there) and on the challenge menu.
TEST(Describe, ListsExactlyTheButtonsATapAtTheirCentreReaches) {
    Rig rig;
    rig.app.start(1);
    // Compares two independent answers for the screen as it stands: `reached` comes from geometry
    // and the hit test, `described` from the description. The screen is fetched anew on each call,
    // so the check also holds after loadScreen.
    auto check = [&](const std::string& what) {
        // Ninety frames let an opening or closing panel come to rest, and the layout then brings
        // the rectangles read below up to date.
        rig.frames(90);
        rig.app.layout();
        const Screen& screen = *rig.app.screen();
        std::vector<const Object*> reached, described;
        screen.forEach([&](Object& o) {
            // An object counts as shown when it is at least one pixel each way and neither it nor
            // an ancestor is switched off or scaled to nothing. The hit test below then drops
            // buttons covered by something else, as its answer at their centre is another object.
            bool shown = o.world.w >= 1 && o.world.h >= 1;
            for (const Object* p = &o; p && shown; p = p->parent)
                shown = p->activeSelf() && p->scale.x > 0 && p->scale.y > 0;
            if (o.button && shown &&
                screen.buttonAt(o.world.x + o.world.w / 2, o.world.y + o.world.h / 2) == &o)
                reached.push_back(&o);
        });
        for (const Described& d : describeScreen(screen).items)
            if (d.object) described.push_back(d.object);
        // Two empty lists would be equal, so this keeps the comparison below from passing on a
        // screen where nothing was found. That comparison is of vectors, so the order must match
        // as well as the members.
        EXPECT_FALSE(reached.empty()) << what;
        EXPECT_EQ(described, reached) << what;
    };
    check("the board");
    for (const char* open : {"OpenStats", "OpenHelp", "OpenMenu", "OpenCalendar"}) {
        rig.app.call(open);
        check(open);
        if (std::string(open) == "OpenCalendar") {
            rig.app.screen()->forEach([](Object& o) {
                // Only the offset changes here; the frames and layout inside the next check move
                // the grid's contents before anything is compared.
                if (o.scroll && o.activeInHierarchy()) o.scroll->offset += 300;
            });
            check("the calendar scrolled");
        }
        // Dropping the four letters of "Open" gives the closing call: OpenStats becomes
        // CloseStats.
        rig.app.call("Close" + std::string(open).substr(4));
        check(std::string("closed ") + open);
    }
    rig.app.loadScreen(screens::menu);
    rig.frames(2);
    ASSERT_EQ(rig.app.currentScreen(), screens::menu);
    check("the challenge menu");
}

TEST(Describe, TheCalendarIsADialogOfDaysNamedWithHowTheyWent) {
    // The clock makes today day 3, and two steps back reach day 1, which CRANE wins. After the
    // result panel is closed, one step forward reaches day 2, where a single wrong guess leaves
    // the game in progress.
    Lines c = {"clock 2022-01-03 10:00:00", "set-int firstStart 1", "load 1", "wait 1",
               "call ToLevelBefore",        "call ToLevelBefore",   "wait 1"};
    c = with(with(c, typed("CRANE")),
             {"wait 3", "call CloseGameOver", "call ToLevelNext", "wait 1"});
    c = with(with(c, typed("FIGHT")), {"wait 2", "call OpenCalendar", "wait 2", "describe"});
    const Lines out = driveFull(c, "", words()).out;
    const auto dialogs = fieldsOf(out, "dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][1], "Calendar");
    const auto buttons = fieldsOf(out, "button");
    // Finds a day's button by the start of its name, since the name goes on after the number. The
    // comma in "Day 1," keeps it from matching "Day 10". A day that is not listed gives an empty
    // row, which is why the test asserts on it before reading its fields.
    auto day = [&](const std::string& name) {
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const Lines& b) { return b[1].rfind(name, 0) == 0; });
        return it == buttons.end() ? Lines{} : *it;
    };
    ASSERT_FALSE(day("Day 1,").empty());
    EXPECT_EQ(day("Day 1,")[2], "won");
    EXPECT_EQ(day("Day 2")[2], "in progress");
    EXPECT_EQ(day("Day 2")[5].substr(0, 2), "3:");  // arrows move among the days
}

TEST(Describe, TheCountdownIsToldToTheMinuteSoAnIdleScreenTellsNothingNew) {
    // 10:00:00 leaves 13:59:59 to midnight; three seconds on, the same minute.
    const Lines out = play("en", {"describe", "wait 3", "describe"});
    const auto texts = fieldsOf(out, "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0][1].substr(texts[0][1].size() - 5), "13:59");
    // The output is two descriptions one after the other, so its halves must be equal line for
    // line. An odd number of lines gives halves of different sizes, which fails too.
    const std::size_t half = out.size() / 2;
    EXPECT_EQ(Lines(out.begin(), out.begin() + static_cast<long>(half)),
              Lines(out.begin() + static_cast<long>(half), out.end()));
}

TEST(Describe, TheChallengesKeysTellTheirMarksAsTheDaysDo) {
    const std::string dir = words();
    // These replace the shipped challenge lists that words() copied into the folder; the next
    // words() call in this process copies them back. Each stream is a temporary that closes at the
    // end of its statement, so the files are complete before the driver reads them.
    std::ofstream(dir + "/code_answers.txt", std::ios::binary) << "ABCDE";
    std::ofstream(dir + "/code_all.txt", std::ios::binary) << "EDCBX ABCDE";
    const Lines out = driveFull({"set-text shareCode ABCDE", "load 2", "wait 1", "type EDCBX",
                                 "press Enter", "wait 3", "describe"},
                                "", dir)
                          .out;
    const auto buttons = fieldsOf(out, "button");
    auto key = [&](const std::string& name) {
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const Lines& b) { return b[1] == name; });
        return it == buttons.end() ? Lines{} : *it;
    };
    // EDCBX against ABCDE: C is in place, E, D and B are elsewhere, and X is not in the word. A
    // was never typed, so its key has no state although the answer holds it; the submit and delete
    // keys have none either.
    const struct {
        const char* key;
        const char* state;
    } cases[] = {{"C", "na správném místě"},
                 {"E", "jinde ve slově"},
                 {"X", "není ve slově"},
                 {"A", ""},
                 {"Odeslat", ""},
                 {"Smazat", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Lines k = key(c.key);
        ASSERT_FALSE(k.empty());
        EXPECT_EQ(k[2], c.state);
        EXPECT_EQ(k[5].substr(0, 2), "1:");  // the arrows move along the keys
    }
}

// The focus line's name.
std::string nameOf(const std::string& focused) {
    // The name is the second tab-separated field. A line without a tab, such as "none", is
    // returned whole, so a lost focus shows up as that word in a failed comparison.
    const std::size_t a = focused.find('\t');
    if (a == std::string::npos) return focused;
    return focused.substr(a + 1, focused.find('\t', a + 1) - a - 1);
}

TEST(Keyboard, TabOrderPanelsTakeTheFocusAndGiveItBackAndTheRingIsDrawn) {
    const std::string shot = ::testing::TempDir() + "kvelmo_a11y_ring.png";
    const Lines out = play("en", {"key Tab",
                                  "key Tab",
                                  "key Tab",
                                  "focused",
                                  "key ShiftTab",
                                  "focused",
                                  "key Tab",
                                  "wait 0.1",
                                  "screenshot " + shot,
                                  "rect StatsButton",
                                  "key Enter",
                                  "wait 1",
                                  "focused",
                                  "shown statPanel",
                                  "back",
                                  "wait 1",
                                  "shown statPanel",
                                  "focused",
                                  "key A",
                                  "focused",
                                  "key Tab",
                                  "focused",
                                  "tap 540 1880",
                                  "focused"});
    // Ten commands print one line each: seven `focused`, one `rect` and two `shown`. The indexes
    // below follow that order, so a query added to the script shifts those after it.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(nameOf(out[0]), "Statistics");
    EXPECT_EQ(nameOf(out[1]), "How to play");
    EXPECT_EQ(nameOf(out[3]), "Close");  // into the panel
    EXPECT_EQ(out[4], "1");
    EXPECT_EQ(out[5], "0");
    EXPECT_EQ(nameOf(out[6]), "Statistics");  // and back
    EXPECT_EQ(out[7], "none");                // typing hides the ring
    EXPECT_EQ(nameOf(out[8]), "Calendar");    // Tab goes on from where it was
    EXPECT_EQ(out[9], "none");                // and a tap hides it again
    // Around the focused button: a dark ring outside a light one.
    PixelImage img;
    std::string error;
    ASSERT_TRUE(readPng(shot, img, error)) << error;
    std::remove(shot.c_str());
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(out[2].c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4);
    // The ring's band is a twenty-fourth of the button's shorter side, rounded to the nearest
    // pixel and at least 2. For a side of 96 it is (96 + 12) / 24 = 4, so the light band is
    // sampled 2 pixels below the button and the dark one 6.
    const int t = std::max(2, (std::min(w, h) + 12) / 24);
    // Below it: the button sits at the top of the screen.
    ASSERT_LT(y + h + 2 * t, img.height);
    const std::uint8_t* light = img.at(x + w / 2, y + h + t / 2);
    const std::uint8_t* dark = img.at(x + w / 2, y + h + t + t / 2);
    EXPECT_GT(light[0], 240);
    EXPECT_LT(dark[0], 15);
}

TEST(Keyboard, AWholeDayPlayedAndSharedWithTheKeyboardAlone) {
    for (const char* language : {"en", "cz"}) {
        SCOPED_TRACE(language);
        // C reached on the on-screen keys by Tab and the arrows, the rest typed: past the
        // header's six buttons and the board to the first key, down to the bottom row (one row
        // more in Czech) and along it.
        Lines c = with(typed("FIGHT"), {"wait 2"});
        for (int i = 0; i < 8; ++i)
            c.push_back("key Tab");
        for (int i = 0; i < (std::string(language) == "cz" ? 3 : 2); ++i)
            c.push_back("key Down");
        // Space presses the focused C key, and the other four letters are typed. Once the game is
        // over, two Tabs reach the share button in the result dialog and Enter presses it.
        c.insert(c.end(), {"key Right", "key Right", "key Right", "focused", "key Space", "key R",
                           "key A", "key N", "key E", "key Enter", "wait 3", "describe", "key Tab",
                           "key Tab", "focused", "key Enter", "wait 0.5", "clipboard", "shared"});
        const Lines out = play(language, c);
        ASSERT_GE(out.size(), 4u);
        EXPECT_EQ(nameOf(out[0]), "C");
        const auto status = fieldsOf(out, "status");
        ASSERT_EQ(status.size(), 1u);
        EXPECT_NE(status[0][1].find("CRANE"), std::string::npos) << status[0][1];
        EXPECT_NE(status[0][1].find(std::string(language) == "cz" ? "Odehráno 1, výher 100 %"
                                                                  : "Played 1, won 100%"),
                  std::string::npos)
            << status[0][1];
        EXPECT_EQ(fieldsOf(out, "dialog").size(), 1u);
        const std::string shareName =
            std::string(language) == "cz" ? "Sdílet výsledek" : "Share the result";
        // The last three lines are the focus, the clipboard and the shared text, so they are
        // counted from the end: the description before them varies in length.
        EXPECT_EQ(nameOf(out[out.size() - 3]), shareName);
        // The result may leave by the clipboard or by the share call; the clipboard is used unless
        // it reports "none". The 2/6 stands for a win on the second guess, after FIGHT.
        const std::string sent = out[out.size() - 2] != "none" ? out[out.size() - 2] : out.back();
        EXPECT_NE(sent.find("2/6"), std::string::npos) << sent;
    }
}

TEST(ReducedMotion, ATileShowsItsColourAtOnceWhenItsTurnComes) {
    // 0.85 s after Enter the last tile is a twentieth of a second into its turn: a flip has it
    // narrowed, reduced motion has it whole in its colour.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        const std::string shot = ::testing::TempDir() + "kvelmo_a11y_motion.png";
        // The setting is stored after play() has loaded the screen, so it has to take effect on a
        // screen already running. The other pass stores nothing and keeps the default.
        const Lines out =
            play("en", with(reduced ? Lines{"set-int kvReduceMotion 1"} : Lines{},
                            with(typed("FIGHT"), {"wait 0.85", "screenshot " + shot,
                                                  "rect panel1[4]", "color panel1[4]"})));
        ASSERT_EQ(out.size(), 2u);
        Tile t;
        ASSERT_NO_FATAL_FAILURE(tileOf(shot, out[0], out[1], t));
        const auto [x, y, w, h] = t.rect;
        const auto [r, g, b, a] = t.color;
        // The point sampled is a twentieth of the height below the tile's top edge: clear of the
        // letter, and outside a tile narrowed towards its middle. The centre would be covered in
        // both cases and could not tell them apart.
        const std::uint8_t* p = t.img.at(x + w / 2, y + h / 20);
        const bool whole =
            std::abs(p[0] - r) < 4 && std::abs(p[1] - g) < 4 && std::abs(p[2] - b) < 4;
        // Checks both ways: the tile must be whole with reduced motion and must not be whole
        // without it, so the test also fails if the flip disappears.
        EXPECT_EQ(whole, reduced);
    }
}

TEST(HighContrast, LettersReadAtSevenToOneAndMarksAtThreeInBothThemes) {
    using palette::Look;
    using palette::Scheme;
    using palette::Theme;
    for (const Theme theme : {Theme::Dark, Theme::Light})
        for (const Scheme scheme : {Scheme::Normal, Scheme::ColourBlind}) {
            // The third field turns high contrast on. It is left out in the last check of the
            // loop, where the same mark must then have no pattern.
            const Look look{theme, scheme, true};
            SCOPED_TRACE(static_cast<int>(theme) * 10 + static_cast<int>(scheme));
            EXPECT_GE(palette::contrast(palette::keyFace(theme), palette::keyLetter(theme)), 7);
            for (const Mark m : {Mark::Correct, Mark::Present, Mark::Absent}) {
                const Color face = palette::of(m, look);
                // The letter's colour is chosen for the face it sits on, so the ratio is measured
                // on the pair that is really drawn.
                const Color letter = palette::letterOn(face, palette::tileLetter());
                EXPECT_GE(palette::contrast(face, letter), 7) << static_cast<int>(m);
                // The pattern is drawn in the letter's colour.
                if (palette::patternOf(m, look) != palette::Pattern::None) {
                    EXPECT_GE(palette::contrast(face, letter), 3);
                }
            }
            // Yellow and grey are told apart by more than hue; without the look, by hue alone.
            EXPECT_EQ(palette::patternOf(Mark::Present, look), palette::Pattern::Dot);
            EXPECT_EQ(palette::patternOf(Mark::Absent, look), palette::Pattern::Stripe);
            EXPECT_EQ(palette::patternOf(Mark::Present, {theme, scheme}), palette::Pattern::None);
        }
}

TEST(HighContrast, TheSwitchPaintsTheMarksPatternsAndIsRead) {
    const std::string shot = ::testing::TempDir() + "kvelmo_a11y_high.png";
    // CRONE against CRANE: O (the third tile) is not in the word; R (the second) is placed.
    const Lines out =
        play("en", with({"call OpenMenu", "key Tab"},
                        with({"call HighContrast", "call CloseMenu", "wait 1"},
                             with(typed("CRONE"), {"wait 2", "screenshot " + shot, "rect panel1[2]",
                                                   "color panel1[2]", "store-int kvHighContrast",
                                                   "call OpenMenu", "wait 1", "describe"}))));
    // The first three lines are the tile's rectangle, its colour and the stored setting; the
    // description of the reopened menu follows them.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[2], "1");
    Tile t;
    ASSERT_NO_FATAL_FAILURE(tileOf(shot, out[0], out[1], t));
    const auto [x, y, w, h] = t.rect;
    const PixelImage& img = t.img;
    EXPECT_EQ(
        out[1],
        palette::of(Mark::Absent, {palette::Theme::Dark, palette::Scheme::Normal, true}).str());
    // The stripe along the bottom, light on the dark face.
    const int k = std::min(w, h);
    // Aims at the middle of the stripe, which ends a tenth of the side above the tile's bottom and
    // is at least 2 pixels thick. For a side of 100 the thickness is 700 / 200 = 3, so the row
    // read is 10 + 1 = 11 pixels above the bottom.
    const std::uint8_t* stripe = img.at(x + w / 2, y + h - k / 10 - std::max(2, k * 7 / 200) / 2);
    EXPECT_GT(stripe[0], 200);
    const auto switches = fieldsOf(out, "switch");
    const auto high = std::find_if(switches.begin(), switches.end(),
                                   [](const Lines& s) { return s[1] == "High contrast"; });
    ASSERT_NE(high, switches.end());
    // A switch tells its on or off state in field 3, unlike a letter key, whose mark is in field
    // 2.
    EXPECT_EQ((*high)[3], "pressed");
}

}  // namespace
}  // namespace kv::test
