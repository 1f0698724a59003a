// The end of a day: result and statistics recorded once, the panel, the rating prompt,
// reopening a finished day, the countdown, and themes on a finished day.
#include <gtest/gtest.h>

#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

// Day 1's answer is CRANE; the other words are wrong guesses.
std::string words() {
    // The list is read by day number, so entry 0 is a filler, entry 1 is day 1 (2022-01-01) and
    // SLATE is day 2.
    return wordListDir("gameover", {"CRANE", "CRANE", "SLATE"},
                       {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "QUOTH"});
}
// Six words, one for each row, so guessing them all in order loses the day. Tests also pick single
// words by index to fill a given number of rows.
const Lines wrong = {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "QUOTH"};

// Starts day 1 at a fixed time. The setup commands go in before "load 1", so the stored values are
// in place when the scene starts, and they follow the defaults, so they can override them.
Lines base(const Lines& setup = {}) {
    Lines c = {"clock 2022-01-01 10:00:00", "set-int firstStart 1", "set-int dark 1"};
    c.insert(c.end(), setup.begin(), setup.end());
    // Start-up cancels a pending panel at 0.5 s; a player is never that quick.
    c.insert(c.end(), {"load 1", "wait 1"});
    return c;
}

// The 0.05 s wait counts towards any later timing: a panel delay measured from the last guess has
// already used up 0.05 s when this returns.
void guess(Lines& c, const std::string& w) {
    c.insert(c.end(), {"type " + w, "press Enter", "wait 0.05"});
}

// Queries may mix actions with questions. Only commands that print add to the result, so the
// expected lists skip waits, loads and key presses.
Lines run(Lines c, const Lines& queries) {
    c.insert(c.end(), queries.begin(), queries.end());
    return driveFull(c, "", words()).out;
}

// Expected lists follow this order, and the loss test replaces index 4 by position, so reordering
// means changing both. The result key holds 1 for a win and 2 for a loss.
const Lines stats = {"store-float playedGames", "store-float winGames", "store-int maxScore",
                     "store-int maxStreak",     "store-int en_wordd1",  "store-int pouzejednou"};

TEST(GameOver, WinOnTheFirstAndTheSixthRow) {
    for (int row : {1, 6}) {
        // maxScore is the current streak and maxStreak the best one. Both start at 3, so a win
        // must raise both to 4.
        Lines c = base({"set-int maxScore 3", "set-int maxStreak 3"});
        // Row 1 needs no wrong guess; row 6 uses the first five, leaving the last row for the win.
        for (int i = 1; i < row; ++i)
            guess(c, wrong[static_cast<std::size_t>(i - 1)]);
        guess(c, "CRANE");
        Lines q = stats;
        q.insert(q.end(),
                 {"store-int score" + std::to_string(row), "shown disKey", "shown shareObj",
                  "text rightWord", "color rightWord", "text loseText", "field gameOver"});
        EXPECT_EQ(run(c, q), (Lines{"1", "1", "4", "4", "1", "1", "1", "1", "1", "CRANE",
                                    "43,140,87,255", "Great, keep it up!", "1"}))
            << "row " << row;
    }
}

TEST(GameOver, LossKeepsTheBestStreakAndEndsTheCurrentOne) {
    // The current streak (4) is above the stored best (2), so the loss must first carry 4 over to
    // maxStreak and then set maxScore to 0. The try counter names the next row, hence 7 after six
    // guesses.
    Lines c = base({"set-int maxScore 4", "set-int maxStreak 2", "set-text jazyk cz",
                    "set-int opravaUkryt 1"});
    for (const auto& w : wrong)
        guess(c, w);
    Lines q = stats;
    q[4] = "store-int wordd1";  // the Czech game's own key
    q.insert(q.end(), {"store-int try", "text rightWord", "color rightWord", "text loseText"});
    EXPECT_EQ(run(c, q), (Lines{"1", "absent", "0", "4", "2", "1", "7", "CRANE", "225,75,65,255",
                                "Nevadí, vyjde to příště."}));
}

TEST(GameOver, PanelOpensAfterOnePointThreeSecondsWithTheSummaryGrid) {
    Lines c = base();
    guess(c, "BOBBY");
    guess(c, "CRANE");
    c.push_back("wait 1.1");  // 1.15 s after the win
    // The second wait brings the time since the win to 1.35 s, just past the delay. The clock runs
    // with the waits: 1 + 0.05 + 0.05 + 1.1 + 0.2 = 2.4 s after 10:00:00 leaves 13:59:57.6, shown
    // without the fraction.
    auto out = run(c, {"shown GameOverPanel", "wait 0.2", "shown GameOverPanel",
                       "shown GameOverPanelBack", "color afterPanel1[0]", "color afterPanel2[0]",
                       "color afterPanel3[0]", "text timerGameOver", "triggers"});
    // Only the first seven lines have fixed places; "triggers" comes last because it can print
    // several lines, which are searched instead.
    EXPECT_EQ(Lines(out.begin(), out.begin() + 7),
              (Lines{"0", "1", "1", "80,80,80,255", "43,140,87,255", "30,30,30,255", "13:59:57"}));
    EXPECT_NE(std::find(out.begin(), out.end(), "GameOverPanel open"), out.end());
}

TEST(GameOver, RatingPromptOnTheThirdCountedWinOnly) {
    for (int before : {1, 2, 3}) {
        // The win adds one to the stored count, so only a start of 2 reaches 3. The prompt is
        // still hidden 1.55 s after the win and open by 1.65 s.
        Lines c = base({"set-int ShowRate " + std::to_string(before)});
        guess(c, "CRANE");
        auto out = run(c, {"wait 1.5", "shown StarPanel", "wait 0.1", "shown StarPanel"});
        EXPECT_EQ(out, (Lines{"0", before == 2 ? "1" : "0"})) << before;
    }
}

TEST(GameOver, AWonDayReopenedCountsNothingAndOpensNoPanel) {
    Lines c = base();
    guess(c, "BOBBY");
    guess(c, "CRANE");
    // The second load restarts the scene on the same store. The wait after it is longer than the
    // panel's delay, so a panel opened by mistake would be seen.
    c.insert(c.end(), {"wait 2", "load 1", "wait 2"});
    Lines q = stats;
    q.insert(q.end(),
             {"store-int score2", "store-int ShowRate", "shown GameOverPanel", "shown disKey",
              "shown shareObj", "color panel2[4]", "text word2[0]", "store-int try"});
    EXPECT_EQ(run(c, q), (Lines{"1", "1", "1", "1", "1", "1", "1", "1", "0", "1", "1",
                                "43,140,87,255", "C", "3"}));
}

TEST(GameOver, ALostDayReopenedCountsNothing) {
    Lines c = base();
    for (const auto& w : wrong)
        guess(c, w);
    // A streak of 5 is planted after the loss: counting the loss again would reset it to 0.
    c.insert(c.end(), {"wait 2", "set-int maxScore 5", "load 1", "wait 2"});
    Lines q = stats;
    q.push_back("shown GameOverPanel");
    EXPECT_EQ(run(c, q), (Lines{"1", "absent", "5", "absent", "2", "1", "0"}));
}

TEST(GameOver, ALossAlreadyRecordedStillWritesTheResult) {
    Lines c = base();
    for (std::size_t i = 0; i < 5; ++i)
        guess(c, wrong[i]);
    // With this flag already 1, the last guess leaves playedGames unwritten, but the day's result
    // must still be stored.
    c.push_back("set-int pouzejednou 1");
    guess(c, wrong[5]);
    EXPECT_EQ(run(c, {"store-float playedGames", "store-int en_wordd1"}), (Lines{"absent", "2"}));
}

TEST(GameOver, TodaysLossCountsAfterAnotherDayWasFinished) {
    // Day 2 half played, then day 1 finished after the clock went back, then day 2 reopened
    // and lost: its loss must count although day 1's end was the last one recorded.
    Lines c = {"clock 2022-01-02 10:00:00", "set-int firstStart 1", "load 1", "wait 1"};
    guess(c, wrong[0]);
    guess(c, wrong[1]);
    c.insert(c.end(), {"wait 1", "clock 2022-01-01 10:00:00", "load 1", "wait 1"});
    guess(c, "CRANE");
    c.insert(c.end(), {"wait 2", "clock 2022-01-02 10:00:00", "load 1", "wait 1"});
    // Four guesses end the day only if the two rows played earlier were restored.
    for (std::size_t i = 2; i < 6; ++i)
        guess(c, wrong[i]);
    EXPECT_EQ(run(c, {"wait 2", "store-float playedGames", "store-float winGames",
                      "store-int maxScore", "store-int maxStreak", "store-int en_wordd2"}),
              (Lines{"2", "1", "0", "1", "2"}));
}

TEST(GameOver, ADayBelongsToTheLanguageItWasPlayedIn) {
    // Won in English; the same date in Czech is a day of its own, played to a loss; English
    // again shows its win and counts nothing twice. The statistics are shared.
    Lines c = base();
    guess(c, "BOBBY");
    guess(c, "CRANE");
    c.insert(c.end(), {"wait 2", "set-text jazyk cz", "set-int opravaUkryt 1", "load 1", "wait 1"});
    // The guesses go into the query list because the Czech day has to be read while still empty,
    // before they are played.
    Lines q = {"text word1[0]", "shown disKey", "store-int try", "store-int wordd1"};
    for (const auto& w : wrong)
        guess(q, w);
    q.insert(q.end(), {"wait 2", "set-text jazyk en", "load 1", "wait 2", "text word2[0]",
                       "color panel2[0]", "store-int en_wordd1", "store-int wordd1",
                       "store-float playedGames", "store-float winGames", "store-int maxStreak"});
    EXPECT_EQ(run(c, q),
              (Lines{"", "0", "1", "absent", "C", "43,140,87,255", "1", "2", "2", "1", "1"}));
}

TEST(GameOver, TheShareButtonShowsOnlyOnAFinishedDay) {
    // Pressing a hidden button prints an error line and the run goes on, so the failed press takes
    // a place in the expected list.
    Lines c = base();
    guess(c, "BOBBY");
    auto out = run(c, {"shown shareObj", "press ShareButton", "shown GameOverPanel", "type CRANE",
                       "press Enter", "shown shareObj", "call ResetKey", "shown shareObj"});
    EXPECT_EQ(out, (Lines{"0", "error: no shown button ShareButton", "0", "1", "0"}));
}

TEST(GameOver, ThemeAndPaletteSwitchesOnAFinishedDayRedrawWithoutReopeningThePanel) {
    Lines c = base();
    guess(c, "BOBBY");
    guess(c, "CRANE");
    // The panel is closed first, so finding it shown after a switch would mean the switch had
    // reopened it.
    c.insert(c.end(), {"wait 2", "call CloseGameOver"});
    auto out = run(
        c, {"call DarkMode", "wait 2", "shown GameOverPanel", "color panel1[0]", "color panel2[0]",
            "color keyboard[B]", "color cam", "call Barvoslepost", "wait 2", "shown GameOverPanel",
            "color panel2[0]", "color keyboard[C]", "store-float playedGames", "call Share",
            "color afterPanel2[0]", "color afterPanel3[0]"});
    EXPECT_EQ(out, (Lines{"0", "120,120,120,255", "43,140,87,255", "120,120,120,255",
                          "255,255,255,255", "0", "234,125,56,255", "234,125,56,255", "1",
                          "234,125,56,255", "220,220,220,255"}));
}

TEST(Countdown, LabelAndCountdownAroundMidnight) {
    struct Case {
        const char* clock;
        const char* lang;
        double wait;
        // The label as the driver prints it, with its line break written as a backslash and an n.
        // Fractions of a second are dropped: 16:54:51 plus 0.5 s leaves 7:05:08.5, shown as
        // 07:05:08.
        const char* label;
    } cases[] = {
        {"2022-01-01 16:54:51", "en", 0.5, "WORD 1\\nnext: 07:05:08"},
        {"2022-01-01 14:59:55", "cz", 0.02, "Slovo č.1\\ndalší za: 09:00:04"},
        {"2022-01-01 23:59:59", "en", 0.02, "WORD 1\\nnext: 00:00:00"},
        // Past midnight the countdown starts again, on the new day's word.
        {"2022-01-01 23:59:59", "en", 2.5, "WORD 2\\nnext: 23:59:58"},
        {"2022-01-01 00:00:00", "en", 0.02, "WORD 1\\nnext: 23:59:59"},
    };
    for (const auto& k : cases) {
        auto out = run(
            {"clock " + std::string(k.clock), "set-int firstStart 1",
             "set-text jazyk " + std::string(k.lang), "load 1", "wait " + std::to_string(k.wait)},
            {"text textDay"});
        EXPECT_EQ(out, (Lines{k.label})) << k.clock << " +" << k.wait;
    }
    // Read without a wait, so the seconds to midnight are whole. Midnight itself gives a full day,
    // 86400, not 0.
    EXPECT_EQ(run({"clock 2022-01-01 23:59:59", "load 1"}, {"field timer"}), (Lines{"1"}));
    EXPECT_EQ(run({"clock 2022-01-02 00:00:00", "load 1"}, {"field timer"}), (Lines{"86400"}));
}

// The final query is meant to go unanswered: a game still running would print a line for it.
TEST(Countdown, BackKeyQuits) {
    // A returning player: on the first start the back key closes the help first.
    auto r = driveFull({"set-int firstStart 1", "load 1", "back", "wait 0.1", "field slovo"}, "",
                       words());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.empty());  // the driver ended with the game
}

TEST(Themes, TheDarkVariantsHideInTheLightThemeEvenInAClosedMenu) {
    // The menu holding darkBox is closed when the light theme is applied at start-up.
    auto out =
        run({"clock 2022-01-01 10:00:00", "set-int firstStart 1", "set-int dark 0", "load 1"},
            {"call OpenMenu", "shown darkBox", "call DarkMode", "shown darkBox", "call DarkMode",
             "shown darkBox"});
    EXPECT_EQ(out, (Lines{"0", "1", "0"}));
}

TEST(Themes, FreshInstallIsDarkAndBothThemesColourTheScreen) {
    // No theme is set beforehand, so the stored 1 comes from start-up. DarkMode is called a second
    // time to return to the dark theme before DarkCol2 changes its background.
    auto out = run({"clock 2022-01-01 10:00:00", "load 1"},
                   {"store-int dark", "color cam", "color panel1[0]", "color keyboard[A]",
                    "color textDay", "call DarkMode", "color cam", "color panel1[0]",
                    "color keyboard[A]", "color textDay", "color logoText", "store-int dark",
                    "call DarkMode", "call DarkCol2", "color cam", "store-int d"});
    EXPECT_EQ(out, (Lines{"1", "50,63,75,255", "40,40,40,255", "30,30,30,255", "255,255,255,255",
                          "255,255,255,255", "255,255,255,255", "227,232,240,255", "0,0,0,255",
                          "0,0,0,255", "0", "81,60,87,255", "2"}));
}

}  // namespace
}  // namespace kv::test
