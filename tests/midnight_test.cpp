// A game left open over midnight: the daily screen moves to the new day by itself as soon as no
// row is being typed or revealed, and what was played the day before stays as it was stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Drive.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

Lines with(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A returning English player on 10 January 2024 (day 740), shortly before midnight.
Lines lateOn(const char* time) {
    return {std::string("clock 2024-01-10 ") + time, "set-int firstStart 1", "load 1"};
}

TEST(Midnight, AnIdleBoardMovesToTheNewDayWithItsArrowsAndCalendar) {
    const Lines out = test::drive(with(
        lateOn("23:59:40"),
        {"call OpenMenu", "wait 25", "field slovo", "text textDay", "store-int newnew",
         "store-text wordle", "shown menuPanel", "press arrowNext", "field slovo",
         "press arrowPrev", "field slovo", "press arrowNext", "field slovo", "call OpenCalendar",
         "wait 3", "text cell[741].text", "text cell[740].text", "store-int try"}));
    const Lines tomorrow = test::drive(
        {"clock 2024-01-11 10:00:00", "set-int firstStart 1", "load 1", "store-text wordle"});
    ASSERT_EQ(out.size(), 11u);
    ASSERT_EQ(tomorrow.size(), 1u);
    EXPECT_EQ(out[0], "741");
    EXPECT_EQ(out[1].substr(0, 9), "WORD 741\\");
    EXPECT_EQ(out[2], "741");
    EXPECT_EQ(out[3], tomorrow[0]);
    EXPECT_EQ(out[4], "0") << "started afresh";
    // The next-day arrow stops at the new day, not at yesterday.
    EXPECT_EQ(Lines(out.begin() + 5, out.begin() + 8), (Lines{"741", "740", "741"}));
    // The calendar is built anew: the new day is a day of its own, not tomorrow's locked cell.
    EXPECT_EQ(out[8], "741");
    EXPECT_EQ(out[9], "740");
    EXPECT_EQ(out[10], "1");
}

TEST(Midnight, ARowInPlayFinishesFirstAndYesterdayKeepsWhatWasPlayed) {
    const std::string answer = test::drive(with(lateOn("10:00:00"), {"store-text wordle"})).at(0);
    struct Case {
        const char* name;
        Lines play;    // at 23:59:59
        Lines finish;  // once past midnight, on the old day
        Lines stored;  // yesterday's keys afterwards
    } cases[] = {
        {"letters typed",
         {"type CRA"},
         {"press Backspace", "press Backspace", "press Backspace"},
         {"absent", "absent", "absent"}},
        {"letters typed, then the row sent",
         {"type CRA"},
         {"type NE", "press Enter"},
         {"CRANE", "absent", "absent"}},
        {"a row revealing", {"type CRANE", "press Enter"}, {}, {"CRANE", "absent", "absent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Past midnight the row in play holds the old day, however long it takes.
        Lines cmds = with(with(lateOn("23:59:59"), c.play), {"wait 0.5", "field slovo"});
        if (c.finish.empty()) {
            cmds.push_back("field slovo");
        } else {
            cmds = with(cmds, {"wait 20", "field slovo", "text word1[0]"});
            cmds = with(cmds, c.finish);
        }
        cmds = with(cmds,
                    {"wait 6", "field slovo", "store-int try", "text word1[0]",
                     "store-text en_word1740", "store-int en_wordd740", "store-float playedGames"});
        Lines out = test::drive(cmds);
        Lines want = {"740", "740"};
        if (!c.finish.empty()) want.push_back("C");
        want = with(want, {"741", "1", ""});
        EXPECT_EQ(out, with(want, c.stored));
    }
}

// A win just before midnight is seen through: the row has turned by midnight but its end panel
// is still to come; it opens on the old day, and the new day comes once the player closes it.
TEST(Midnight, AWinJustBeforeShowsItsEndPanelAndTheNewDayComesWhenItCloses) {
    const std::string answer = test::drive(with(lateOn("10:00:00"), {"store-text wordle"})).at(0);
    const Lines out = test::drive(with(
        lateOn("23:59:58"), {"wait 0.8", "type " + answer, "press Enter", "wait 6", "field slovo",
                             "shown GameOverPanel", "call CloseGameOver", "wait 6", "field slovo",
                             "store-text en_word1740", "store-int en_wordd740"}));
    EXPECT_EQ(out, (Lines{"740", "1", "741", answer, "1"}));
}

}  // namespace
}  // namespace kv
