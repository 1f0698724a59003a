// Statistics, sharing, screen shapes, panels, language buttons and the rating prompt.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scripts/Settings.h"
#include "tests/Drive.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

// CRANE is the answer the tests play against, and the other words are picked by what they share
// with it. BOBBY, DUMPS, FIGHT, JOLLY and WHISK have no letter in common with it, so their rows
// come out grey throughout. NACRE is an anagram with only the final E in place. Changing a word
// here changes the squares expected in the sharing tests.
std::string words() {
    return wordListDir("panels", {"CRANE", "CRANE"},
                       {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "QUOTH", "NACRE"});
}

// Runs one session on day 1 as a returning player and gives back what the queries print. The setup
// goes in before the load, because the screen reads the store and device settings as it starts,
// and after the defaults, so a setup line can replace one of them. The second of waiting lets the
// screen settle before the first query.
Lines run(const Lines& setup, const Lines& queries) {
    Lines c = {"clock 2022-01-01 10:00:00", "set-int firstStart 1"};
    c.insert(c.end(), setup.begin(), setup.end());
    c.insert(c.end(), {"load 1", "wait 1"});
    c.insert(c.end(), queries.begin(), queries.end());
    return driveFull(c, "", words()).out;
}

// The order matters: the expected rows below list their values by position, six texts first and
// then the six bars.
const Lines statFields = {"text played",    "text winPercent", "text currentStreak",
                          "text MaxStreak", "text text1",      "text text3",
                          "value slider01", "value slider02",  "value slider03",
                          "value slider04", "value slider05",  "value slider06"};

// The bars are shares of the sum of the win counts, not of winGames. In the second case the counts
// are 2, 1 and 1, so the sum is 4 and the bars stand at 0.5, 0.25 and 0.25, although winGames says
// 2. The percentage comes from the other pair: 2 / 3 is 66.7, shown as 67. With nothing played or
// won, the figures and bars must be 0 rather than the result of a division by zero.
TEST(Statistics, FiguresAndBars) {
    struct Case {
        const char* what;
        Lines store;
        Lines shown;
    } cases[] = {
        {"fresh install", {}, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"2 of 3 won",
         {"set-float playedGames 3", "set-float winGames 2", "set-int maxScore 1",
          "set-int maxStreak 2", "set-int score1 2", "set-int score3 1", "set-int score4 1"},
         {"3", "67", "1", "2", "2", "1", "0.5", "0", "0.25", "0.25", "0", "0"}},
        {"one win on try 3",
         {"set-float playedGames 1", "set-float winGames 1", "set-int score3 1"},
         {"1", "100", "0", "0", "0", "1", "0", "0", "1", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        Lines q = {"call OpenStats"};
        q.insert(q.end(), statFields.begin(), statFields.end());
        // The panel and its backdrop are asked for last, which is why two more "1" lines are added
        // to the expected values.
        q.insert(q.end(), {"shown statPanel", "shown GameOverPanelBack"});
        Lines expected = c.shown;
        expected.insert(expected.end(), {"1", "1"});
        EXPECT_EQ(run(c.store, q), expected) << c.what;
    }
}

TEST(Statistics, DiagnosticComponentLogsDayOne) {
    // The last digit of these keys is the day: en_word21 is row 2 of day 1, and en_wordd1 is that
    // day's result. No clock is set, since the logged block is about day 1 itself.
    auto out = driveFull({"set-text en_word11 SLATE", "set-text en_word21 CRANE",
                          "set-int en_wordd1 1", "load 1", "log"},
                         "", words())
                   .out;
    // Other lines may be logged first, so the block is looked up by its heading. It has nine
    // lines: the heading, six rows with the unplayed ones empty, the result and the heading again.
    auto first = std::find(out.begin(), out.end(), "---STATS---");
    ASSERT_NE(first, out.end());
    EXPECT_EQ(Lines(first, first + 9),
              (Lines{"---STATS---", "SLATE", "CRANE", "", "", "", "", "1", "---STATS---"}));
}

// An exact half tells the rounding rules apart: rounding to the even neighbour would show 12 here.
// The field prumer keeps the unrounded 12.5; only the text is rounded.
TEST(Statistics, HalvesRoundAwayFromZero) {
    // 1 of 8 is 12.5 %.
    EXPECT_EQ(run({"set-float playedGames 8", "set-float winGames 1"},
                  {"call OpenStats", "text winPercent", "field prumer"}),
              (Lines{"13", "12.5"}));
}

// Plays day 1 (answer CRANE) with the given rows, waits for the panel, shares.
Lines shareAfter(const Lines& rows, const Lines& setup) {
    Lines q;
    // The wait after each row lets its reveal finish before the next row is typed.
    for (const auto& r : rows)
        q.insert(q.end(), {"type " + r, "press Enter", "wait 1"});
    // Only the last two commands print, so the caller gets two lines: the shared text, then the
    // clipboard.
    q.insert(q.end(), {"wait 1", "call ShareGame", "shared", "clipboard"});
    return run(setup, q);
}

// Undoes the driver's escaping, which keeps a text of several lines on one output line. A
// backslash followed by n becomes a line break, and before another character the backslash is
// dropped, so a doubled one becomes single. A backslash at the very end has nothing to escape and
// is kept.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1];
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Green marks a letter in its place, yellow one that belongs elsewhere, and the grey is black in
// the dark theme and white in the light one. NACRE against CRANE gives four yellows and a green. A
// loss puts X where the number of rows would stand. The colour-blind setting leaves the shared
// squares as they are, and jazyk is compared with its case, so "CZ" gives the English text.
TEST(Sharing, ResultTexts) {
    const std::string G = "\U0001F7E9", Y = "\U0001F7E8", B = "\u2B1B", W = "\u2B1C";
    const std::string link = std::string(settings::storeShortLink) + " (Google Play)";
    const Lines six = {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK"};
    struct Case {
        const char* what;
        Lines rows;
        Lines setup;
        std::string text;
    } cases[] = {
        {"row 1, dark, English",
         {"CRANE"},
         {"set-int dark 1"},
         "Tilvex 1 [1/6]\n\n" + G + G + G + G + G + "\nGuess today's word\n"},
        {"row 2, dark, Czech",
         {"NACRE", "CRANE"},
         {"set-int dark 1", "set-text jazyk cz", "set-int opravaUkryt 1"},
         "Kvelmo č.1. [2/6]\n\n" + Y + Y + Y + Y + G + "\n" + G + G + G + G + G +
             "\n#Kvelmo #den1\nKvelmo\n" + link},
        {"row 6, light",
         {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "CRANE"},
         {},
         "Tilvex 1 [6/6]\n\n" + W + W + W + W + W + "\n" + W + W + W + W + W + "\n" + W + W + W +
             W + W + "\n" + W + W + W + W + W + "\n" + W + W + W + W + W + "\n" + G + G + G + G +
             G + "\nGuess today's word\n"},
        {"loss, dark, colour-blind",
         {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "NACRE"},
         {"set-int dark 1", "set-int b 1"},
         "Tilvex 1 [X/6]\n\n" + B + B + B + B + B + "\n" + B + B + B + B + B + "\n" + B + B + B +
             B + B + "\n" + B + B + B + B + B + "\n" + B + B + B + B + B + "\n" + Y + Y + Y + Y +
             G + "\nGuess today's word\n"},
        {"jazyk other than cz is English",
         {"CRANE"},
         {"set-int dark 1", "set-text jazyk CZ"},
         "Tilvex 1 [1/6]\n\n" + G + G + G + G + G + "\nGuess today's word\n"},
    };
    for (const auto& c : cases) {
        auto out = shareAfter(c.rows, c.setup);
        ASSERT_EQ(out.size(), 2u) << c.what;
        EXPECT_EQ(unescape(out[0]), c.text) << c.what;
        // Both lines are escaped the same way, so they can be compared as printed.
        EXPECT_EQ(out[1], out[0]) << c.what;
    }
}

// The day is played in the dark theme and shared in the light one. The grey square therefore
// depends on the theme at the moment of sharing, not on the one the rows were played in.
TEST(Sharing, ThemeSwitchOnAFinishedDayChangesOnlyTheGrey) {
    auto out =
        run({"set-int dark 1"}, {"type BOBBY", "press Enter", "wait 1", "type CRANE", "press Enter",
                                 "wait 2", "call DarkMode", "call ShareGame", "shared"});
    const std::string G = "\U0001F7E9", W = "\u2B1C";
    EXPECT_EQ(unescape(out.at(0)), "Tilvex 1 [2/6]\n\n" + W + W + W + W + W + "\n" + G + G + G + G +
                                       G + "\nGuess today's word\n");
}

TEST(Sharing, InvitationFollowsTheDeviceLanguage) {
    // The line break is written as a backslash and n because this text is compared with the
    // driver's output without unescaping it.
    const std::string cz =
        "Česká slovní hra Kvelmo\\n" + std::string(settings::storeShortLink) + " (Google Play)";
    for (auto [lang, text] : std::vector<std::pair<std::string, std::string>>{
             {"sk", cz},
             {"cs", cz},
             {"en", std::string(settings::storeListingUrl)},
             {"de", std::string(settings::storeListingUrl)}}) {
        // jazyk is held at English throughout, so the Czech text for sk and cs can only come from
        // the device language. Unlike a result, the invitation leaves the clipboard alone.
        auto out = run({"device-language " + lang, "set-text jazyk en"},
                       {"call ShareLinkGame", "shared", "clipboard"});
        EXPECT_EQ(out, (Lines{text, "none"})) << lang;
    }
}

// What counts is width divided by height: 1080x1920 and 720x1280 are both 0.5625 and get the same
// values. The last three sizes, at 0.45, 1.78 and 0.1, all end up with 600,600 and no shift. Czech
// writes decimals with a comma, so the table is run in both cultures to show that number
// formatting does not change the outcome.
TEST(ScreenShape, AspectTableInBothCultures) {
    struct Case {
        int w, h;
        const char* resolution;
        const char* position;
    } cases[] = {
        {1080, 1920, "550,550", "0,20"}, {720, 1280, "550,550", "0,20"},
        {1536, 2048, "800,800", "0,45"}, {800, 1280, "610,610", "0,10"},
        {1000, 1200, "820,820", "0,15"}, {1080, 2400, "600,600", "0,0"},
        {1920, 1080, "600,600", "0,0"},  {100, 1000, "600,600", "0,0"},
    };
    for (const char* culture : {"en-US", "cs-CZ"}) {
        for (const auto& c : cases) {
            auto out = run({"culture " + std::string(culture),
                            "screen-size " + std::to_string(c.w) + " " + std::to_string(c.h)},
                           {"resolution canvasScaler", "position PanelAll"});
            EXPECT_EQ(out, (Lines{c.resolution, c.position}))
                << culture << " " << c.w << "x" << c.h;
        }
    }
}

// The panels share one backdrop but do not all replace each other. Opening help, statistics or
// rating closes the menu, and opening the menu closes statistics, yet help stays open under
// statistics. Closing statistics does not bring the menu back.
TEST(Panels, WhatEachOperationShowsAndHides) {
    const Lines fields = {"helpPanel", "menuPanel", "statPanel",
                          "Calendar",  "StarPanel", "GameOverPanelBack"};
    struct Case {
        Lines ops;
        Lines shown;  // in the order of `fields`
    } cases[] = {
        {{"call OpenHelp"}, {"1", "0", "0", "0", "0", "1"}},
        {{"call OpenHelp", "call CloseHelp"}, {"0", "0", "0", "0", "0", "0"}},
        {{"call OpenMenu", "call OpenHelp"}, {"1", "0", "0", "0", "0", "1"}},
        {{"call OpenStats", "call OpenMenu"}, {"0", "1", "0", "0", "0", "1"}},
        {{"call OpenMenu", "call CloseMenu"}, {"0", "0", "0", "0", "0", "0"}},
        {{"call OpenHelp", "call OpenStats"}, {"1", "0", "1", "0", "0", "1"}},
        {{"call OpenMenu", "call OpenStats", "call CloseStats"}, {"0", "0", "0", "0", "0", "0"}},
        {{"call OpenMenu", "call OpenRate"}, {"0", "0", "0", "0", "1", "1"}},
        {{"call OpenRate", "call CloseRate"}, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        Lines q = c.ops;
        for (const auto& f : fields)
            q.push_back("shown " + f);
        EXPECT_EQ(run({}, q), c.shown) << c.ops.back();
    }
    // Closing help behind the game-over panel hides the shared backdrop too.
    EXPECT_EQ(run({}, {"type CRANE", "press Enter", "wait 2", "call OpenHelp", "call CloseHelp",
                       "shown GameOverPanel", "shown GameOverPanelBack"}),
              (Lines{"1", "0"}));
    // With b set, the two help colours are the orange and light blue of the colour-blind palette.
    EXPECT_EQ(run({"set-int b 1"}, {"call OpenHelp", "color help1", "color help2"}),
              (Lines{"234,125,56,255", "146,189,250,255"}));
    EXPECT_EQ(run({}, {"call VaskaClosePanel", "shown VaskaFix", "call OpenPrivacy", "opened"}),
              (Lines{"0", std::string(settings::privacyPolicyUrl)}));
}

// A language button and the introduction bring the daily screen back at once, in the chosen
// language, with that language's button lit in the menu; the choice outlives the next launch.
TEST(Panels, LanguageButtonsAndIntroReturnToTheDailyScreen) {
    // The menu button colours: green for the language in use, grey for the other.
    const std::string lit = "30,110,65,255", plain = "58,58,58,255";
    struct Case {
        const char* from;
        const char* button;
        Lines shown;
    } cases[] = {
        {"en", "Czech", {"1", "cz", "1", "0", "1", "Slovo č.", lit, plain, "cz"}},
        {"cz", "English", {"1", "en", "1", "0", "0", "WORD ", plain, lit, "en"}},
        {"cz", "Czech", {"1", "cz", "1", "0", "1", "Slovo č.", lit, plain, "cz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " then " + c.button);
        // The device is German, so the language seen afterwards comes from the button and not from
        // the device. The third case presses the language already in use, which must still close
        // the menu.
        Lines out = run({"device-language de", std::string("set-text jazyk ") + c.from},
                        {"call OpenMenu", std::string("press ") + c.button, "wait 0.1", "screen",
                         "store-text jazyk", "store-int vlastni", "shown menuPanel",
                         "shown keyboardCz", "text textDay", "color czechButton",
                         "color englishButton", "load 3", "wait 0.5", "store-text jazyk"});
        // Stops the test before the entry at index 5 is touched if a line is missing.
        ASSERT_EQ(out.size(), c.shown.size());
        out[5] = out[5].substr(0, c.shown[5].size());  // the label's start: the day's word
        EXPECT_EQ(out, c.shown);
    }
    // The introduction again: the daily screen starts as at a first start.
    EXPECT_EQ(
        run({"set-int dark 0"}, {"call OpenMenu", "press Intro", "wait 0.1", "screen",
                                 "shown helpPanel", "store-int firstStart", "store-int dark"}),
        (Lines{"1", "1", "1", "1"}));
    // Screen 0 is the menu screen with the challenge codes, while the daily screen is 1.
    EXPECT_EQ(run({}, {"call OpenMenu", "press ChallengeRow", "wait 0.1", "screen"}), (Lines{"0"}));
}

TEST(Panels, APanelOpenedOverARepairNoticeAloneTakesTheTaps) {
    // A Czech player who had played a corrected day sees the notice; help opened over it dims
    // it until help closes.
    Lines c = {"clock 2024-02-29 10:00:00",
               "set-int firstStart 1",
               "set-text jazyk cz",
               "set-int wordd457 2",
               "load 1",
               "wait 1",
               "shown SypkaFix",
               "call OpenHelp",
               "press OK",
               "shown SypkaFix",
               "call CloseHelp",
               "press OK",
               "shown SypkaFix"};
    EXPECT_EQ(driveFull(c, "", words()).out, (Lines{"1", "1", "0"}));
}

// The button is off until a star is chosen, and the last choice counts: five stars changed to two
// opens nothing. Four or five stars open the rating page, fewer only close the panel.
TEST(RatingPrompt, StarsAndConfirm) {
    struct Case {
        Lines stars;
        const char* opened;
    } cases[] = {
        {{"Ohodnotit5", "Ohodnotit2"}, "none"},
        {{"Ohodnotit4"}, "store"},
        {{"Ohodnotit5"}, "store"},
        {{"Ohodnotit3"}, "none"},
    };
    for (const auto& c : cases) {
        Lines q = {"call OpenRate", "interactable rateBtn"};
        for (const auto& s : c.stars)
            q.push_back("call " + s);
        q.insert(q.end(), {"interactable rateBtn", "call RateApp", "shown StarPanel", "opened"});
        std::string opened =
            std::string(c.opened) == "store" ? std::string(settings::ratingPageUrl) : "none";
        EXPECT_EQ(run({}, q), (Lines{"0", "1", "0", opened})) << c.stars.back();
    }
    // Two stars: the covers of stars 3 to 5 still draw.
    auto out = run({}, {"call OpenRate", "call Ohodnotit2", "field rate"});
    // The field rate is not the number of stars chosen: it is still 0 after two.
    EXPECT_EQ(out, (Lines{"0"}));
    EXPECT_EQ(run({}, {"call OpenRate", "call CloseRate", "opened"}), (Lines{"none"}));
}

}  // namespace
}  // namespace kv::test
