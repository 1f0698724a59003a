// The daily reminder: one notification 48 hours after the latest start, in the phone's
// language, on its low-importance channel; and, where the user session has systemd, the
// desktop's real timer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/desktop/SessionReminder.h"
#include "platform/headless/Headless.h"
#include "tests/Drive.h"

namespace kv {
namespace {

using test::drive;
using Lines = std::vector<std::string>;

// Expected start of a line printed by "notifications": channel, title, body and icon, each
// followed by "|". The tests append the fire time.
const char* const kCzech =
    "channel_id|Nové slovo je tady|Stovky hráčů uhodly dnešní slovo, jsi mezi nimi?|icon_cz|";
const char* const kEnglish =
    "channel_id|New WORD is ready|Thousands of people have found out today's word, what about "
    "you?|icon_en|";

TEST(Reminder, TwoStartsWithinAnHourLeaveOneDueTwoDaysAfterTheSecond) {
    // The first start alone would be due on 2024-03-01 at 23:30:00. The exact comparison allows
    // one notification before "end", so the second start has to replace it, not add to it.
    auto out = drive({"device-language en", "clock 2024-02-28 23:30:00", "load 3", "wait 0.5",
                      "clock 2024-02-29 00:10:05", "load 3", "notifications", "channels"});
    // Over a leap day and a month's end.
    EXPECT_EQ(out, (Lines{std::string(kEnglish) + "2024-03-02 00:10:05", "end",
                          "channel_id|Default Channel|Reminder notifications|low", "end"}));
}

TEST(Reminder, TextsFollowThePhoneNotTheGame) {
    struct Case {
        const char* device;
        Lines setup;
        const char* texts;
    } cases[] = {
        {"cs", {}, kCzech},
        {"sk", {}, kCzech},
        {"sk-SK", {}, kCzech},
        {"de", {}, kEnglish},
        {"en", {}, kEnglish},
        // Czech chosen in the game, on an English phone.
        {"en", {"set-int vlastni 1", "set-text jazyk cz"}, kEnglish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Lines cmds = {"device-language " + std::string(c.device), "clock 2024-05-01 18:00:00"};
        // Setup runs before "load 3", so the game's own language is already set when the reminder
        // is scheduled.
        cmds.insert(cmds.end(), c.setup.begin(), c.setup.end());
        cmds.insert(cmds.end(), {"load 3", "notifications"});
        EXPECT_EQ(drive(cmds), (Lines{std::string(c.texts) + "2024-05-03 18:00:00", "end"}));
    }
}

TEST(Reminder, OnlyTheStartScreenSchedulesIt) {
    auto out = drive({"load 1", "wait 2", "load 0", "wait 2", "notifications", "channels"});
    // Each of the two listings closes with "end", so two bare "end" lines mean no notification and
    // no channel.
    EXPECT_EQ(out, (Lines{"end", "end"}));
}

TEST(SessionReminder, SchedulesAUserTimerAndCancelsItByName) {
    // Only a negative result skips the test. A degraded session makes systemctl exit non-zero but
    // still has timers to test.
    if (!SessionReminder::sessionHasSystemd() ||
        SessionReminder::run({"systemctl", "--user", "is-system-running"}) < 0)
        GTEST_SKIP() << "no systemd user session here";
    // The process id keeps test runs at the same time from touching each other's timer.
    const std::string unit = "kvelmo-test-" + std::to_string(getpid());
    const SessionReminder::Argv active = {"systemctl", "--user", "--quiet", "is-active",
                                          unit + ".timer"};
    BufferLog log;
    SessionReminder r(log, KVELMO_SOURCE_DIR "/data/icons", unit);
    r.registerChannel({"channel_id", "Default Channel", "Reminder notifications", Importance::Low});
    LocalNotification n{"New WORD is ready", "test", "icon_en", {}};
    std::time_t t = std::time(nullptr) + 48 * 3600;
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0.
    n.fireTime = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    r.cancelAll();
    r.schedule(n, "channel_id");
    r.flush();
    // Cancelling before anything was scheduled must also leave the log empty.
    EXPECT_EQ(log.take(), Lines{});
    EXPECT_EQ(SessionReminder::run(active), 0);
    r.cancelAll();
    r.flush();
    // is-active exits with 0 only for an active unit, so any other status shows the timer is gone.
    EXPECT_NE(SessionReminder::run(active), 0);
}

TEST(SessionReminder, WithoutASessionNothingRunsAndOneLineIsLogged) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied before unsetenv, which may invalidate the pointer from getenv.
    std::string keep = saved ? saved : "";
    unsetenv("XDG_RUNTIME_DIR");
    BufferLog log;
    {
        // The inner block destroys the reminder while the variable is still unset and before the
        // log is counted.
        SessionReminder r(log, "/nonexistent", "kvelmo-never");
        r.cancelAll();
        r.schedule({"t", "x", "icon_en", {2030, 1, 1, 0, 0, 0}}, "channel_id");
    }
    if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
}  // namespace kv
