// The archive calendar: the grid of every day since 1 January 2022 and tomorrow's locked cell,
// its year pages, the look of a day by its saved state, choosing a day, and the day arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/Spawner.h"
#include "app/Rig.h"
#include "platform/desktop/Png.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// A returning English player on `date`, with the calendar open and built.
Lines opened(const std::string& date, const Lines& before = {}) {
    // Everything in `before` is stored ahead of "load 1", so the game starts with those settings
    // and saved days already in place. Values meant to change during play belong in the queries
    // instead.
    Lines c = {"clock " + date, "set-int firstStart 1"};
    c.insert(c.end(), before.begin(), before.end());
    // The grid is made in steps of 20 cells, so the calendar gets three seconds to finish before
    // the first query. For 2025-01-01 that is 1098 cells, or 55 steps.
    c.insert(c.end(), {"load 1", "wait 0.5", "call OpenCalendar", "wait 3"});
    return c;
}

// What the queries print, one line each (a list query's lines are not counted).
Lines run(Lines commands, const Lines& queries, const std::string& dataDir = "") {
    // Counts the lines the queries should print, one for each command not in the silent list.
    // Setup commands are not counted, so anything they print also shows up as a mismatch.
    std::size_t printing = 0;
    bool lists = false;
    for (const auto& q : queries) {
        const std::string cmd = q.substr(0, q.find(' '));
        // "triggers" and "log" print a varying number of lines, so one of them anywhere in the
        // queries turns the count check off. Such callers have to check the size themselves before
        // they index the result.
        lists = lists || cmd == "triggers" || cmd == "log";
        // Commands expected to print nothing when they succeed. A press that is refused prints a
        // message, and that extra line makes the count fail, so a missed button is noticed even
        // when no later query would reveal it. A new command that prints nothing has to be added
        // here.
        const char* const silent[] = {"press",     "wait",  "call", "set-int",    "set-text",
                                      "set-float", "clock", "load", "screen-size"};
        // Adds 1 when the command is not found among the silent ones, otherwise 0.
        printing += std::find(std::begin(silent), std::end(silent), cmd) == std::end(silent);
    }
    commands.insert(commands.end(), queries.begin(), queries.end());
    auto r = dataDir.empty() ? test::driveFull(commands) : test::driveFull(commands, "", dataDir);
    if (!lists) {
        // On a mismatch the message shows the first printed line, or the error text when nothing
        // was printed. The failure does not stop the test, so callers that index the result use
        // their own ASSERT on its size.
        EXPECT_EQ(r.out.size(), printing) << (r.out.empty() ? r.err : r.out.front());
    }
    return r.out;
}

// Answers we know: day N's word is kDaily[N], and the list goes round past its end.
const std::vector<std::string> kDaily = {"",      "CRANE", "SLATE", "PLUMB", "GRIND", "TOAST",
                                         "WHEEL", "BRICK", "MOUSE", "FLAME", "SHORE", "CHALK"};
// Neither word is a daily answer, so a saved row holding one of them is a wrong guess on whichever
// day it is stored.
const std::vector<std::string> kGuesses = {"ADIEU", "STORY"};

// The tests pass different names, which keeps their word lists apart. Runs that don't pass such a
// folder use the default data, so they should not depend on what a day's word is.
std::string words(const std::string& name) {
    return test::wordListDir(name, kDaily, kGuesses);
}

// 1 January 2025 is day 365 + 365 + 366 + 1 = 1097, so 1098 cells exist with tomorrow's, and the
// 2025 page shows just two of them. Cell 790 checks the leap day: 730 + 31 + 29 = 790, which is
// 29.2.2024.
TEST(CalendarGrid, NewYearsDayHasEveryDayAndTomorrowsLockedCell) {
    auto out = run(opened("2025-01-01 10:00:00"), {"cells",
                                                   "field Spawner.slovo2",
                                                   "field Spawner.ano",
                                                   "field Spawner.rok",
                                                   "text Spawner.calYear",
                                                   "text cell[1]",
                                                   "text cell[1].Date",
                                                   "text cell[365].Date",
                                                   "text cell[366].Date",
                                                   "text cell[790].Date",
                                                   "text cell[1097].Date",
                                                   "shown cell[1097]",
                                                   "interactable cell[1097]",
                                                   "field cas",
                                                   "text cell[last]",
                                                   "text cell[last].Date",
                                                   "shown cell[last]",
                                                   "interactable cell[last]",
                                                   "shown cell[last].Clock",
                                                   "shown cell[1097].Clock",
                                                   "shown Spawner.prev",
                                                   "shown Spawner.next",
                                                   "rect Spawner.slider",
                                                   "wait 2",
                                                   "field cas",
                                                   "text cell[last]"});
    // 27 queries less the silent wait would be easy to miscount by hand, so the size is asserted
    // before entries up to out[24] are read.
    ASSERT_EQ(out.size(), 25u);
    // Expected answers in query order, up to the next-page button. The countdown depends on how
    // long the run took, so its text is taken from out[13] itself; the entry after it then
    // requires tomorrow's cell to show that same text.
    const Lines want = {"1098 2",   "1098",       "1",        "2025",      "2025",     "1",
                        "1.1.2022", "31.12.2022", "1.1.2023", "29.2.2024", "1.1.2025", "1",
                        "1",        out[13],      out[13],    "",          "1",        "0",
                        "1",        "0",          "1",        "0"};
    // The second bound keeps the loop inside both lists, and the index in the message tells which
    // query differed.
    for (std::size_t i = 0; i < want.size() && i < out.size(); ++i)
        EXPECT_EQ(out[i], want[i]) << "query " << i;
    EXPECT_EQ(out[13].size(), 8u) << out[13];  // HH:MM:SS
    // The progress bar is gone once the grid is built.
    EXPECT_EQ(out[22].substr(out[22].rfind(',')), ",0") << out[22];
    // Tomorrow's cell counts down with the day label.
    EXPECT_EQ(out[24], out[23]);
    // Two seconds passed between the readings, so equal texts here would mean a countdown that
    // stands still.
    EXPECT_NE(out[24], out[13]);
}

// 31 December 2024 is day 1096. The page shows the 366 days from cell 731 on plus tomorrow's
// locked cell, 367 in all, although tomorrow already belongs to 2025. Cell 730 is the last day of
// 2023 and stays hidden.
TEST(CalendarGrid, LastDayOfALeapYearShowsTheWholeYearAndTomorrow) {
    auto out = run(opened("2024-12-31 10:00:00"),
                   {"cells", "field Spawner.slovo2", "text cell[1096].Date", "text cell[1096]",
                    "shown cell[731]", "shown cell[730]", "interactable cell[1097]"});
    EXPECT_EQ(out, (Lines{"1097 367", "1097", "31.12.2024", "1096", "1", "0", "0"}));
}

// 1 March 2025 is day 1096 + 60 = 1156, so 1157 cells exist and 61 are shown: 60 days and
// tomorrow. Turning the page changes which cells are shown and never how many exist.
TEST(CalendarGrid, YearPagesShowExactlyTheirDays) {
    // 2025 to 2024 by the button, as a finger would, and back by name.
    auto out = run(opened("2025-03-01 10:00:00"), {"cells",
                                                   "press Spawner.prev",
                                                   "field Spawner.rok",
                                                   "text Spawner.calYear",
                                                   "shown Spawner.loadingScreen",
                                                   "cells",
                                                   "wait 0.1",
                                                   "shown Spawner.loadingScreen",
                                                   "cells",
                                                   "shown cell[730]",
                                                   "shown cell[731]",
                                                   "shown cell[1096]",
                                                   "shown cell[1097]",
                                                   "shown Spawner.next",
                                                   "shown Spawner.prev",
                                                   "call Spawner.NextWords",
                                                   "wait 0.1",
                                                   "field Spawner.rok",
                                                   "cells",
                                                   "shown cell[1096]",
                                                   "shown cell[1097]",
                                                   "shown Spawner.next"});
    // Right after the press the year has changed and the loading screen is up, but the old 61
    // cells are still shown; the switch to 366 comes within the next 0.1 seconds. Tomorrow's cell
    // is not counted on the 2024 page, and returning to 2025 brings back 61.
    EXPECT_EQ(out, (Lines{"1157 61", "2024", "2024", "1", "1157 61", "0", "1157 366", "0", "1", "1",
                          "0", "1", "1", "2025", "1157 61", "0", "1", "0"}));
}

// The buttons are hidden at either end, so the paging methods are called by name to check that
// they hold the limits on their own. 15 June 2022 is day 166, which gives 167 cells, and the year
// stays 2022 in both directions.
TEST(CalendarGrid, TheFirstYearHasNoPreviousPage) {
    auto out = run(
        opened("2022-06-15 10:00:00"),
        {"shown Spawner.prev", "cells", "call Spawner.PrevWords", "wait 0.1", "field Spawner.rok",
         "cells", "call Spawner.NextWords", "wait 0.1", "field Spawner.rok"});
    EXPECT_EQ(out, (Lines{"0", "167 167", "2022", "167 167", "2022"}));

    // Paging back from 2024 hides the button on reaching 2022.
    out = run(opened("2024-02-01 10:00:00"),
              {"call Spawner.PrevWords", "wait 0.1", "shown Spawner.prev", "call Spawner.PrevWords",
               "wait 0.1", "shown Spawner.prev", "cells", "text cell[1].Date", "shown cell[1]",
               "shown cell[365]", "shown cell[366]"});
    // 1 February 2024 is day 762, hence 763 cells. The first call reaches 2023, where the button
    // is still shown; the second reaches 2022, whose 365 days end at cell 365.
    EXPECT_EQ(out, (Lines{"1", "0", "763 365", "1.1.2022", "1", "1", "0"}));
}

TEST(CalendarGrid, YearsPast2028HaveTheirDaysAndPages) {
    // 1 March 2030 is day 2922 + 60; 2029 starts on day 2558.
    auto out = run(opened("2030-03-01 10:00:00"),
                   {"cells", "text cell[2982].Date", "call Spawner.PrevWords", "wait 0.1", "cells",
                    "text cell[2558].Date", "shown cell[2558]", "shown cell[2922]",
                    "shown cell[2923]", "shown cell[2557]"});
    // Eight years from 2022 with two leap days make 2922 days, so 1 March 2030 is day 2982 and
    // tomorrow brings the count to 2983. The 2029 page runs from cell 2558 to cell 2922, and both
    // neighbours are hidden.
    EXPECT_EQ(out, (Lines{"2983 61", "1.3.2030", "2983 365", "1.1.2029", "1", "1", "0", "0"}));
}

// With no days to show, the build still reports itself finished, paging is harmless and no cell
// exists. Asking for the last cell therefore prints an error, which counts as that query's one
// line. Opening the statistics at the end shows that the panels still respond.
TEST(CalendarGrid, AClockBeforeTheFirstDayOrFarAheadShowsAnEmptyCalendar) {
    for (const char* date : {"2021-06-01 10:00:00", "9999-12-31 23:00:00"}) {
        SCOPED_TRACE(date);
        auto out =
            run(opened(date), {"cells", "field Spawner.ano", "shown Calendar", "shown Spawner.prev",
                               "call Spawner.PrevWords", "call Spawner.NextWords", "wait 0.1",
                               "cells", "text cell[last]", "call OpenStats", "shown Calendar"});
        EXPECT_EQ(out, (Lines{"0 0", "1", "1", "0", "0 0", "error: no field cell[last]", "0"}));
    }
}

// The calendar is closed after 0.1 seconds, far short of the steps 1098 cells need. The grid is
// complete three seconds later all the same, and the second opening finds it at full size, with
// the loss stored for day 1097 already in its colour.
TEST(CalendarGrid, ClosedDuringItsBuildTheGridFinishesUnseen) {
    auto out =
        run({"clock 2025-01-01 10:00:00", "set-int firstStart 1", "set-int en_wordd1097 2",
             "load 1", "wait 0.5", "call OpenCalendar", "wait 0.1", "call CloseCalendar", "wait 3"},
            {"cells", "field Spawner.ano", "call OpenCalendar", "wait 0.1", "cells",
             "color cell[1097].im", "shown Spawner.prev"});
    EXPECT_EQ(out, (Lines{"1098 2", "1", "1098 2", "225,75,65,255", "1"}));
}

// Frame by frame, in-process: the build makes 20 cells a step behind the progress bar and
// keeps the scroll view still until the last one.
TEST(CalendarGrid, BuildsInBatchesOfTwentyBehindTheProgressBar) {
    Rig rig;
    rig.clock.set({2022, 3, 1, 10, 0, 0});  // day 60: 61 cells, three full batches and one
    rig.app.start(1);
    rig.frames(30);
    rig.app.call("OpenCalendar");
    // The grid's script appears only after the calendar opens, so each frame searches the screen
    // until it is found and then keeps the pointer.
    Spawner* grid = nullptr;
    std::vector<std::size_t> made;
    // The limit of 60 frames keeps a build that never finishes from hanging the test; the
    // assertion after the loop then fails.
    for (int f = 0; f < 60 && !(grid && grid->ano); ++f) {
        rig.frames(1);
        if (!grid)
            rig.app.screen()->forEach([&](Object& o) {
                if (!grid) grid = o.script<Spawner>();
            });
        // Until the script has started, its slider and scroll view are not looked at.
        if (!grid || !grid->started) continue;
        const std::size_t n = grid->object->children.size();
        // Notes the number of cells only when it changes, so a frame that adds nothing leaves no
        // duplicate and the list records the batches themselves.
        if (made.empty() || made.back() != n) made.push_back(n);
        // On the finishing frame the bar is already gone and scrolling is on again, so the checks
        // below, which hold during the build, must be skipped.
        if (grid->ano) break;
        ASSERT_TRUE(grid->slider && grid->rect);
        // The bar's value is the number of cells made so far, not a fraction; its maximum, checked
        // after the loop, is the full 61.
        EXPECT_FLOAT_EQ(grid->slider->value, static_cast<float>(n));
        EXPECT_EQ(grid->sliderObj->scale.x, 1.0f);
        EXPECT_FALSE(grid->rect->enabled);
    }
    ASSERT_TRUE(grid && grid->ano);
    // The leading 0 is the started grid before its first batch. Three batches of 20 reach 60, and
    // the last step makes the one cell left over.
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 20, 40, 60, 61}));
    EXPECT_FLOAT_EQ(grid->slider->max, 61.0f);
    EXPECT_EQ(grid->sliderObj->scale.x, 0.0f);
    EXPECT_TRUE(grid->rect->enabled);
}

// One saved state of day 4 and the look expected of its cell. `result` is stored as the day's
// outcome: 1 won, 2 lost, 0 none yet. `row` stores a first guess, which is what sets a day in
// progress apart from one not played. `word` says whether the cell reveals the answer.
struct LookCase {
    const char* what;
    int b, result;
    bool row;
    std::string im, im2;
    bool word;
};

// Each case runs in both themes with the same expected colours, since a played day keeps its
// colours whatever the theme. Day 5 is left untouched in every run as the contrast: its look does
// depend on the theme, and it shows no word.
TEST(CalendarCell, ColoursByTheDaysStateUnderBothPalettesAndThemes) {
    const LookCase cases[] = {
        {"won", 0, 1, true, "43,140,87,255", "33,110,67,255", true},
        {"won, contrast", 1, 1, true, "234,125,56,255", "185,95,40,255", true},
        {"lost", 0, 2, true, "225,75,65,255", "166,50,41,255", true},
        {"lost, contrast", 1, 2, true, "225,75,65,255", "166,50,41,255", true},
        {"in progress", 0, 0, true, "234,197,35,255", "180,150,23,255", false},
        {"in progress, contrast", 1, 0, true, "146,189,250,255", "100,135,180,255", false},
    };
    const std::string dir = words("look");
    for (int dark : {0, 1}) {
        const std::string notPlayed = dark ? "58,58,58,255" : "226,230,236,255";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dark ? ", dark" : ", light"));
            Lines before = {"set-int dark " + std::to_string(dark),
                            "set-int b " + std::to_string(c.b),
                            "set-int en_wordd4 " + std::to_string(c.result)};
            // Guesses are stored as en_word, then the row, then the day: en_word14 is row 1 of day
            // 4, and en_word110 is row 1 of day 10. The outcome of day 4 is kept apart, in
            // en_wordd4.
            if (c.row) before.push_back("set-text en_word14 STORY");
            auto out = run(opened("2022-01-10 10:00:00", before),
                           {"color cell[4].im", "color cell[4].im2", "text cell[4].textslovo",
                            "color cell[5].im", "text cell[5].textslovo"},
                           dir);
            EXPECT_EQ(out, (Lines{c.im, c.im2, c.word ? "GRIND" : "", notPlayed, ""}));
        }
    }
}

TEST(CalendarCell, ReopeningShowsTheLookOfTheNewPalette) {
    // The palette is changed while the calendar is closed, so the cell made under the old one has
    // to be coloured again on opening. The won day goes from green to orange within 0.1 seconds.
    auto out = run(opened("2022-01-10 10:00:00", {"set-int en_wordd4 1"}),
                   {"color cell[4].im", "call CloseCalendar", "wait 0.1", "set-int b 1",
                    "call OpenCalendar", "wait 0.1", "color cell[4].im"},
                   words("reopen"));
    EXPECT_EQ(out, (Lines{"43,140,87,255", "234,125,56,255"}));
}

// The cells follow a theme switched after they were made: by the menu (which closes the
// calendar) and while the calendar is open. A day not played takes the new theme's look, a
// day played keeps its state's colours, and hidden pages follow too.
TEST(CalendarCell, CellsFollowTheThemeWhenItChanges) {
    struct Case {
        const char* what;
        // Commands that take the theme from light to dark. The menu route has to open the calendar
        // again, because opening the menu closed it.
        Lines switchTheme;
    } cases[] = {
        {"from the menu",
         {"call OpenMenu", "call DarkMode", "call CloseMenu", "call OpenCalendar"}},
        {"while open", {"set-int dark 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Colours before the switch, so that the test proves a change and not just the dark look.
        Lines q = {"color cell[5].im", "color cell[4].im", "color cell[1].Month"};
        q.insert(q.end(), c.switchTheme.begin(), c.switchTheme.end());
        q.insert(q.end(),
                 {"wait 0.2", "color cell[5].im", "color cell[5].im2", "color cell[5].text",
                  "color cell[4].im", "color cell[4].textslovo", "color cell[last].Clock",
                  "color Spawner.closeIcon", "color cell[1].Month"});
        // The theme is stored as light explicitly, since DarkMode is expected to lead to dark from
        // here. Day 4 is saved as won to give a cell that must not change.
        auto out = run(opened("2022-01-10 10:00:00", {"set-int dark 0", "set-int en_wordd4 1"}), q,
                       words("theme"));
        // The first three colours are from before the switch. After it the unplayed day 5 and the
        // month heading have changed, while day 4 is still 43,140,87.
        EXPECT_EQ(out, (Lines{"226,230,236,255", "43,140,87,255", "30,30,30,255", "58,58,58,255",
                              "46,46,46,255", "255,255,255,255", "43,140,87,255", "255,255,255,255",
                              "0,0,0,60", "255,255,255,255", "255,255,255,255"}));
    }
}

// A page opens with today's week in view, a past year's page with its last week, however far
// the player had scrolled; the weeks run from Monday under headings in the player's language.
TEST(CalendarGrid, PagesOpenAtTheirLastWeekUnderMonthHeadings) {
    // Cell 1089 is today, 24 December 2024 (730 + 359). Cell 730 is the last day of 2023, and cell
    // 1066 is 1 December 2024. The same four rectangles are read on both pages, giving results 0
    // to 3 and 4 to 7; result 8 is today's cell after paging back.
    const Lines inView = {"rect Spawner.rect", "rect cell[1089]", "rect cell[730]",
                          "rect cell[1066]"};
    Lines q = inView;
    q.insert(q.end(), {"call Spawner.PrevWords", "wait 0.5"});
    q.insert(q.end(), inView.begin(), inView.end());
    q.insert(q.end(), {"call Spawner.NextWords", "wait 0.5", "rect cell[1089]"});
    q.insert(q.end(), {"text Spawner.weekdays[0]", "text Spawner.weekdays[6]",
                       "text cell[1066].Month", "text cell[731].Month", "text cell[1066].Date"});
    for (bool czech : {true, false}) {
        SCOPED_TRACE(czech ? "Czech" : "English");
        Lines before = {"screen-size 1080 2400"};
        if (czech) before.insert(before.end(), {"set-text jazyk cz", "set-int opravaUkryt 1"});
        auto out = run(opened("2024-12-24 10:00:00", before), q);
        ASSERT_EQ(out.size(), 14u);
        // Reads the printed "x,y,w,h" of one result into four numbers, so box(i)[1] is the top and
        // box(i)[3] the height.
        auto box = [&](std::size_t i) {
            std::array<long, 4> b{};
            char sep = 0;
            std::istringstream in(out[i]);
            in >> b[0] >> sep >> b[1] >> sep >> b[2] >> sep >> b[3];
            return b;
        };
        // Compares vertical extents only: the cell's top must not lie above the view's, nor its
        // bottom below. A cell cut off at either edge counts as out of view.
        auto within = [&](std::size_t view, std::size_t cell) {
            auto v = box(view), c = box(cell);
            return c[1] >= v[1] && c[1] + c[3] <= v[1] + v[3];
        };
        // The current year: today (Tuesday 24 December) in view, last year's days hidden away.
        EXPECT_TRUE(within(0, 1)) << out[0] << " " << out[1];
        // Shows that the page really scrolled; if the view were tall enough for the whole month,
        // the check on today would prove nothing.
        EXPECT_FALSE(within(0, 3)) << "1 December is weeks above today";
        // 2023: its last day, 31 December, in view.
        EXPECT_TRUE(within(4, 6)) << out[4] << " " << out[6];
        // Result 0, the view's rectangle from the first page, is used again here, as only the cell
        // is asked for after paging back.
        EXPECT_TRUE(within(0, 8)) << "back on this year's page, today again";
        // Monday is in the first column, so Tuesday the 24th is in the second.
        EXPECT_LT(box(1)[0], box(8)[0] + 1);
        const Lines texts(out.begin() + 9, out.end());
        // Weekday and month names follow the language, while the date keeps its day.month.year
        // form in both.
        EXPECT_EQ(texts, czech ? (Lines{"Po", "Ne", "Prosinec 2024", "Leden 2024", "1.12.2024"})
                               : (Lines{"M", "S", "December 2024", "January 2024", "1.12.2024"}));
    }
}

TEST(CalendarCell, ADayWithoutAWordCannotBeOpened) {
    // Day 3's entry is not a word: its cell is locked and choosing it changes nothing.
    std::vector<std::string> daily = kDaily;
    // Four letters instead of five. The day is also stored as won below, so the empty word on its
    // cell comes from the list entry and not from a missing result.
    daily[3] = "PLUM";
    const std::string dir = test::wordListDir("noword", daily, kGuesses);
    // Cell 2 is the control: it can be pressed, so the lock is on day 3 alone. GoToLevel is then
    // called by name, which goes round the disabled button, and the board must still stay on day
    // 10 with the calendar open.
    auto out = run(opened("2022-01-10 10:00:00", {"set-int en_wordd3 1"}),
                   {"interactable cell[3]", "text cell[3].textslovo", "interactable cell[2]",
                    "call cell[3].GoToLevel", "wait 0.1", "field slovo", "shown Calendar"},
                   dir);
    EXPECT_EQ(out, (Lines{"0", "", "1", "10", "1"}));
}

// Choosing a day from the calendar: its board and the state the next guess works on.
struct ChooseCase {
    // A saved state of day 4 and what the board should hold once that day is chosen. The stored
    // try is the row the next guess goes to, so one saved row gives 2 and six give 7.
    const char* what;
    Lines saved;  // of day 4, whose word is GRIND
    Lines want;   // try, pouzejednou, blocker, first letter, played games
};

TEST(CalendarCell, ChoosingADaySwitchesTheBoardToIt) {
    // Six wrong guesses fill the board without an outcome being stored, which is a loss that has
    // not been counted yet.
    const Lines six = {"set-text en_word14 STORY", "set-text en_word24 ADIEU",
                       "set-text en_word34 STORY", "set-text en_word44 ADIEU",
                       "set-text en_word54 STORY", "set-text en_word64 ADIEU"};
    const ChooseCase cases[] = {
        {"never played", {}, {"1", "0", "0", "", "3"}},
        {"in progress", {"set-text en_word14 STORY"}, {"2", "0", "0", "S", "3"}},
        // The sixth row replays as the day's loss, counted now as it never was.
        {"six rows, no result", six, {"7", "1", "1", "S", "4"}},
        {"won",
         {"set-text en_word14 STORY", "set-text en_word24 GRIND", "set-int en_wordd4 1"},
         {"3", "1", "1", "S", "3"}},
    };
    const std::string dir = words("choose");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Today (day 10) is half played, so the board had something to clear.
        Lines before = c.saved;
        // CHALK is a wrong guess for day 10, whose word is SHORE. If the switch left today's row
        // behind, the first letter would be C, not S or empty. The totals of 3 played and 2 won
        // are the base the counts are compared with.
        before.insert(before.end(), {"set-text en_word110 CHALK", "set-float playedGames 3",
                                     "set-float winGames 2"});
        // The first group is read 0.1 seconds after the press. Two seconds more are allowed before
        // checking that a finished past day has not opened the end-of-game panel.
        auto out = run(
            opened("2022-01-10 10:00:00", before),
            {"press cell[4]", "wait 0.1", "field slovo", "store-text wordle", "store-int try",
             "store-int pouzejednou", "shown disKey", "text word1[0]", "shown Calendar", "wait 2",
             "shown GameOverPanel", "store-float playedGames", "store-float winGames", "triggers"},
            dir);
        // "triggers" prints a varying number of lines after the ten fixed answers. At least one is
        // needed, and the ranges below rely on the first ten being there.
        ASSERT_GE(out.size(), 11u);
        const Lines& w = c.want;
        // In the uncounted loss the games played go from 3 to 4 while the wins stay at 2. A day
        // already stored as won leaves both totals alone.
        EXPECT_EQ(Lines(out.begin(), out.begin() + 10),
                  (Lines{"4", "GRIND", w[0], w[1], w[2], w[3], "0", "0", w[4], "2"}));
        // The triggers are searched as a whole, so other animations may fire before or after this
        // one.
        EXPECT_NE(std::find(out.begin() + 10, out.end(), "logoText open2"), out.end());
    }
}

TEST(CalendarCell, ACellScrolledOutOfViewTakesNoTap) {
    // The page opens at its end: day 43 lies above the view, over the dimmed board, and a tap
    // there opens nothing.
    auto out = run(opened("2022-12-31 10:00:00"),
                   {"shown cell[43]", "press cell[43]", "wait 0.1", "field slovo", "shown Calendar",
                    "press cell[364]", "wait 0.1", "field slovo"});
    // Cell 43 reports itself as shown although it is scrolled away, so being shown is not enough
    // for a tap to land. Cell 364 lies in the last week, in view, and proves that presses do work
    // here.
    EXPECT_EQ(out, (Lines{"1", "365", "1", "364"}));
}

// On the first day today is also day 1, so neither arrow has anywhere to go. The second run starts
// ten seconds before midnight on day 5, and its 20-second wait carries the clock into day 6.
TEST(DayArrows, StepWithinTheFirstDayAndTodayAsStoredAtStart) {
    const std::string dir = words("arrows");
    auto out = run({"clock 2022-01-01 10:00:00", "set-int firstStart 1", "load 1", "wait 0.5"},
                   {"press arrowPrev", "field slovo", "press arrowNext", "field slovo"}, dir);
    EXPECT_EQ(out, (Lines{"1", "1"}));

    // Yesterday's board and back; past midnight the screen is on the new day, the last the
    // arrow reaches.
    out = run({"clock 2022-01-05 23:59:50", "set-int firstStart 1", "set-text en_word14 STORY",
               "load 1", "wait 0.5"},
              {"press arrowPrev", "field slovo", "store-int try", "text word1[0]",
               "press arrowNext", "field slovo", "wait 20", "press arrowNext", "field slovo",
               "call DnesniSlovo", "wait 0.1", "field slovo", "store-text wordle"},
              dir);
    // The board of day 4 comes back with its saved row, so the next guess is row 2. After midnight
    // the arrow and DnesniSlovo agree on day 6, whose word is WHEEL.
    EXPECT_EQ(out, (Lines{"4", "2", "S", "5", "6", "6", "WHEEL"}));
}

// An arrow that can step no further is disabled, and only that one: next on today, back on
// the first day.
TEST(DayArrows, AnArrowAtItsLimitIsDisabled) {
    const std::string dir = words("arrow-limits");
    const Lines both = {"interactable arrowPrev", "interactable arrowNext"};
    // The same pair of queries is asked three times: on today (day 3), one day back, and on today
    // again. On day 2 both arrows must be enabled, which shows that a limit is lifted as well as
    // set.
    auto q = both;
    q.insert(q.end(), {"press arrowPrev", "wait 0.1"});
    q.insert(q.end(), both.begin(), both.end());
    q.insert(q.end(), {"call ToLevelNext", "wait 0.1"});
    q.insert(q.end(), both.begin(), both.end());
    auto out =
        run({"clock 2022-01-03 10:00:00", "set-int firstStart 1", "load 1", "wait 0.5"}, q, dir);
    EXPECT_EQ(out, (Lines{"1", "0", "1", "1", "1", "0"}));
    // With today on day 2, one step back reaches day 1, so now the back arrow is the disabled one.
    out = run({"clock 2022-01-02 10:00:00", "set-int firstStart 1", "load 1", "wait 0.5",
               "press arrowPrev", "wait 0.1"},
              both, dir);
    EXPECT_EQ(out, (Lines{"0", "1"}));
}

// Today's game is stored as finished, the player goes to day 2 and then returns with DnesniSlovo.
// The saved rows are put back on the board, and this must not count as another game played, won or
// added to a streak.
TEST(DayArrows, BackToTodaysFinishedGameOpensItsPanelAndCountsNothingAgain) {
    const Lines lostRows = {"set-text en_word15 STORY", "set-text en_word25 ADIEU",
                            "set-text en_word35 STORY", "set-text en_word45 ADIEU",
                            "set-text en_word55 STORY", "set-text en_word65 ADIEU"};
    struct Case {
        const char* what;
        Lines today;
    } cases[] = {
        {"won", {"set-text en_word15 TOAST", "set-int en_wordd5 1"}},
        {"lost", lostRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines before = c.today;
        // Here the loss has its outcome stored, unlike the six rows without a result in the
        // choosing test, where the game is counted on replay.
        if (std::string(c.what) == "lost") before.push_back("set-int en_wordd5 2");
        before.insert(before.end(), {"set-float playedGames 5", "set-float winGames 3",
                                     "set-int maxScore 2", "set-int maxStreak 4"});
        auto out =
            run(opened("2022-01-05 10:00:00", before),
                {"press cell[2]", "wait 0.1", "field slovo", "call OpenCalendar", "wait 0.1",
                 "call DnesniSlovo", "wait 1", "shown GameOverPanel", "field slovo", "shown disKey",
                 "wait 0.5", "shown GameOverPanel", "store-float playedGames",
                 "store-float winGames", "store-int maxScore", "store-int maxStreak"},
                words("today"));
        // The end-of-game panel is still closed one second after the return and open half a second
        // later, while the keys are blocked by the first reading. The last four values are the
        // totals exactly as they were stored.
        EXPECT_EQ(out, (Lines{"2", "0", "5", "1", "1", "5", "3", "2", "4"}));
    }
}

// What the window shows: the calendar drawn in both themes, each state in its colours at the
// cells' own rectangles.
TEST(CalendarScreenshot, StatesInTheirColoursInBothThemes) {
    using Rgb = std::array<int, 3>;
    const std::string dir = words("shot");
    for (int dark : {0, 1}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme is part of the name, so the two passes don't share a picture.
        const std::string path =
            ::testing::TempDir() + "kvelmo_calendar_" + std::to_string(dark) + ".png";
        // Four days, four states: day 1 won, day 2 lost, day 3 with a row but no outcome, day 4
        // untouched. They match the rows of the colour table below in order.
        Lines c = opened("2022-01-10 10:00:00",
                         {"screen-size 480 900", "set-int dark " + std::to_string(dark),
                          "set-int en_wordd1 1", "set-text en_word11 STORY", "set-int en_wordd2 2",
                          "set-text en_word12 STORY", "set-text en_word13 STORY"});
        // The picture is taken before the rectangles are asked for, and nothing moves the calendar
        // in between, so the rectangles fit the picture.
        c.push_back("screenshot " + path);
        Lines q;
        for (int n = 1; n <= 4; ++n) {
            // Two rectangles for each day, the cell and then its band, so day n + 1 is found at
            // out[2 * n] and out[2 * n + 1].
            q.push_back("rect cell[" + std::to_string(n) + "]");
            q.push_back("rect cell[" + std::to_string(n) + "].im2");
        }
        auto out = run(c, q, dir);
        PixelImage img;
        std::string error;
        ASSERT_TRUE(readPng(path, img, error)) << error;
        // Removed as soon as it is read, so later failures leave no file behind.
        std::remove(path.c_str());
        ASSERT_EQ(out.size(), 8u);
        // Turns a position given as fractions of a printed rectangle into a pixel of the picture
        // and returns its red, green and blue. Fractions keep the sample points at the same place
        // in a cell whatever its size.
        auto at = [&](const std::string& rect, float fx, float fy) {
            int x = 0, y = 0, w = 0, h = 0;
            char sep;
            std::istringstream in(rect);
            in >> x >> sep >> y >> sep >> w >> sep >> h;
            const std::uint8_t* p = img.at(x + static_cast<int>(static_cast<float>(w) * fx),
                                           y + static_cast<int>(static_cast<float>(h) * fy));
            return Rgb{p[0], p[1], p[2]};
        };
        const Rgb notPlayed = dark ? Rgb{58, 58, 58} : Rgb{226, 230, 236};
        const Rgb notPlayedBand = dark ? Rgb{46, 46, 46} : Rgb{206, 211, 218};
        // For each day the cell's own colour comes first and its band's second. The first three
        // rows are the same in both themes; the unplayed day is the one that changes.
        const Rgb want[4][2] = {{{43, 140, 87}, {33, 110, 67}},
                                {{225, 75, 65}, {166, 50, 41}},
                                {{234, 197, 35}, {180, 150, 23}},
                                {notPlayed, notPlayedBand}};
        for (std::size_t n = 0; n < 4; ++n) {
            // Between the date and the band, and at the band's left end, clear of the word.
            EXPECT_EQ(at(out[2 * n], 0.5f, 0.64f), want[n][0]) << "day " << n + 1;
            EXPECT_EQ(at(out[2 * n + 1], 0.05f, 0.5f), want[n][1]) << "day " << n + 1;
        }
    }
}

}  // namespace
}  // namespace kv
