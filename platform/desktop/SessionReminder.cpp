/*
 * Schedules a desktop notification by writing a systemd service and timer, linking the timer so
 * that it starts at login, and telling the user's manager through systemctl. cancelAll() and
 * schedule() change the files at once but queue the commands; poll() runs that queue in order, one
 * child at a time and without blocking, while flush() blocks until it is empty. Setup decides how
 * much happens: an empty unitDir turns both requests off, an empty systemctl leaves just the
 * files. The id file outlives the process, which is how a later start can close a reminder shown
 * in between.
 */
#include "platform/desktop/SessionReminder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kv {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both come back as "", so callers need to test empty() alone.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// One word of a unit file's command line: quoted, with systemd's specifiers (%) and variables
// ($) kept literal.
std::string execWord(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // The extra character goes in front and the original follows at the end of the loop: 5%
        // becomes 5%% and a quote gets a backslash before it.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        if (c == '$') out += '$';
        // A real line break would end the ExecStart line, so it is written as a backslash and an
        // n.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// For a value that fills the rest of its line: no quotes are added and just % is doubled, so /a%b
// is written /a%%b.
std::string literalPath(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

// Replaces `path` whole, so systemd never reads half a unit.
bool writeFile(const std::string& path, const std::string& text, std::string& why) {
    // In the same folder, thus on the same file system, which rename() needs to replace the old
    // file in one step.
    const std::string tmp = path + ".new";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        // A failed open shows up here too, as the stream stays in its failed state. Leaving this
        // scope closes the file before the rename.
        if (!f.flush()) {
            why = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) why = "cannot write " + path + ": " + ec.message();
    return !ec;
}

// Starts argv with its output discarded; the child's pid, or minus errno.
pid_t spawn(const SessionReminder::Argv& argv) {
    // These pointers borrow the strings of argv, which must outlive the posix_spawnp call; a null
    // pointer has to end the list.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // The sign tells poll() which it got: a pid is positive, while an error such as ENOENT comes
    // back as -ENOENT.
    return err == 0 ? pid : -err;
}

}  // namespace

SessionReminder::Setup SessionReminder::Setup::fromEnvironment() {
    Setup s;
    s.notifySend = findProgram("notify-send");
    // Checked first, and returns with systemctl and closeCall still empty, so later requests
    // change files but queue no command.
    if (std::string dir = env("KVELMO_REMINDER_DIR"); !dir.empty()) {
        s.unitDir = dir;
        s.idFile = dir + "/kvelmo-reminder.id";
        return s;
    }
    // The empty unitDir is the signal here: usable() reports it and cancelAll() does nothing.
    if (!sessionHasSystemd()) return s;
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !env("HOME").empty()) config = env("HOME") + "/.config";
    if (config.empty()) return s;
    s.unitDir = config + "/systemd/user";
    s.idFile = env("XDG_RUNTIME_DIR") + "/kvelmo-reminder.id";
    s.systemctl = {"systemctl", "--user"};
    // systemd's own bus client: no package beyond the systemd that runs the timer.
    s.closeCall = {"busctl",
                   "--user",
                   "call",
                   "org.freedesktop.Notifications",
                   "/org/freedesktop/Notifications",
                   "org.freedesktop.Notifications",
                   "CloseNotification",
                   "u"};
    return s;
}

SessionReminder::SessionReminder(Log& log, std::string iconDir, Setup setup)
    : log_(log), iconDir_(std::move(iconDir)), setup_(std::move(setup)) {}

std::string SessionReminder::timerPath() const {
    return setup_.unitDir + "/" + setup_.unit + ".timer";
}
std::string SessionReminder::servicePath() const {
    return setup_.unitDir + "/" + setup_.unit + ".service";
}
std::string SessionReminder::wantsLink() const {
    return setup_.unitDir + "/timers.target.wants/" + setup_.unit + ".timer";
}

bool SessionReminder::sessionHasSystemd() {
    const std::string dir = env("XDG_RUNTIME_DIR");
    std::error_code ec;
    return !dir.empty() && fs::exists(dir + "/systemd", ec);
}

std::string SessionReminder::findProgram(const std::string& name) {
    std::istringstream path(env("PATH"));
    for (std::string dir; std::getline(path, dir, ':');) {
        if (dir.empty()) continue;
        const std::string p = dir + "/" + name;
        struct stat st {};
        // Folders usually have the x bit as well, so access() alone would accept a directory of
        // that name.
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0)
            return p;
    }
    return "";
}

std::string SessionReminder::calendarUtc(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime work out whether summer time applies on that date. In a zone two hours ahead of
    // UTC, 2024-07-01 10:00:00 becomes "2024-07-01 08:00:00 UTC".
    tm.tm_isdst = -1;
    const std::time_t at = std::mktime(&tm);
    std::tm utc{};
    if (at == static_cast<std::time_t>(-1) || !gmtime_r(&at, &utc)) return "";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buf;
}

bool SessionReminder::usable() {
    const char* missing = nullptr;
    if (setup_.unitDir.empty())
        missing = "the session has no systemd user manager";
    else if (setup_.notifySend.empty())
        missing = "notify-send is not installed (Debian package libnotify-bin)";
    if (!missing) return true;
    if (!warned_) log_.error(std::string("reminder: ") + missing + "; no reminder is scheduled");
    warned_ = true;
    return false;
}

// Compares with the last waiting call alone. If cancelAll() left a daemon-reload waiting,
// schedule() adds just its restart; that one reload still sees the new units, because they are
// written before schedule() lets poll() start anything.
void SessionReminder::queue(Argv argv, bool quiet) {
    // The cancel and the schedule after it would reload systemd twice in a row.
    if (!queue_.empty() && queue_.back().argv == argv) return;
    queue_.push_back({std::move(argv), quiet});
}

// For a missing or ordinary file read_symlink returns an empty path, so the answer is false rather
// than an error.
bool SessionReminder::masked() const {
    std::error_code ec;
    return fs::read_symlink(timerPath(), ec) == "/dev/null";
}

void SessionReminder::cancelAll() {
    // `systemctl --user mask kvelmo-reminder.timer` is the player's no: it stays.
    if (setup_.unitDir.empty() || masked()) return;
    std::error_code ec;
    std::ifstream idIn(setup_.idFile);
    std::string id;
    // A missing or empty file leaves id empty, and then no close call is queued.
    idIn >> id;
    idIn.close();
    // Only a number the service wrote: anything else closes nobody's reminder.
    if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos &&
        !setup_.closeCall.empty()) {
        // The trailing "u" is the D-Bus signature of one unsigned number and the id follows as its
        // value, so the call ends in: CloseNotification u 42.
        Argv close = setup_.closeCall;
        close.push_back(id);
        queue(std::move(close), true);
    }
    fs::remove(setup_.idFile, ec);
    if (!setup_.systemctl.empty()) {
        // The files below are gone before this stop runs, but the manager keeps the units it has
        // loaded until the daemon-reload, which is queued after it.
        Argv stop = setup_.systemctl;
        stop.insert(stop.end(), {"stop", setup_.unit + ".timer", setup_.unit + ".service"});
        queue(std::move(stop), true);
    }
    bool removed = false;
    // remove() stands on the left of || so that it runs for all three paths; the other way round,
    // the first success would skip the rest.
    for (const auto& p : {wantsLink(), timerPath(), servicePath()})
        removed = fs::remove(p, ec) || removed;
    if (removed && !setup_.systemctl.empty()) {
        Argv reload = setup_.systemctl;
        reload.push_back("daemon-reload");
        queue(std::move(reload), false);
    }
    poll();
}

void SessionReminder::schedule(const LocalNotification& n, std::string_view) {
    if (!usable() || masked()) return;
    const std::string due = calendarUtc(n.fireTime);
    if (due.empty()) {
        log_.error("reminder: its time " + n.fireTime.str() + " is not a local time");
        return;
    }
    std::error_code ec;
    // The service does not run in the game's working directory, so a relative icon path would not
    // be found.
    const std::string icon =
        fs::absolute(iconDir_ + "/" + n.largeIcon + ".png", ec).lexically_normal().string();
    const bool low = channel_.importance <= Importance::Low;
    std::string exec;
    for (const auto& w : {setup_.notifySend, std::string("--app-name=Kvelmo"),
                          std::string(low ? "--urgency=low" : "--urgency=normal"), "--icon=" + icon,
                          "--hint=string:desktop-entry:" + setup_.desktopEntry,
                          std::string("--print-id"), n.title, n.text})
        exec += (exec.empty() ? "" : " ") + execWord(w);
    // The truncate: output empties the id file at each run, so cancelAll() reads the id of the
    // latest reminder and not a list.
    const std::string service =
        "# Kvelmo's reminder of a new word; the game replaces it at each start.\n"
        "[Unit]\n"
        "Description=Kvelmo: reminder of a new word\n"
        "\n"
        "[Service]\n"
        "Type=oneshot\n"
        "ExecStart=" +
        exec +
        "\n"
        // The id lets the next start close the reminder if it is still on screen.
        "StandardOutput=truncate:" +
        literalPath(setup_.idFile) + "\n";
    // OnCalendar gets a full date with its year, so the timer is due once and does not repeat.
    const std::string timer =
        "# Kvelmo's reminder of a new word, due 48 hours after the game last started (" +
        n.fireTime.str() +
        " local time).\n"
        "# Replaced at each start; a moment missed while the machine was off fires at the next "
        "login.\n"
        "[Unit]\n"
        "Description=Kvelmo: reminder of a new word\n"
        "\n"
        "[Timer]\n"
        "OnCalendar=" +
        due +
        "\n"
        "Persistent=true\n"
        "AccuracySec=1min\n"
        "\n"
        "[Install]\n"
        "WantedBy=timers.target\n";
    std::string why;
    // An error here is not checked: without the folder, the writes or the link below fail and
    // report it.
    fs::create_directories(setup_.unitDir + "/timers.target.wants", ec);
    bool ok = writeFile(servicePath(), service, why) && writeFile(timerPath(), timer, why);
    if (ok) {
        // What `systemctl enable` makes: the manager starts the timer again at each login.
        fs::remove(wantsLink(), ec);
        // create_symlink fails on a name that exists, hence the removal of the old link first.
        fs::create_symlink(timerPath(), wantsLink(), ec);
        if (ec) {
            ok = false;
            why = "cannot link " + wantsLink() + ": " + ec.message();
        }
    }
    if (!ok) {
        log_.error("reminder: " + why + "; no reminder is scheduled");
        return;
    }
    if (!setup_.systemctl.empty()) {
        // The reload must come before the restart, or the manager would start the timer from the
        // old unit. A restart also makes a timer that is already active take the new time.
        Argv reload = setup_.systemctl, restart = setup_.systemctl;
        reload.push_back("daemon-reload");
        restart.insert(restart.end(), {"restart", setup_.unit + ".timer"});
        queue(std::move(reload), false);
        queue(std::move(restart), false);
    }
    poll();
}

// Success means a normal exit with status 0. A child killed by a signal has no exit status, so its
// message ends at "failed". Clearing running_ is what lets poll() start the next call.
void SessionReminder::finished(int status) {
    if (!runningCall_.quiet && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::string what;
        for (const auto& a : runningCall_.argv)
            what += (what.empty() ? "" : " ") + a;
        log_.error("reminder: `" + what + "` failed" +
                   (WIFEXITED(status) ? " with " + std::to_string(WEXITSTATUS(status)) : ""));
    }
    running_ = -1;
}

void SessionReminder::poll() {
    while (running_ > 0) {
        int status = 0;
        pid_t r = waitpid(running_, &status, WNOHANG);
        if (r == 0) return;
        if (r < 0 && errno == EINTR) continue;
        // There is no child left to wait for, so its result stays unknown and the queue moves on.
        if (r < 0) {
            running_ = -1;
            break;
        }
        finished(status);
    }
    // A call that cannot start is dropped and the next one tried; the first that does start ends
    // the loop, which keeps the calls in order.
    while (!queue_.empty() && running_ <= 0) {
        runningCall_ = std::move(queue_.front());
        queue_.pop_front();
        running_ = spawn(runningCall_.argv);
        if (running_ < 0) {
            if (!runningCall_.quiet)
                log_.error("reminder: cannot run " + runningCall_.argv.front() + ": " +
                           std::strerror(-running_));
            running_ = -1;
        }
    }
}

// Each round reaps the running child or has poll() take calls off the queue, so the loop ends once
// the commands themselves do.
void SessionReminder::flush() {
    while (running_ > 0 || !queue_.empty()) {
        if (running_ > 0) {
            int status = 0;
            pid_t r = waitpid(running_, &status, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0)
                running_ = -1;
            else
                finished(status);
        }
        poll();
    }
}

}  // namespace kv
