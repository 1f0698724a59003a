// The command line, the window's start-up without a display, and the driver's commands at the
// edges: missing arguments, screens not built yet, the time a frame reads, and the exit code
// scripts read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Drive.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A fresh folder of this process, for stores and layout fixtures.
std::string scratch(const std::string& name) {
    std::string dir = fs::temp_directory_path().string() + "/kvelmo-cli-" + name + "-" +
                      std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A layouts folder holding the shipped layouts `copied` and the files `written` as given.
Lines with(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string layoutDir(const std::string& name, const Lines& copied,
                      const std::vector<std::pair<std::string, std::string>>& written) {
    std::string dir = scratch(name);
    for (const auto& f : copied)
        fs::copy_file(KVELMO_SOURCE_DIR "/layouts/" + f, dir + "/" + f);
    for (const auto& [f, text] : written)
        std::ofstream(dir + "/" + f, std::ios::binary) << text;
    return dir;
}

struct Ran {
    int code = -1;
    std::string output;  // standard output and error together
};

// The real program with no display, bounded in time so a start-up that hangs fails the test
// (timeout exits with 124) instead of hanging the suite.
Ran runProgram(const std::string& args, const std::string& env = "", const std::string& input = "",
               const std::string& program = KVELMO_BIN) {
    std::string home = scratch("home");
    // A window's reminder goes to a folder of the test's own, never to the user's timers.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + home +
                      " KVELMO_REMINDER_DIR=" + home + "/reminder " + env + " timeout 10 " +
                      program + " " + args + " 2>&1";
    cmd = (input.empty() ? cmd + " </dev/null" : "printf '" + input + "' | " + cmd);
    Ran r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.output.append(buf, n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, StartUpFaultsEndWithAMessageAndCodeTwo) {
    std::string store = "--store " + scratch("store") + "/s.db";
    std::string noDaily = layoutDir("nodaily", {"share_sheet.json"}, {});
    std::string brokenPanel = layoutDir("panel", {"daily.json"}, {{"share_sheet.json", "{"}});
    // The window's own panels are layouts too, read before a display is looked for.
    const Lines screens = {"daily.json", "share_sheet.json", "start.json", "menu.json",
                           "challenge.json"};
    std::string brokenCard = layoutDir("card", screens, {{"consent.json", "[1]"}});
    std::string noBanner = layoutDir("nobanner", with(screens, {"consent.json"}), {});
    std::string stripOnTop = layoutDir(
        "striproot", with(screens, {"consent.json"}),
        {{"banner.json", R"({"controller": "HouseBanner", "root": {"name": "S", "bind": "strip",
          "children": [{"name": "I", "bind": "icon"}, {"name": "D", "bind": "dim"}]}})"}});
    struct Case {
        std::string args;
        Lines said;  // each must appear in what it printed
    } cases[] = {
        {store + " --layouts /nonexistent", {"/nonexistent/share_sheet.json"}},
        {store + " --layouts " + brokenPanel, {"share_sheet.json", "not valid JSON"}},
        // The daily screen is built before a display is looked for, too.
        {store + " --layouts " + noDaily, {"daily.json"}},
        {store + " --layouts " + brokenCard, {"consent.json"}},
        {store + " --layouts " + noBanner, {"banner.json"}},
        {store + " --layouts " + stripOnTop, {"banner.json", "strip"}},
        {store, {"needs a display", "none was found", "--headless"}},
        {store + " --after 1", {"--after needs --screenshot"}},
        {store + " --screenshot x.png --after inf", {"--after takes seconds"}},
        {store + " --headless --screenshot x.png", {"--screenshot"}},
        {"--store", {"--store needs a value"}},
        {"--store=", {"--store needs a value"}},
        {"--headless=1", {"--headless takes no value"}},
        {"--strict", {"--strict is for the driver"}},
        {"--bogus", {"unknown option --bogus", "usage:"}},
    };
    for (const auto& c : cases) {
        Ran r = runProgram(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        for (const auto& s : c.said)
            EXPECT_NE(r.output.find(s), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, AFifoInPlaceOfAWordListIsTurnedAwayNotWaitedOn) {
    // Opening a FIFO for reading waits for a writer that never comes: the start would hang.
    const std::string data = scratch("fifo");
    for (const auto& e : fs::directory_iterator(KVELMO_SOURCE_DIR "/data"))
        if (e.path().extension() == ".txt")
            fs::copy_file(e.path(), data + "/" + e.path().filename().string());
    fs::remove(data + "/en_daily.txt");
    ASSERT_EQ(::mkfifo((data + "/en_daily.txt").c_str(), 0600), 0);
    Ran r = runProgram("--headless --data " + data, "", "set-text jazyk en\nload 1\nscreen\n");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("en_daily.txt: not a regular file"), std::string::npos) << r.output;
}

TEST(CommandLine, ADriverNamedByTheUserDrawsWithoutADisplay) {
    std::string dir = scratch("offscreen");
    Ran r = runProgram("--store " + dir + "/s.db --screenshot " + dir + "/w.png --after 0",
                       "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream png(dir + "/w.png", std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(CommandLine, BothProgramsNameThemselvesAndTheirVersion) {
    const std::string window = fs::path(KVELMO_BIN).parent_path() / "kvelmo-window";
    for (const std::string& program : {std::string(KVELMO_BIN), window}) {
        const std::string name = fs::path(program).filename();
        Ran v = runProgram("--version", "", "", program);
        EXPECT_EQ(v.code, 0) << v.output;
        EXPECT_EQ(v.output, name + " " KVELMO_VERSION "\n");
        Ran h = runProgram("--help", "", "", program);
        EXPECT_EQ(h.code, 0) << h.output;
        EXPECT_EQ(h.output.rfind("usage: " + name + " ", 0), 0u) << h.output;
        // Where the files come from, and the switch that keeps the reminder off the session.
        for (const char* said :
             {"KVELMO_DATA", "KVELMO_LAYOUTS", "KVELMO_REMINDER_DIR", "--strict", "--option=VALUE"})
            EXPECT_NE(h.output.find(said), std::string::npos) << name << ": " << said;
    }
}

TEST(CommandLine, ADriverScriptReadsFromTheExitCodeWhetherACommandFailed) {
    const std::string dir = scratch("strict");
    struct Case {
        std::string args, input;
        int code;
    } cases[] = {
        {"--headless", "bogus\\nload 1\\n", 0},
        {"--headless --strict", "bogus\\nload 1\\n", 1},
        {"--headless --strict", "load 1\\nfield nosuchfield\\n", 1},
        {"--headless --strict", "load 1\\nfield slovo\\nquit\\n", 0},
        // A store named with = works as with a space, and a fatal fault keeps its own code.
        {"--headless --strict --store=" + dir + "/s.db", "load 1\\nset-int k 3\\n", 0},
        {"--headless --strict --layouts=/nonexistent", "load 1\\n", 2},
    };
    for (const auto& c : cases) {
        Ran r = runProgram(c.args, "", c.input);
        EXPECT_EQ(r.code, c.code) << c.args << " < " << c.input << "\n" << r.output;
    }
    EXPECT_EQ(runProgram("--headless --store " + dir + "/s.db", "", "store-int k\\n").output,
              "3\n");
}

// The window's reminder, seen from outside: a window started by the tests writes its timer in
// the folder the tests name, and the user's timers stay as they were.
TEST(CommandLine, AWindowOfTheTestsLeavesTheUsersTimersAlone) {
    const std::string dir = scratch("timers");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const fs::path units = configHome && *configHome ? fs::path(configHome) / "systemd/user"
                           : home                    ? fs::path(home) / ".config/systemd/user"
                                                     : fs::path("/nonexistent");
    // The user's own units of the reminder, and the timers their manager runs, if it runs.
    auto userTimers = [&] {
        std::string seen;
        std::error_code ec;
        for (const char* f : {"kvelmo-reminder.timer", "kvelmo-reminder.service",
                              "timers.target.wants/kvelmo-reminder.timer"}) {
            std::ifstream in(units / f);
            std::stringstream text;
            text << in.rdbuf();
            seen += std::string(f) +
                    (fs::exists(fs::symlink_status(units / f, ec)) ? ": " : " none: ") +
                    text.str() + "\n";
        }
        if (FILE* p = ::popen("systemctl --user list-timers --all --no-legend 2>/dev/null", "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
                seen.append(buf, n);
            ::pclose(p);
        }
        return seen;
    };
    const std::string before = userTimers();
    // A notify-send of the test's own, so the reminder is scheduled whether or not the
    // machine has one.
    fs::create_directories(dir + "/bin");
    std::ofstream(dir + "/bin/notify-send") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir + "/bin/notify-send", fs::perms::owner_all);
    const std::time_t started = std::time(nullptr);
    Ran r = runProgram("--store " + dir + "/s.db --screenshot " + dir + "/w.png --after 1",
                       "SDL_VIDEODRIVER=offscreen KVELMO_REMINDER_DIR=" + dir +
                           "/reminder PATH=" + dir + "/bin:$PATH");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(userTimers(), before);

    std::ifstream in(dir + "/reminder/kvelmo-reminder.timer");
    std::string timer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = timer.find("OnCalendar=");
    ASSERT_NE(at, std::string::npos) << timer << r.output;
    std::tm due{};
    ASSERT_NE(strptime(timer.c_str() + at + 11, "%Y-%m-%d %H:%M:%S UTC", &due), nullptr) << timer;
    const double after = std::difftime(timegm(&due), started);
    EXPECT_GE(after, 48 * 3600 - 5) << timer;
    EXPECT_LE(after, 48 * 3600 + 30) << timer;
}

// The taskbar matches the window to the launcher's entry by its class, and shows the icon
// the window carries. Needs an X server of its own (Xvfb), never the user's display.
TEST(CommandLine, TheWindowCarriesTheLaunchersClassAndIcon) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xprop >/dev/null") != 0)
        GTEST_SKIP() << "xvfb-run or xprop is missing (Debian packages xvfb, x11-utils)";
    std::ifstream entry(KVELMO_SOURCE_DIR "/packaging/app.kvelmo.Kvelmo.desktop");
    std::string wmClass;
    for (std::string l; std::getline(entry, l);)
        if (l.rfind("StartupWMClass=", 0) == 0) wmClass = l.substr(15);
    ASSERT_FALSE(wmClass.empty());
    const std::string dir = scratch("xprop");
    std::ofstream(dir + "/look.sh")
        << "KVELMO_REMINDER_DIR=" << dir << "/reminder " KVELMO_BIN " --store " << dir
        << "/s.db & pid=$!\n"
           "for i in $(seq 50); do\n"
           "  id=$(xwininfo -root -tree | awk '/\"Kvelmo\"/ {print $1; exit}')\n"
           "  [ -n \"$id\" ] && break; sleep 0.1\n"
           "done\n"
           "xprop -id \"$id\" WM_CLASS _NET_WM_ICON | head -n 2; kill $pid\n";
    Ran r = runProgram("", "", "", "xvfb-run -a -s '-screen 0 800x1000x24' sh " + dir + "/look.sh");
    EXPECT_NE(r.output.find("WM_CLASS(STRING) = \"" + wmClass + "\", \"" + wmClass + "\""),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Icon (192 x 192)"), std::string::npos) << r.output;
}

TEST(DriverCommands, MissingOrBadArgumentsAreErrorsAndTheDriverGoesOn) {
    const char* cases[] = {
        "store-int",
        "store-float",
        "store-text",
        "set-int",
        "set-int k",
        "set-float k",
        "set-text",
        "set-text k",
        "delete",
        "press",
        "type",
        "call",
        "text",
        "color",
        "shown",
        "interactable",
        "value",
        "sprite",
        "field",
        "position",
        "resolution",
        "rect",
        "screenshot",
        "clock",
        "device-language",
        "culture",
        "wait",
        "load",
        "screen-size",
        "screen-size 8193 100",
        "screen-size 100 100000",
        "screen-size 100",
        "nosuchcommand",
    };
    for (const char* c : cases) {
        Lines out = test::drive({"clock 2024-03-01 10:00:00", "load 1", c, "field slovo"});
        ASSERT_FALSE(out.empty()) << c;
        EXPECT_EQ(out[0].rfind("error: ", 0), 0u) << c << ": " << out[0];
        EXPECT_EQ(out.back(), "791") << c;
        EXPECT_EQ(out.size(), 2u) << c;
    }
    // A text value is the rest of the line, so it may be empty or hold spaces.
    EXPECT_EQ(test::drive({"set-text k ", "store-text k", "set-text k a  b", "store-text k",
                           "screen-size 8192 8192", "delete k", "store-text k"}),
              (Lines{"", "a  b", "absent"}));
}

TEST(DriverCommands, ScreensNotBuiltYetAreErrorsTheDailyScreenStays) {
    struct Run {
        int code;
        std::string out, err;
    };
    auto drive = [](const std::string& dir, const std::string& cmds) {
        std::istringstream in(cmds);
        std::ostringstream printed, err;
        int code = runDriver({"", KVELMO_SOURCE_DIR "/data", dir}, in, printed, err);
        return Run{code, printed.str(), err.str()};
    };
    // A layouts folder with the daily screen alone, as before the other screens existed.
    const std::string dailyOnly = layoutDir("daily", {"daily.json", "share_sheet.json"}, {});
    EXPECT_EQ(drive(dailyOnly,
                    "clock 2024-03-01 10:00:00\nscreen\nload 0\nload 2\nload 3\nload 1\n"
                    "load 0\nscreen\nfield slovo\nload 9\n")
                  .out,
              "-1\nerror: screen 0 is not built yet\nerror: screen 2 is not built yet\n"
              "error: screen 3 is not built yet\nerror: screen 0 is not built yet\n1\n791\n"
              "error: no screen 9\n");

    // A layout that is there but broken is fatal, as the daily screen's is when missing.
    auto fatal = [&](const std::string& dir, const std::string& cmds) {
        Run r = drive(dir, cmds);
        return std::make_pair(r.code, r.err);
    };
    std::string brokenMenu =
        layoutDir("menu", {"daily.json", "share_sheet.json"}, {{"menu.json", "{"}});
    auto [menuCode, menuErr] = fatal(brokenMenu, "load 1\nload 0\n");
    EXPECT_EQ(menuCode, 2);
    EXPECT_NE(menuErr.find("menu.json"), std::string::npos) << menuErr;
    auto [dailyCode, dailyErr] = fatal("/nonexistent", "load 1\n");
    EXPECT_EQ(dailyCode, 2);
    EXPECT_NE(dailyErr.find("/nonexistent/daily.json"), std::string::npos) << dailyErr;
}

TEST(DriverClock, AFrameReadsItsOwnTime) {
    struct Case {
        const char* clock;
        const char* label;  // the day label after one second
        double timer;       // seconds left as the timed call at 1 s read them, less that frame
    } cases[] = {
        // Past midnight the screen starts again on the new day, its countdown read afresh: a
        // whole day, not 00:00:00 for another second.
        {"2024-03-01 23:59:59", "WORD 792\\nnext: 23:59:59", 86400},
        {"2024-03-01 10:00:00", "WORD 791\\nnext: 13:59:58", 50399 - 1.0 / 60},
    };
    for (const auto& c : cases) {
        Lines out = test::drive({std::string("clock ") + c.clock, "load 1", "call CloseHelp",
                                 "wait 1", "text textDay", "field timer"});
        ASSERT_EQ(out.size(), 2u) << c.clock;
        EXPECT_EQ(out[0], c.label) << c.clock;
        EXPECT_NEAR(std::stod(out[1]), c.timer, 1e-6) << c.clock;
    }
}

}  // namespace
}  // namespace kv
