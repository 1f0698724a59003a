// The start screen: the bookkeeping of each launch, the language it picks for the word lists
// (and keeps, when the player picked one by hand), the hand-over to the daily screen, the
// consent panel, and its look at every screen shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Settings.h"
#include "app/Rig.h"
#include "tests/Drive.h"
#include "tests/OnScreen.h"

namespace kv {
namespace {

using test::drive;
using Lines = std::vector<std::string>;

const char* const kCzechText = "Slovník se načítá";
const char* const kEnglishText = "Loading dictionary";

// What one start leaves behind, read before the hand-over.
Lines startQueries() {
    return {"text text",         "sprite logo",      "text logoLetters[0]",
            "store-text jazyk",  "store-int OldYes", "store-int slovakfix",
            "store-int openApp", "store-int load",   "store-int firstLang01"};
}

Lines startWith(const std::string& language, const Lines& setup) {
    Lines c = {"device-language " + language};
    c.insert(c.end(), setup.begin(), setup.end());
    c.push_back("load 3");
    const Lines q = startQueries();
    c.insert(c.end(), q.begin(), q.end());
    return drive(c);
}

struct StartCase {
    const char* what;
    const char* language;
    Lines setup;
    bool czech;
    const char* oldYes;  // "absent" when not set
};

TEST(StartScreen, PicksTheLanguageFromTheDeviceAndOldPlayers) {
    const StartCase cases[] = {
        {"Slovak device, fresh install", "sk", {}, true, "absent"},
        {"English device, two games before", "en", {"set-float playedGames 3"}, false, "1"},
        {"English device, one game before", "en", {"set-float playedGames 1"}, true, "absent"},
        {"exactly two games", "en", {"set-float playedGames 2"}, false, "1"},
        {"German device, fresh install", "de", {}, true, "absent"},
        // Only the first run marks an old player; later runs never do.
        {"later run of an old player",
         "en",
         {"set-float playedGames 9", "set-int firstLang01 1"},
         true,
         "absent"},
        {"marked player on a Czech device", "cs", {"set-int OldYes 1"}, true, "1"},
        {"marked player on a Slovak device", "sk_SK", {"set-int OldYes 1"}, true, "1"},
        {"marked player on a French device", "fr-FR", {"set-int OldYes 1"}, false, "1"},
        // A hand-edited store: the number is not a number, or the key has another type.
        {"played games not a number", "en", {"set-float playedGames nan"}, true, "absent"},
        {"played games stored as text", "en", {"set-text playedGames 7"}, true, "absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines out = startWith(c.language, c.setup);
        ASSERT_EQ(out.size(), startQueries().size()) << (out.empty() ? "" : out[0]);
        EXPECT_EQ(out[0], c.czech ? kCzechText : kEnglishText);
        EXPECT_EQ(out[1], c.czech ? "logo_cs" : "logo_en");
        EXPECT_EQ(out[2], c.czech ? "K" : "T");
        EXPECT_EQ(out[3], c.czech ? "cz" : "en");
        EXPECT_EQ(out[4], c.oldYes);
        EXPECT_EQ(out[5], "1");
        EXPECT_EQ(out[8], "1");
    }
}

// The old one-time Slovak reset keeps its flag and deletes nothing, whoever starts.
TEST(StartScreen, SlovakDeviceKeepsTheWholeHistory) {
    const Lines history = {
        "set-float playedGames 5", "set-float winGames 4", "set-int score2 4", "set-int maxScore 3",
        "set-text word1739 KÁMEN", "set-int wordd739 1",   "set-int openApp 7"};
    const Lines kept = {"store-float playedGames", "store-float winGames", "store-int score2",
                        "store-int maxScore",      "store-text word1739",  "store-int wordd739",
                        "store-int openApp",       "store-int slovakfix"};
    for (const char* lang : {"sk", "sk_SK", "cs", "en"}) {
        for (const char* firstStart : {"0", "1"}) {
            SCOPED_TRACE(std::string(lang) + " firstStart " + firstStart);
            Lines c = {"device-language " + std::string(lang),
                       std::string("set-int firstStart ") + firstStart};
            c.insert(c.end(), history.begin(), history.end());
            c.push_back("load 3");
            c.insert(c.end(), kept.begin(), kept.end());
            c.insert(c.end(), {"load 3", "store-float playedGames", "store-int openApp"});
            EXPECT_EQ(drive(c), (Lines{"5", "4", "4", "3", "KÁMEN", "1", "8", "1", "5", "9"}));
        }
    }
}

TEST(StartScreen, CountsEveryStartAndClearsTheLoadMarker) {
    EXPECT_EQ(drive({"set-int load 5", "load 3", "load 3", "load 3", "store-int openApp",
                     "store-int load"}),
              (Lines{"3", "0"}));
    // A count edited to the top of the range stays there; one of another type starts over.
    EXPECT_EQ(drive({"set-int openApp 2147483647", "load 3", "store-int openApp"}),
              (Lines{"2147483647"}));
    EXPECT_EQ(drive({"set-text openApp many", "load 3", "store-int openApp"}), (Lines{"1"}));
}

TEST(StartScreen, KeepsALanguageChosenWithTheButtons) {
    struct Case {
        const char* what;
        const char* language;
        Lines setup;
        bool czech;
    } cases[] = {
        {"English chosen on a Czech device",
         "cs",
         {"set-int vlastni 1", "set-text jazyk en"},
         false},
        {"Czech chosen by a marked player",
         "en",
         {"set-int vlastni 1", "set-text jazyk cz", "set-int OldYes 1"},
         true},
        // Not chosen by hand: the device decides as ever.
        {"stored English, no choice", "cs", {"set-text jazyk en"}, true},
        {"choice flag other than 1", "cs", {"set-int vlastni 2", "set-text jazyk en"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines out = startWith(c.language, c.setup);
        ASSERT_EQ(out.size(), startQueries().size());
        EXPECT_EQ(out[0], c.czech ? kCzechText : kEnglishText);
        EXPECT_EQ(out[1], c.czech ? "logo_cs" : "logo_en");
        EXPECT_EQ(out[3], c.czech ? "cz" : "en");
    }
    // A kept choice is not rewritten: an odd stored value stays as it is (and means English).
    Lines odd = startWith("cs", {"set-int vlastni 1", "set-text jazyk EN"});
    ASSERT_EQ(odd.size(), startQueries().size());
    EXPECT_EQ(odd[0], kEnglishText);
    EXPECT_EQ(odd[3], "EN");
}

TEST(StartScreen, HandsOverToTheDailyScreenAfterATenthOfASecond) {
    for (bool czech : {true, false}) {
        SCOPED_TRACE(czech ? "Czech" : "English");
        Rig r;
        r.device.setLanguage(czech ? "cs" : "en");
        if (!czech) r.store.setFloat("playedGames", 4);
        r.app.start(3);
        r.frames(5);  // 0.083 s
        EXPECT_EQ(r.app.currentScreen(), 3);
        r.frames(3);  // 0.133 s
        ASSERT_EQ(r.app.currentScreen(), 1);
        // The one daily screen runs in the language the start chose.
        EXPECT_EQ(r.player().field("logoText")->text->value, czech ? "KVELMO" : "TILVEX");
    }
    // Through the driver: the daily screen's fields answer once the wait is over.
    EXPECT_EQ(drive({"clock 2024-02-29 10:00:00", "load 3", "field slovo", "wait 0.2",
                     "field slovo", "text logoText"}),
              (Lines{"error: no field slovo", "790", "KVELMO"}));
}

TEST(StartScreen, AgreeHidesTheConsentPanelAndRunsTheWaitAgain) {
    Rig r;
    r.device.setLanguage("de");
    r.app.start(3);
    Controller& start = *r.app.controller();
    Object* gdpr = start.boundObject("gdpr");
    ASSERT_NE(gdpr, nullptr);
    EXPECT_FALSE(gdpr->activeSelf());  // a panel shown here would only flash
    gdpr->setActive(true);
    r.frames(3);
    r.store.setText("jazyk", "xx");
    r.app.press(*start.boundObject("agreeButton"));
    EXPECT_FALSE(gdpr->activeSelf());
    EXPECT_EQ(r.store.getText("jazyk", ""), "cz");  // the second run chose again at once
    // The first run's wait still ends the screen on time; the second one goes with it.
    r.frames(4);
    EXPECT_EQ(r.app.currentScreen(), 1);
    r.frames(10);
    EXPECT_EQ(r.app.currentScreen(), 1);

    EXPECT_EQ(drive({"load 3", "call PrivacyPolicy", "opened"}),
              (Lines{std::string(settings::privacyPolicyUrl)}));
}

// ---- the look at every screen shape ----

struct Size {
    int w, h;
};

TEST(StartScreen, FitsEveryScreenShapeWithoutOverlap) {
    const Size sizes[] = {{320, 480},   {480, 900},   {720, 1280},  {1080, 2400},
                          {1440, 3200}, {1536, 2048}, {2400, 1080}, {1000, 600},
                          {3200, 1440}, {1280, 800},  {800, 1280}};
    // Groups of what shows together, which must not overlap each other.
    const std::vector<std::vector<std::string>> groups = {
        {"logoLetters[0]", "logoLetters[1]", "logoLetters[2]", "logoLetters[3]", "logoLetters[4]",
         "logoLetters[5]", "text"},
        {"agreeButton", "privacyButton"}};
    for (Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Rig r;
        r.device.setSize(s.w, s.h);
        r.app.start(3);
        Controller& c = *r.app.controller();
        c.boundObject("gdpr")->setActive(true);  // measured as if the layout showed it
        r.app.layout();

        const auto w = static_cast<float>(s.w), h = static_cast<float>(s.h);
        test::expectShownOnScreen(*r.app.screen(), w, h);
        auto overlap = [](const Rect& a, const Rect& b) {
            return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f &&
                   b.y < a.y + a.h - 0.5f;
        };
        for (const auto& names : groups)
            for (std::size_t i = 0; i < names.size(); ++i)
                for (std::size_t j = i + 1; j < names.size(); ++j)
                    EXPECT_FALSE(
                        overlap(c.boundObject(names[i])->world, c.boundObject(names[j])->world))
                        << names[i] << " and " << names[j];
        // A phone's column on wide screens, and the tiles stay square.
        const Rect& first = c.boundObject("logoLetters[0]")->world;
        const Rect& last = c.boundObject("logoLetters[5]")->world;
        EXPECT_LE(last.x + last.w - first.x, h * 2 / 3);
        EXPECT_NEAR(first.w, first.h, 1);
    }
}

}  // namespace
}  // namespace kv
