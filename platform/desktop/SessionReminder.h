#pragma once
// The desktop's reminder: a transient systemd user timer that runs notify-send, so it reaches
// the player even when the game is closed, and is withdrawn by its unit's name. Where the
// session has no systemd, nothing is scheduled and one line goes to the log.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Notifications.h"

extern char** environ;

namespace kv {

class SessionReminder : public Notifications {
  public:
    using Argv = std::vector<std::string>;

    // `iconDir` holds icon_cz.png and icon_en.png; `unit` names the timer.
    SessionReminder(Log& log, std::string iconDir, std::string unit = "kvelmo-reminder")
        : log_(log), iconDir_(std::move(iconDir)), unit_(std::move(unit)) {}
    // The queue is a few short calls to systemd: finished here, so a game closed at once still
    // leaves its reminder behind.
    ~SessionReminder() override { flush(); }

    void registerChannel(const NotificationChannel& c) override { channel_ = c; }

    void cancelAll() override {
        if (!usable()) return;
        queue_.push_back({"systemctl", "--user", "stop", unit_ + ".timer", unit_ + ".service"});
        poll();
    }

    void schedule(const LocalNotification& n, std::string_view) override {
        if (!usable()) return;
        std::tm tm{};
        tm.tm_year = n.fireTime.year - 1900;
        tm.tm_mon = n.fireTime.month - 1;
        tm.tm_mday = n.fireTime.day;
        tm.tm_hour = n.fireTime.hour;
        tm.tm_min = n.fireTime.minute;
        tm.tm_sec = n.fireTime.second;
        tm.tm_isdst = -1;
        const std::time_t at = std::mktime(&tm);
        long long in =
            at == static_cast<std::time_t>(-1)
                ? 0
                : static_cast<long long>(at) - static_cast<long long>(std::time(nullptr));
        if (in < 1) in = 1;
        std::error_code ec;
        auto icon = std::filesystem::absolute(iconDir_ + "/" + n.largeIcon + ".png", ec);
        const bool low = channel_.importance <= Importance::Low;
        queue_.push_back({"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit_,
                          "--on-active=" + std::to_string(in) + "s",
                          "--timer-property=AccuracySec=1min", "--", "notify-send",
                          "--app-name=Kvelmo", low ? "--urgency=low" : "--urgency=normal",
                          "--icon=" + icon.string(), n.title, n.text});
        poll();
    }

    // Reaps a finished child and starts the next queued call; never waits. The frame loop
    // calls it, and so does each new request.
    void poll() {
        while (running_ > 0) {
            int status = 0;
            pid_t r = waitpid(running_, &status, WNOHANG);
            if (r == 0) return;
            if (r == running_ && WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                runningWhat_ != "systemctl")
                log_.error("reminder: " + runningWhat_ + " exited with " +
                           std::to_string(WEXITSTATUS(status)) + "; no reminder scheduled");
            running_ = -1;
        }
        while (!queue_.empty() && running_ <= 0) {
            Argv next = std::move(queue_.front());
            queue_.pop_front();
            running_ = spawn(next);
            runningWhat_ = next.front();
            if (running_ < 0)
                log_.error("reminder: cannot run " + next.front() + ": " +
                           std::strerror(-running_) + "; no reminder scheduled");
        }
    }

    // Waits for whatever is queued or running.
    void flush() {
        while (running_ > 0 || !queue_.empty()) {
            if (running_ > 0) {
                int status = 0;
                if (waitpid(running_, &status, 0) < 0 && errno == EINTR) continue;
                if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && runningWhat_ != "systemctl")
                    log_.error("reminder: " + runningWhat_ + " exited with " +
                               std::to_string(WEXITSTATUS(status)) + "; no reminder scheduled");
                running_ = -1;
            }
            poll();
        }
    }

    // The user's systemd is reached through the session's runtime directory.
    static bool sessionHasSystemd() {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        return dir && *dir && std::filesystem::exists(std::string(dir) + "/systemd", ec);
    }

    // Starts argv with its output discarded; the child's pid, or minus errno.
    static pid_t spawn(const Argv& argv) {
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
        return err == 0 ? pid : -err;
    }

    // For tests: runs argv to its end; its exit code, or -1.
    static int run(const Argv& argv) {
        pid_t pid = spawn(argv);
        if (pid < 0) return -1;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    bool usable() {
        if (sessionHasSystemd()) return true;
        if (!warned_) log_.info("reminder: the session has no systemd user manager; none kept");
        warned_ = true;
        return false;
    }

    Log& log_;
    std::string iconDir_, unit_;
    NotificationChannel channel_;
    std::deque<Argv> queue_;
    pid_t running_ = -1;
    std::string runningWhat_;
    bool warned_ = false;
};

}  // namespace kv
