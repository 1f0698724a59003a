// The menu screen: day label, countdown, win counts, statistics, creating and joining a
// challenge code, and the screen's shape at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Scripts/Menu.h"
#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/core/MemoryStore.h"
#include "platform/headless/Headless.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"
#include "tests/OnScreen.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

// The daily lists the way out to the daily screen needs, and the menu's own two lists.
std::string menuData(const std::string& name, const std::string& answers) {
    std::string dir = wordListDir(name, {"CRANE", "CRANE"}, {"SLATE"});
    std::ofstream(dir + "/code_answers.txt", std::ios::binary) << answers;
    // "lodka" in small letters: the decoded code is looked up in capitals, so it never matches.
    std::ofstream(dir + "/code_all.txt", std::ios::binary) << "KÁMEN ROBOT LEVNÝ lodka pesek";
    return dir;
}

// One word to draw, so a created code is known: KÁMEN is VŽXPY (Á pairs with Ž).
const std::string& oneWord() {
    static const std::string dir = menuData("menu-one", "KÁMEN");
    return dir;
}

Lines run(const Lines& setup, const Lines& queries, const std::string& store = "") {
    Lines c = {"clock 2024-02-14 10:00:00"};
    c.insert(c.end(), setup.begin(), setup.end());
    c.push_back("load 0");
    c.insert(c.end(), queries.begin(), queries.end());
    return driveFull(c, store, oneWord()).out;
}

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Menu, DayLabelWinCountsAndWakeLog) {
    struct Case {
        const char* clock;
        const char* language;
        const char* label;
        const char* end;
        const char* logLine;  // "" for a language the menu names nothing for
    } cases[] = {
        {"2024-02-14 10:00:00", "en", "SLOVO: 45.", "2024-02-15 00:00:00",
         "This system is in English. "},
        {"2024-12-31 23:00:00", "cs", "SLOVO: 366.", "2025-01-01 00:00:00",
         "This system is in Czech. "},
        {"2023-03-01 08:00:00", "de", "SLOVO: 60.", "2023-03-02 00:00:00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        auto out =
            run({std::string("clock ") + c.clock, std::string("device-language ") + c.language},
                {"text text", "field end", "log"});
        ASSERT_GE(out.size(), 3u);
        EXPECT_EQ(out[0], c.label);
        EXPECT_EQ(out[1], c.end);
        Lines log(out.begin() + 2, out.end());
        EXPECT_EQ(has(log, "This system is in English. ") || has(log, "This system is in Czech. "),
                  *c.logLine != 0);
        if (*c.logLine) {
            EXPECT_TRUE(has(log, c.logLine));
        }
    }
    // The counts as stored; a hand-edited negative one shows as none.
    EXPECT_EQ(run({"set-int score1 3", "set-int score2 -5", "set-int score6 2147483647"},
                  {"text text1", "text text2", "text text3", "text text6"}),
              (Lines{"3", "0", "0", "2147483647"}));
}

TEST(Menu, CountdownPartsAndMidnight) {
    struct Case {
        const char* clock;
        const char* shown;
    } cases[] = {
        {"2024-02-14 16:54:51", "07:05:08"},  // each part below ten gets its zero
        {"2024-02-14 00:00:00", "23:59:59"},
        {"2024-02-14 23:59:59", "00:00:00"},  // the last second before midnight
        {"2024-12-31 23:59:59", "00:00:00"},  // the year's last day runs to its midnight too
    };
    for (const auto& c : cases)
        EXPECT_EQ(run({std::string("clock ") + c.clock}, {"wait 0.5", "text timerText"}),
                  Lines{c.shown})
            << c.clock;

    // Frame by frame across midnight: it holds at zero, then starts again from a whole day,
    // and never shows a negative part.
    Lines q;
    for (int i = 0; i < 90; ++i)
        q.insert(q.end(), {"wait 0.0166667", "text timerText"});
    q.push_back("field timer");
    auto out = run({"clock 2024-02-29 23:59:59"}, q);
    ASSERT_EQ(out.size(), 91u);
    EXPECT_EQ(out.front(), "00:00:00");
    EXPECT_EQ(out[89], "23:59:59");
    auto turn = std::find(out.begin(), out.begin() + 90, "23:59:59");
    EXPECT_TRUE(std::all_of(out.begin(), turn, [](auto& s) { return s == "00:00:00"; }));
    EXPECT_TRUE(std::all_of(turn, out.begin() + 90, [](auto& s) { return s == "23:59:59"; }));
    double timer = std::stod(out.back());
    EXPECT_GT(timer, 86399 - 1);
    EXPECT_LT(timer, 86400);
}

TEST(Menu, CreatedCodeIsSharedAndJoinsOnAnotherPhone) {
    auto a = run(
        {}, {"call CreateWordle", "store-text shareCode", "store-text shareCodeCrypted",
             "text word2[0]", "text word2[1]", "text word2[2]", "text word2[3]", "text word2[4]",
             "shown panelCreate", "shown panelMenu", "call ShareCode", "shared", "triggers"});
    ASSERT_GE(a.size(), 11u);
    EXPECT_EQ(Lines(a.begin(), a.begin() + 11), (Lines{"KÁMEN", "VŽXPY", "V", "Ž", "X", "P", "Y",
                                                       "1", "0", "VŽXPY", "panel2[0] NewLetter"}));
    EXPECT_TRUE(has(a, "panel2[4] NewLetter"));

    // Another phone: a store of its own, the code typed on the keys.
    auto b = run(
        {}, {"call JoinGame", "shown panelCode", "type VŽXPY", "interactable buttonEnter", "log",
             "press Enter", "log", "store-text shareCode", "store-text shareCodeCrypted"});
    ASSERT_GE(b.size(), 5u);
    EXPECT_EQ(b[0], "1");
    EXPECT_EQ(b[1], "1");
    EXPECT_TRUE(has(b, "VŽXPY"));  // the code so far, logged at each letter
    EXPECT_TRUE(has(b, "Je ve slovníku "));
    EXPECT_EQ(Lines(b.end() - 2, b.end()), (Lines{"KÁMEN", "VŽXPY"}));
}

TEST(Menu, RefusedCodesStayTypedWithEnterEnabled) {
    struct Case {
        const char* code;
        const char* why;
    } cases[] = {
        {"AAAAA", "decodes to PPPPP, no word"},
        {"WZOVL", "decodes to LODKA; the dictionary has it in small letters only"},
        {"ĎĎĎĎĎ", "an unpaired accented capital does not come back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto out = run({}, {"call JoinGame", std::string("type ") + c.code, "log", "press Enter",
                            "log", "shown panelCode", "interactable buttonEnter", "field code",
                            "store-text shareCode", "store-text shareCodeCrypted"});
        ASSERT_GE(out.size(), 7u);
        Lines tail(out.end() - 7, out.end());
        EXPECT_EQ(tail, (Lines{"Není ve slovníku", "end", "1", "1", c.code, "absent", "absent"}));
    }
}

TEST(Menu, BackspaceSixthLetterAndShortEnter) {
    auto out = run({}, {"call JoinGame",
                        "type ABCD",
                        "press Enter",  // four letters: nothing
                        "interactable buttonEnter",
                        "type E",
                        "interactable buttonEnter",
                        "log",
                        "press F",  // a sixth letter is ignored
                        "log",
                        "field code",
                        "text word1[4]",
                        "interactable buttonEnter",
                        "triggers",
                        "press Backspace",
                        "field code",
                        "text word1[4]",
                        "text word1[3]",
                        "interactable buttonEnter",
                        "triggers",
                        "type ⌫",  // not a key: no such button
                        "press Backspace",
                        "press Backspace",
                        "press Backspace",
                        "press Backspace",
                        "press Backspace",  // on an empty code: nothing
                        "field code",
                        "triggers"});
    Lines expected = {"0",    "1",     "This system is in English. ",
                      "A",    "AB",    "ABC",
                      "ABCD", "ABCDE", "end",
                      "end",  "ABCDE", "E",
                      "1"};
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(Lines(out.begin(), out.begin() + static_cast<long>(expected.size())), expected);
    auto rest = Lines(out.begin() + static_cast<long>(expected.size()), out.end());
    // The triggers of the typing, then of the one erase.
    auto erase = std::find(rest.begin(), rest.end(), "end");
    ASSERT_NE(erase, rest.end());
    EXPECT_EQ(std::count(rest.begin(), erase, "panel[0] NewLetter"), 1);
    EXPECT_EQ(std::count(rest.begin(), erase, "panel[4] NewLetter"), 1);
    Lines afterErase(erase + 1, rest.end());
    ASSERT_GE(afterErase.size(), 7u);
    EXPECT_EQ(Lines(afterErase.begin(), afterErase.begin() + 6),
              (Lines{"ABCD", "", "D", "0", "panel[4] EraseLetter", "end"}));
    EXPECT_EQ(afterErase[6], "error: no shown button ⌫");
    Lines last(afterErase.end() - 6, afterErase.end());
    EXPECT_EQ(last.front(), "");  // code empty
    EXPECT_EQ(std::count(last.begin(), last.end(), "panel[0] EraseLetter"), 1);
    EXPECT_EQ(last.back(), "end");
}

// The menu in-process, with draws the test chooses.
struct ScriptedRandom : Random {
    std::vector<int> draws;
    std::size_t next = 0;
    int range(int lo, int) override { return next < draws.size() ? draws[next++] : lo; }
};

struct MenuGame {
    double elapsed = 0;
    MemoryStore store;
    VirtualClock clock{elapsed};
    HeadlessDevice device;
    FileResources resources;
    BufferLog log;
    ScriptedRandom random;
    RecordingShare share;
    App app;

    explicit MenuGame(const std::string& dataDir, int w = 1080, int h = 1920)
        : resources(dataDir),
          app({store, clock, device, resources, log, random, share, share},
              KVELMO_SOURCE_DIR "/layouts") {
        clock.set({2024, 2, 14, 10, 0, 0});
        device.setSize(w, h);
        app.start(0);
        app.frame(1.0 / 60.0);
    }
    Menu& menu() { return *dynamic_cast<Menu*>(app.controller()); }
    std::string text(const std::string& field) {
        Object* o = menu().boundObject(field);
        Text* t = o ? o->firstText() : nullptr;
        return t ? t->value : "(none)";
    }
    std::string tiles() {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += text("word2[" + std::to_string(i) + "]") + (i < 4 ? " " : "");
        return s;
    }
};

TEST(Menu, RerollReplacesBothKeysAndTilesShowCapitals) {
    MenuGame g(menuData("menu-three", "KÁMEN ROBOT pesek"));
    g.random.draws = {0, 1, 2, 7, -1};
    Menu& m = g.menu();
    struct Step {
        const char* word;
        const char* code;
        const char* tiles;
    } steps[] = {
        {"KÁMEN", "VŽXPY", "V Ž X P Y"},
        {"ROBOT", "CZMZE", "C Z M Z E"},
        // Not in capitals: the tiles show capitals, the share sheet the code as made.
        {"pesek", "aVdV\\", "A V D V \\"},
        // A draw outside the list's range takes its first word rather than reading past it.
        {"KÁMEN", "VŽXPY", "V Ž X P Y"},
        {"KÁMEN", "VŽXPY", "V Ž X P Y"},
    };
    bool first = true;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.word);
        g.app.call(first ? "CreateWordle" : "Reroll");
        first = false;
        EXPECT_EQ(g.store.getText("shareCode", ""), s.word);
        EXPECT_EQ(g.store.getText("shareCodeCrypted", ""), s.code);
        EXPECT_EQ(g.tiles(), s.tiles);
        g.app.call("ShareCode");
        EXPECT_EQ(g.share.shared, s.code);
        auto log = g.log.take();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{s.word, s.code}));
        EXPECT_EQ(m.code, "");
    }
}

TEST(Menu, EmptyAnswerListDrawsNothing) {
    MenuGame g(menuData("menu-empty", ""));
    g.store.setText("shareCode", "OLDER");
    g.app.call("CreateWordle");
    EXPECT_EQ(g.store.getText("shareCode", ""), "OLDER");
    EXPECT_EQ(g.tiles(), "    ");
    EXPECT_TRUE(g.menu().boundObject("panelCreate")->activeSelf());
}

TEST(Menu, OnlyTheCodePanelsKeysMakeACode) {
    MenuGame g(oneWord());
    Menu& m = g.menu();
    g.app.call("JoinGame");
    for (const char* hostile : {"x", "AB", "", "Ω", "\xff", "enter", "backspace", " ", "Ä"})
        m.Keyboard(hostile);
    EXPECT_EQ(m.code, "");
    for (const char* key : {"Ď", "Ů", "Q", "Ó", "Ň"})
        m.Keyboard(key);
    EXPECT_EQ(m.code, "ĎŮQÓŇ");
    m.Keyboard("Enter");
    EXPECT_FALSE(g.store.has("shareCode"));
}

TEST(Menu, StatisticsPanelFigures) {
    const Lines figures = {"text played",    "text winPercent", "text currentStreak",
                           "text MaxStreak", "shown statPanel", "shown panelpanel"};
    struct Case {
        const char* what;
        Lines store;
        Lines shown;
    } cases[] = {
        {"fresh install", {}, {"0", "0", "0", "0", "1", "1"}},
        {"2 of 3 won",
         {"set-float playedGames 3", "set-float winGames 2", "set-int maxScore 1",
          "set-int maxStreak 2"},
         {"3", "67", "1", "2", "1", "1"}},
        {"hand-edited",
         {"set-float playedGames nan", "set-float winGames 5", "set-int maxScore -3",
          "set-int maxStreak 7"},
         {"0", "0", "0", "7", "1", "1"}},
        {"more won than played, past a float's count",
         {"set-float playedGames 1e30", "set-float winGames inf"},
         {"16777216", "100", "0", "0", "1", "1"}},
    };
    for (const auto& c : cases) {
        Lines q = {"call OpenStats"};
        q.insert(q.end(), figures.begin(), figures.end());
        EXPECT_EQ(run(c.store, q), c.shown) << c.what;
    }
    // The percentage keeps its value when nothing counts as played; the six counts are the
    // ones read at the start, and closing hides the panel and its backdrop.
    EXPECT_EQ(run({"set-float playedGames 8", "set-float winGames 1", "set-int score2 1"},
                  {"set-int score2 9", "call OpenStats", "text winPercent", "field prumer",
                   "set-float playedGames 0", "call CloseStats", "call OpenStats",
                   "text winPercent", "text played", "text text2", "call CloseStats",
                   "shown statPanel", "shown panelpanel"}),
              (Lines{"13", "12.5", "13", "0", "1", "0", "0"}));
}

TEST(Menu, PanelsAndTheWaysOut) {
    const Lines panels = {"shown panelMenu", "shown panelCreate", "shown panelCode"};
    Lines q = panels;
    for (const char* op : {"CreateWordle", "GoBack", "JoinGame", "GoBack"}) {
        q.push_back(std::string("call ") + op);
        q.insert(q.end(), panels.begin(), panels.end());
    }
    q.insert(q.end(), {"press HelpButton", "shown helpPanel", "shown panelpanel", "call CloseHelp",
                       "shown helpPanel", "shown panelpanel", "press Play", "field slovo"});
    EXPECT_EQ(run({}, q), (Lines{"1", "0", "0", "0", "1", "0", "1", "0", "0", "0",
                                 "0", "1", "1", "0", "0", "1", "1", "0", "0", "775"}));
    EXPECT_EQ(run({}, {"call DailyWordle", "field slovo"}), Lines{"775"});
    // Rejoining starts a fresh code with enter off again.
    EXPECT_EQ(run({}, {"call JoinGame", "type ABCDE", "call GoBack", "call JoinGame", "field code",
                       "text word1[0]", "interactable buttonEnter"}),
              (Lines{"", "", "0"}));
}

// ---- the screen's shape ----

struct Size {
    int w, h;
};

bool overlap(const Rect& a, const Rect& b) {
    // A shared edge is not an overlap; rounding may leave half a pixel.
    return a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w && a.y + 0.5f < b.y + b.h &&
           b.y + 0.5f < a.y + a.h;
}

TEST(MenuShape, EverythingFitsWithoutOverlapAtEverySize) {
    const Size sizes[] = {{320, 480},   {480, 900},   {720, 1280}, {1080, 2400}, {1440, 3200},
                          {1536, 2048}, {2400, 1080}, {1000, 600}, {3200, 1440}, {1280, 800},
                          {800, 1280},  {915, 412},   {1920, 1080}};
    // Each state of the screen, reached from the main panel.
    const std::vector<std::vector<const char*>> states = {
        {}, {"CreateWordle"}, {"JoinGame"}, {"OpenStats"}, {"OpenHelp"}};
    for (Size s : sizes) {
        for (const auto& ops : states) {
            MenuGame g(KVELMO_SOURCE_DIR "/data", s.w, s.h);
            for (const char* op : ops)
                g.app.call(op);
            g.app.layout();
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " +
                         (ops.empty() ? "main" : ops[0]));
            const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
            std::vector<const Object*> seen;  // what the player reads or taps
            float left = w, right = 0;
            test::expectShownOnScreen(*g.app.screen(), w, h);
            g.app.screen()->forEach([&](Object& o) {
                if (!o.activeInHierarchy()) return;
                const Rect& r = o.world;
                bool tile = o.animator && o.animator->animations.count("NewLetter");
                if (o.button || tile || (o.text && !o.text->value.empty())) seen.push_back(&o);
                if (o.button) {
                    left = std::min(left, r.x);
                    right = std::max(right, r.x + r.w);
                }
                if (o.script<Behaviour>() && o.button && s.w == 1080 && s.h == 2400) {
                    EXPECT_GE(r.h, 120) << o.name;  // 48 dp at 2.5 px per dp
                }
            });
            // A panel over the screen covers what lies below: only the base states are
            // checked for overlaps.
            if (ops.empty() || ops[0] == std::string("CreateWordle") ||
                ops[0] == std::string("JoinGame")) {
                auto inside = [](const Object* a, const Object* b) {
                    for (const Object* p = b; p; p = p->parent)
                        if (p == a) return true;
                    return false;
                };
                for (std::size_t i = 0; i < seen.size(); ++i)
                    for (std::size_t j = i + 1; j < seen.size(); ++j)
                        if (!inside(seen[i], seen[j]) && !inside(seen[j], seen[i])) {
                            EXPECT_FALSE(overlap(seen[i]->world, seen[j]->world))
                                << seen[i]->name << " and " << seen[j]->name;
                        }
                // A phone's column on wide screens, up to where the game area is 1.6 times as
                // wide as tall: from there the header and the panels' keys stand side by side.
                const float area = h - 60 * std::min(w, h) / 600;
                if (w < 1.6f * area) {
                    EXPECT_LE(right - left, h * 2 / 3 + 1);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kv::test
