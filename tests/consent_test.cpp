// Consent before the banner: the form while consent is required, the one-second watch that
// switches the banner on, the error lines of both services, and the banner's room at the
// bottom of the daily screen and the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/Ad/UmpManager.h"
#include "Scripts/Settings.h"
#include "app/Rig.h"
#include "platform/desktop/HouseServices.h"
#include "tests/Drive.h"

namespace kv {
namespace {

using test::drive;
using Lines = std::vector<std::string>;

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Everything from "log" up to its "end".
Lines logOf(const Lines& out, std::size_t from) {
    Lines l;
    // The bound on out.size() ends the list even when "end" is missing; a start past the end gives
    // an empty list.
    for (std::size_t i = from; i < out.size() && out[i] != "end"; ++i)
        l.push_back(out[i]);
    return l;
}

TEST(Consent, NotRequiredBringsTheBannerAfterOneSecondWithoutAForm) {
    for (const char* screen : {"1", "0"}) {
        SCOPED_TRACE(screen);
        auto out = drive({"consent not-required", std::string("load ") + screen, "consent-form",
                          "wait 0.95", "banner", "wait 0.1", "banner", "consent-form", "log"});
        ASSERT_GE(out.size(), 5u);
        // The waits print nothing, so the four queries fill places 0 to 3 and the log starts at 4.
        EXPECT_EQ(Lines(out.begin(), out.begin() + 4),
                  (Lines{"hidden", "off", "loaded", "hidden"}));
        Lines log = logOf(out, 4);
        auto at = std::find(log.begin(), log.end(), "not-required");
        ASSERT_NE(at, log.end());
        ASSERT_NE(at + 1, log.end());
        EXPECT_EQ(*(at + 1), "CheckConsent");
        EXPECT_EQ(std::count(log.begin(), log.end(), "CheckConsent"), 1);
    }
}

// The checks at 1, 2 and 3 s find consent required. The answer at 3.5 s hides the form at once but
// leaves the banner off until the check at 4 s, which the last wait passes at 4.1 s.
TEST(Consent, RequiredShowsTheFormAndHoldsTheBannerUntilTheNextCheckAfterTheAnswer) {
    auto out = drive({"consent required", "load 1", "consent-form", "wait 3.5", "banner",
                      "consent-answer", "consent-form", "banner", "wait 0.6", "banner", "log"});
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(Lines(out.begin(), out.begin() + 5),
              (Lines{"shown", "off", "hidden", "off", "loaded"}));
    Lines log = logOf(out, 5);
    // Three checks find "required" and the fourth "obtained", which adds up to the four
    // CheckConsent lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), "required"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "obtained"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "CheckConsent"), 4);
}

// Each case sets up one failure before the load and waits just past the first check. A failed
// banner request leaves the banner at "requested", not "off".
TEST(Consent, ServiceErrorsAreLoggedAndTheWatchGoesOn) {
    struct Case {
        const char* what;
        Lines setup;
        const char* line;
        const char* formAfter;
        const char* bannerAfter;
    } cases[] = {
        // Offline: no form, and the unknown status lets the banner on.
        {"update", {"consent-error update No network"}, "error: No network", "hidden", "loaded"},
        // The form cannot load while consent is required: the banner stays off.
        {"form",
         {"consent required", "consent-error form Form unavailable"},
         "error: Form unavailable",
         "hidden",
         "off"},
        {"banner",
         {"consent not-required", "ads-error No fill"},
         "error: Banner view failed to load an ad with error : No fill",
         "hidden",
         "requested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines cmds = c.setup;
        cmds.insert(cmds.end(), {"load 1", "wait 1.1", "consent-form", "banner", "log"});
        auto out = drive(cmds);
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[0], c.formAfter);
        EXPECT_EQ(out[1], c.bannerAfter);
        Lines log = logOf(out, 2);
        EXPECT_TRUE(has(log, c.line)) << c.line;
        // One error line each, with no retry.
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.rfind("error: ", 0) == 0; }),
                  1);
    }
}

TEST(Consent, AnswerAfterTheScreenHasGoneReachesNoOne) {
    // The form outlives its screen; its answer must not call into the ended screen.
    auto out = drive({"consent required", "load 1", "load 3", "consent-answer", "wait 0.5",
                      "screen", "banner", "consent-form"});
    // Half a second is short of the one-second check, so the banner is still expected to be off
    // here.
    EXPECT_EQ(out, (Lines{"1", "off", "hidden"}));
}

TEST(Consent, AgreeChangesGdprOnly) {
    Rig rig;
    rig.app.start(1);
    rig.frames(90);
    UmpManager* ump = nullptr;
    rig.app.screen()->forEach([&](Object& o) {
        if (!ump) ump = o.script<UmpManager>();
    });
    ASSERT_NE(ump, nullptr);
    auto before = rig.store.entries();
    ump->ShowGdpr();
    ump->Agree();
    auto after = rig.store.entries();
    ASSERT_EQ(after.count("gdpr"), 1u);
    EXPECT_EQ(rig.store.getInt("gdpr", 0), 1);
    after.erase("gdpr");
    before.erase("gdpr");
    EXPECT_TRUE(before == after);
    EXPECT_EQ(rig.share.opened, "none");
    ump->PrivacyPolicy();
    EXPECT_EQ(rig.share.opened, settings::privacyPolicyUrl);
}

struct Box {
    long x = 0, y = 0, w = 0, h = 0;
};
// Reads four numbers split by single characters, so "0,430,320,50" gives x 0, y 430, w 320, h 50.
// Text that does not start with a number leaves all four at 0.
Box boxOf(const std::string& line) {
    Box b;
    char sep;
    std::istringstream in(line);
    in >> b.x >> sep >> b.y >> sep >> b.w >> sep >> b.h;
    return b;
}

TEST(Consent, TheBannerHasItsRoomAlongTheBottomAtEveryShape) {
    const int sizes[][2] = {{320, 480},   {480, 900},  {1080, 2400}, {1536, 2048},
                            {2400, 1080}, {1000, 600}, {800, 1280}};
    // The lowest keys and the board's last row; the menu's choices.
    const Lines daily = {"keyboard[Enter]", "keyboard[Backspace]", "keyboard[M]", "panel6[4]"};
    const Lines menu = {"panelMenu"};
    for (auto [w, h] : sizes) {
        for (const char* screen : {"1", "0"}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " screen " + screen);
            // Compared as std::string because == on two char pointers would compare addresses, not
            // text.
            const Lines& fields = std::string(screen) == "1" ? daily : menu;
            Lines cmds = {"consent not-required",
                          "screen-size " + std::to_string(w) + " " + std::to_string(h),
                          std::string("load ") + screen, "wait 1.1", "rect UmpManager.banner"};
            for (const auto& f : fields)
                cmds.push_back("rect " + f);
            auto out = drive(cmds);
            // One line for the banner and one for each field: five on the daily screen, two on the
            // menu.
            ASSERT_EQ(out.size(), fields.size() + 1) << (out.empty() ? "" : out[0]);
            Box banner = boxOf(out[0]);
            EXPECT_EQ(banner.x, 0);
            EXPECT_EQ(banner.w, w);
            // The lower edge may be one pixel off, which leaves room for rounding: at 320 x 480 it
            // may end at 479, 480 or 481.
            EXPECT_LE(std::labs(banner.y + banner.h - h), 1);
            EXPECT_GT(banner.h, 0);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                Box b = boxOf(out[i + 1]);
                // y grows downwards, so a field must end at or above the banner's top edge.
                EXPECT_LE(b.y + b.h, banner.y) << fields[i];
            }
        }
    }
}

// The desktop keeps the answer: declining is a state of its own (no banner, and the watch goes
// on so that agreeing later in the menu brings it), and any other stored value asks again.
TEST(StoredConsent, KeepsEitherAnswerAndAsksAgainForAnythingElse) {
    MemoryStore store;
    StoredConsent consent(store);
    EXPECT_EQ(consent.status(), ConsentStatus::Required);
    int dismissed = 0;
    for (bool agree : {false, true}) {
        consent.loadForm([&](std::shared_ptr<ConsentForm> form, const ServiceError&) {
            form->show([&](const ServiceError&) { ++dismissed; });
        });
        ASSERT_TRUE(consent.formShown());
        consent.answer(agree);
        EXPECT_FALSE(consent.formShown());
        EXPECT_EQ(consent.status(), agree ? ConsentStatus::Obtained : ConsentStatus::Declined);
        EXPECT_EQ(consent.declined(), !agree);
        EXPECT_EQ(store.getInt(keys::adsConsent, 0), agree ? 1 : 2);
    }
    EXPECT_EQ(dismissed, 2);
    consent.answer(false);  // no form shown: nothing changes
    EXPECT_EQ(consent.status(), ConsentStatus::Obtained);
    for (int junk : {0, 3, -1, 1 << 30}) {
        store.setInt(keys::adsConsent, junk);
        EXPECT_EQ(consent.status(), ConsentStatus::Required) << junk;
    }
    store.setText(keys::adsConsent, "yes");
    EXPECT_EQ(consent.status(), ConsentStatus::Required);
}

TEST(Consent, ADeclinedPlayerSeesNoBannerUntilAgreeing) {
    // The watch ends on a decline, as it does on the other answers; the next screen to start
    // with consent given shows the banner.
    auto out = drive({"consent declined", "load 1", "wait 3", "banner", "log", "consent obtained",
                      "wait 2", "banner", "load 1", "wait 1.1", "banner"});
    EXPECT_EQ(std::count(out.begin(), out.end(), "CheckConsent"), 1);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const std::string& l) { return l != "off" && l != "loaded"; }),
              out.end());
    EXPECT_EQ(out, (Lines{"off", "off", "loaded"}));
}

// The menu shows the answer kept and asks again on the same card: a declined banner comes once
// the player agrees there. Where nothing was asked there is no entry.
TEST(Consent, TheMenuShowsTheAnswerAndChangesIt) {
    auto out = drive({"set-text jazyk en", "set-int firstStart 1", "consent required", "load 0",
                      "wait 0.1", "press Decline", "wait 0.1", "shown consentRow",
                      "text consentText", "press Consent", "consent-form", "press Agree",
                      "wait 1.1", "text consentText", "banner"});
    EXPECT_EQ(out, (Lines{"1", "Ads: you declined · change", "shown", "Ads: you agreed · change",
                          "loaded"}));
    EXPECT_EQ(drive({"consent not-required", "load 0", "wait 0.1", "shown consentRow"}),
              (Lines{"0"}));
}

}  // namespace
}  // namespace kv
