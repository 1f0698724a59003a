// The daily reminder: one notification 48 hours after the latest start, in the phone's
// language, on its low-importance channel; and the desktop's systemd user timer that shows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/SessionReminder.h"
#include "platform/headless/Headless.h"
#include "tests/Drive.h"
#include "tests/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::drive;
using Lines = std::vector<std::string>;

// The notifications query prints channel, title, text, icon and due time with bars between them.
// Both constants end in a bar, so a test appends only the due time it expects.
const char* const kCzech =
    "channel_id|Nové slovo je tady|Stovky hráčů uhodly dnešní slovo, jsi mezi nimi?|icon_cz|";
const char* const kEnglish =
    "channel_id|New WORD is ready|Thousands of people have found out today's word, what about "
    "you?|icon_en|";

TEST(Reminder, TwoStartsWithinAnHourLeaveOneDueTwoDaysAfterTheSecond) {
    // The second start comes 40 minutes after the first. Had the first reminder been left
    // standing, a line due 2024-03-01 23:30:00 would also come out before the first "end".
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
    // The setup commands go in before the load, because the reminder is made while scene 3 starts
    // and a setting stored later could not influence its texts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Lines cmds = {"device-language " + std::string(c.device), "clock 2024-05-01 18:00:00"};
        cmds.insert(cmds.end(), c.setup.begin(), c.setup.end());
        cmds.insert(cmds.end(), {"load 3", "notifications"});
        EXPECT_EQ(drive(cmds), (Lines{std::string(c.texts) + "2024-05-03 18:00:00", "end"}));
    }
}

TEST(Reminder, OnlyTheStartScreenSchedulesIt) {
    auto out = drive({"load 1", "wait 2", "load 0", "wait 2", "notifications", "channels"});
    // Two bare "end" lines mean that both lists are empty: scenes 1 and 0 schedule no reminder and
    // do not register the channel either.
    EXPECT_EQ(out, (Lines{"end", "end"}));
}

// The desktop's reminder against stand-ins of its own for systemctl and the notification
// service's close call, which write each call they get to a file: the unit files and the calls
// are what the user's systemd would get, and the session is never reached.
class SessionReminderTest : public ::testing::Test {
  protected:
    // Only bin and run are made here. The unit folder is left for SessionReminder to create, while
    // run must exist because a test writes the id file there itself.
    SessionReminderTest() {
        fs::create_directories(dir_.file("bin"));
        fs::create_directories(dir_.file("run"));
        // The program is called as "systemctl --user verb", so $2 is the verb. Only restart can
        // fail, with the code in FAIL_RESTART; without that variable every verb returns 0.
        standIn("systemctl", "[ \"$2\" = restart ] && exit \"${FAIL_RESTART:-0}\"; exit 0");
        standIn("busctl", "exit 0");
        standIn("notify-send", "exit 0");
        setup_.unitDir = dir_.file("units");
        setup_.idFile = dir_.file("run/kvelmo-reminder.id");
        setup_.systemctl = {dir_.file("bin/systemctl"), "--user"};
        // The notification's id is not part of this list. The reminder adds it as the last
        // argument, so id 42 gives "call CloseNotification u 42".
        setup_.closeCall = {dir_.file("bin/busctl"), "--user", "call", "CloseNotification", "u"};
        setup_.notifySend = dir_.file("bin/notify-send");
    }

    // The script records its call before it runs the given commands, so a call that fails is
    // recorded too. "$*" joins the arguments with spaces, which means the record does not show
    // where one argument ends. The temporary stream closes the file at the end of its statement,
    // before the script is made executable.
    void standIn(const std::string& name, const std::string& then) {
        const std::string path = dir_.file("bin/" + name);
        std::ofstream(path) << "#!/bin/sh\necho \"" << name << " $*\" >>'" << dir_.file("calls")
                            << "'\n"
                            << then << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    // The calls made so far, with the stand-ins' folder left out.
    Lines calls() {
        Lines out;
        std::ifstream in(dir_.file("calls"));
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        // Removing the file makes each use return only the calls since the previous one. If
        // nothing was called there is no file, and the result is empty.
        fs::remove(dir_.file("calls"));
        return out;
    }
    // A missing file reads as an empty text. A check that something is absent would pass on it, so
    // it needs a check beside it for something that must be present.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static LocalNotification at(const DateTime& t) {
        return {"New WORD is ready",
                "Thousands of people have found out today's word, what about you?", "icon_en", t};
    }
    // Goes through a whole start: channel, cancel, new reminder. The tests look at files and calls
    // straight afterwards, so the flush has to come last.
    void schedule(SessionReminder& r, const LocalNotification& n) {
        r.registerChannel(
            {"channel_id", "Default Channel", "Reminder notifications", Importance::Low});
        r.cancelAll();
        r.schedule(n, "channel_id");
        r.flush();
    }

    test::TempDir dir_{"reminder"};
    SessionReminder::Setup setup_;
    // Taking the lines also empties the log, so a test that takes them in a loop sees only those
    // of the current round.
    BufferLog log_;
};

// The local time zone for one test: the due moment is written in UTC.
struct Zone {
    // The old value is copied because setenv may invalidate the pointer getenv returned. The C
    // library takes up the new zone on tzset.
    explicit Zone(const char* tz) {
        if (const char* v = std::getenv("TZ")) saved = v;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Empty when TZ was not set at all, which differs from TZ set to an empty text; the destructor
    // restores either state.
    std::optional<std::string> saved;
};

TEST_F(SessionReminderTest, WritesAPersistentTimerDueAtTheMomentOnTheRealClock) {
    Zone zone("Europe/Prague");
    SessionReminder r(log_, dir_.file("icons"), setup_);
    // Summer and winter time: the moment is the same whatever zone the session later has.
    struct Case {
        DateTime local;
        const char* utc;
    } cases[] = {
        {{2030, 6, 1, 12, 0, 5}, "OnCalendar=2030-06-01 10:00:05 UTC\n"},
        {{2030, 1, 1, 0, 30, 0}, "OnCalendar=2029-12-31 23:30:00 UTC\n"},
    };
    // Prague is two hours ahead of UTC in June, so 12:00:05 becomes 10:00:05. In January it is one
    // hour ahead, and 00:30 on New Year's Day falls on the last day of the year before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.str());
        schedule(r, at(c.local));
        const std::string timer = read(r.timerPath());
        EXPECT_NE(timer.find(c.utc), std::string::npos) << timer;
        // With Persistent=true systemd makes up for a moment that passed while the timer was
        // inactive, as when the computer was off. The line breaks around the text make sure it is
        // a line of its own.
        EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos) << timer;
        // Enabled, so the manager starts it again at the next login.
        EXPECT_NE(timer.find("\nWantedBy=timers.target\n"), std::string::npos) << timer;
        EXPECT_EQ(fs::read_symlink(r.wantsLink()), r.timerPath());
    }
    const std::string service = read(r.servicePath());
    const std::string exec =
        "ExecStart=\"" + setup_.notifySend +
        "\" \"--app-name=Kvelmo\" \"--urgency=low\" \"--icon=" + dir_.file("icons/icon_en.png") +
        "\" \"--hint=string:desktop-entry:app.kvelmo.Kvelmo\" \"--print-id\" "
        "\"New WORD is ready\" \"Thousands of people have found out today's "
        "word, what about you?\"\n";
    EXPECT_NE(service.find(exec), std::string::npos) << service;
    // notify-send prints the new notification's id because of --print-id, and systemd writes that
    // output to the id file in place of the old contents. This is the id a later cancel reads.
    EXPECT_NE(service.find("\nStandardOutput=truncate:" + setup_.idFile + "\n"), std::string::npos)
        << service;
    EXPECT_EQ(log_.take(), Lines{});
    // systemd reads them as they are meant (it checks the units offline, reaching no manager).
    if (SessionReminder::findProgram("systemd-analyze").empty()) return;
    // The shell runs this line, so the paths are in single quotes. Both output streams go to a
    // file, which is shown if the check fails.
    const std::string verify = "systemd-analyze verify '" + r.timerPath() + "' '" +
                               r.servicePath() + "' >'" + dir_.file("verify") + "' 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << read(dir_.file("verify"));
}

TEST_F(SessionReminderTest, TextsReachNotifySendAsTheyAre) {
    SessionReminder r(log_, "/icons", setup_);
    // systemd would read %h, $HOME and a bare quote as its own.
    schedule(r, {"50% \"off\" $HOME", "back\\slash", "icon_cz", {2030, 6, 1, 12, 0, 0}});
    const std::string service = read(r.servicePath());
    // In the unit file % becomes %%, $ becomes $$, and quotes and backslashes get a backslash
    // before them. The literal here adds C++'s own escapes: its four backslashes in the last word
    // stand for two in the file.
    EXPECT_NE(service.find(" \"50%% \\\"off\\\" $$HOME\" \"back\\\\slash\"\n"), std::string::npos)
        << service;
}

TEST_F(SessionReminderTest, EachStartReplacesTheTimerAndTheCancelRemovesIt) {
    SessionReminder r(log_, "/icons", setup_);
    schedule(r, at({2030, 6, 1, 12, 0, 0}));
    // The cancel and the schedule before one flush come out as a single stop, reload and restart.
    // The reload has to precede the restart, or the manager would start the timer from the unit it
    // had already loaded.
    EXPECT_EQ(calls(), (Lines{"systemctl --user stop kvelmo-reminder.timer kvelmo-reminder.service",
                              "systemctl --user daemon-reload",
                              "systemctl --user restart kvelmo-reminder.timer"}));
    schedule(r, at({2030, 6, 3, 9, 0, 0}));
    EXPECT_EQ(calls(), (Lines{"systemctl --user stop kvelmo-reminder.timer kvelmo-reminder.service",
                              "systemctl --user daemon-reload",
                              "systemctl --user restart kvelmo-reminder.timer"}));
    const std::string timer = read(r.timerPath());
    EXPECT_EQ(timer.find("2030-06-01"), std::string::npos) << timer;
    EXPECT_NE(timer.find("2030-06-03"), std::string::npos) << timer;
    Lines files;
    for (const auto& e : fs::recursive_directory_iterator(setup_.unitDir))
        files.push_back(e.path().lexically_relative(setup_.unitDir).string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Lines{"kvelmo-reminder.service", "kvelmo-reminder.timer",
                            "timers.target.wants", "timers.target.wants/kvelmo-reminder.timer"}));

    r.cancelAll();
    r.flush();
    EXPECT_EQ(calls(), (Lines{"systemctl --user stop kvelmo-reminder.timer kvelmo-reminder.service",
                              "systemctl --user daemon-reload"}));
    // symlink_status looks at the link itself. Following it would report a leftover wants link as
    // gone once the timer it points to is deleted.
    for (const auto& p : {r.timerPath(), r.servicePath(), r.wantsLink()})
        EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
    EXPECT_EQ(log_.take(), Lines{});
}

TEST_F(SessionReminderTest, TheCancelClosesAReminderStillOnScreenByItsId) {
    SessionReminder r(log_, "/icons", setup_);
    struct Case {
        const char* idFile;  // what the service wrote; null: no file
        Lines closed;
    } cases[] = {
        {"42\n", {"busctl --user call CloseNotification u 42"}},
        {nullptr, {}},
        {"", {}},
        // Not an id notify-send printed: nobody's notification is closed.
        {"7; rm -rf ~\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idFile ? c.idFile : "(none)");
        if (c.idFile) std::ofstream(setup_.idFile) << c.idFile;
        r.cancelAll();
        r.flush();
        Lines got = calls();
        // Keeps only the busctl lines, since the cancel also calls systemctl. remove_if moves them
        // to the front and returns their end.
        Lines closed(got.begin(), std::remove_if(got.begin(), got.end(), [](const auto& l) {
                         return l.rfind("busctl", 0) != 0;
                     }));
        // The id file must be gone after every case, even where its text was no id, which also
        // lets the case without a file start clean.
        EXPECT_EQ(closed, c.closed);
        // Closed once: the next start finds no id.
        EXPECT_FALSE(fs::exists(setup_.idFile));
    }
}

TEST_F(SessionReminderTest, WhatCannotShowItSchedulesNothingAndSaysSoOnce) {
    struct Case {
        const char* what;
        void (*change)(SessionReminder::Setup&);
        const char* said;
    } cases[] = {
        {"no notify-send", [](SessionReminder::Setup& s) { s.notifySend.clear(); },
         "error: reminder: notify-send is not installed (Debian package libnotify-bin); no "
         "reminder is scheduled"},
        {"no systemd", [](SessionReminder::Setup& s) { s.unitDir.clear(); },
         "error: reminder: the session has no systemd user manager; no reminder is scheduled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a copy, so it lacks one thing only and setup_ still names the real unit
        // folder for the check below.
        SessionReminder::Setup setup = setup_;
        c.change(setup);
        SessionReminder r(log_, "/icons", setup);
        schedule(r, at({2030, 6, 1, 12, 0, 0}));
        schedule(r, at({2030, 6, 2, 12, 0, 0}));
        // Two schedules on the same object give one message, not two.
        EXPECT_EQ(log_.take(), Lines{c.said});
        EXPECT_FALSE(fs::exists(setup_.unitDir + "/kvelmo-reminder.timer"));
        for (const auto& l : calls())
            EXPECT_EQ(l.find("restart"), std::string::npos) << l;
    }
}

TEST_F(SessionReminderTest, ATimerTheUserMaskedStaysMasked) {
    fs::create_directories(setup_.unitDir);
    // A unit file linked to /dev/null is systemd's way of masking it. Replacing the link would
    // undo the user's choice.
    fs::create_symlink("/dev/null", setup_.unitDir + "/kvelmo-reminder.timer");
    SessionReminder r(log_, "/icons", setup_);
    schedule(r, at({2030, 6, 1, 12, 0, 0}));
    EXPECT_EQ(fs::read_symlink(r.timerPath()), "/dev/null");
    EXPECT_FALSE(fs::exists(r.servicePath()));
    // Not even a stop or a reload is called.
    EXPECT_EQ(calls(), Lines{});
}

TEST_F(SessionReminderTest, ATimerSystemdRefusesIsReported) {
    setenv("FAIL_RESTART", "5", 1);
    {
        SessionReminder r(log_, "/icons", setup_);
        schedule(r, at({2030, 6, 1, 12, 0, 0}));
    }
    unsetenv("FAIL_RESTART");
    EXPECT_EQ(log_.take(), (Lines{"error: reminder: `" + setup_.systemctl[0] +
                                  " --user restart kvelmo-reminder.timer` failed with 5"}));
}

TEST_F(SessionReminderTest, TheEnvironmentSwitchKeepsTheSessionOutOfIt) {
    const char* path = std::getenv("PATH");
    const std::string keep = path ? path : "";
    struct Case {
        std::string path;
        std::string notifySend;
    } cases[] = {
        {dir_.file("bin"), dir_.file("bin/notify-send")},
        {dir_.file("run"), ""},
    };
    setenv("KVELMO_REMINDER_DIR", dir_.file("switch").c_str(), 1);
    for (const auto& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        SessionReminder::Setup s = SessionReminder::Setup::fromEnvironment();
        EXPECT_EQ(s.unitDir, dir_.file("switch"));
        EXPECT_EQ(s.idFile, dir_.file("switch/kvelmo-reminder.id"));
        // No manager and no notification service of the session is called.
        EXPECT_EQ(s.systemctl, SessionReminder::Argv{});
        EXPECT_EQ(s.closeCall, SessionReminder::Argv{});
        EXPECT_EQ(s.notifySend, c.notifySend);
    }
    setenv("PATH", keep.c_str(), 1);
    unsetenv("KVELMO_REMINDER_DIR");
}

}  // namespace
}  // namespace kv
