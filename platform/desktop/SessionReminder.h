#pragma once
// The desktop's reminder: a persistent systemd user timer of ours, due at a moment of the real
// clock, whose service runs notify-send. It reaches the player when the game is closed, fires
// after a suspend at once and after a reboot at the next login, and is replaced at each start.
// The cancel removes it and closes a reminder still on screen by the id notify-send printed.
// Where notify-send or the user's systemd is missing, one line is logged and nothing is
// scheduled, rather than a timer that fails when it fires. A timer the user masked stays so.
#include <sys/types.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Notifications.h"

namespace kv {

class SessionReminder : public Notifications {
  public:
    using Argv = std::vector<std::string>;

    // Where the reminder lives and what it runs.
    struct Setup {
        std::string unitDir;     // the user's systemd units; empty: no systemd user manager
        std::string idFile;      // the shown reminder's id, as the service wrote it
        Argv systemctl;          // {"systemctl", "--user"}; empty: no manager is told
        Argv closeCall;          // the notification service's close call; the id goes last
        std::string notifySend;  // its full path; empty: not installed
        std::string unit = "kvelmo-reminder";
        std::string desktopEntry = "app.kvelmo.Kvelmo";  // groups it with the launcher's entry

        // The user's session: ~/.config/systemd/user, the runtime folder, the programs on PATH.
        // KVELMO_REMINDER_DIR=DIR writes the units and looks for the id in DIR and tells no
        // manager: tests and screenshot runs keep the user's timers as they were.
        static Setup fromEnvironment();
    };

    // `iconDir` holds icon_cz.png and icon_en.png.
    SessionReminder(Log& log, std::string iconDir, Setup setup = Setup::fromEnvironment());
    // The queue is a few short calls to systemd: finished here, so a game closed at once still
    // leaves its reminder behind.
    ~SessionReminder() override { flush(); }

    void registerChannel(const NotificationChannel& c) override { channel_ = c; }
    void cancelAll() override;
    void schedule(const LocalNotification& n, std::string_view channel) override;

    // Reaps a finished child and starts the next queued call; never waits. The frame loop
    // calls it, and so does each new request.
    void poll();
    // Waits for whatever is queued or running.
    void flush();

    // The file names of the two units, and the link that starts the timer at each login.
    std::string timerPath() const;
    std::string servicePath() const;
    std::string wantsLink() const;

    // The user's systemd is reached through the session's runtime directory.
    static bool sessionHasSystemd();
    // The full path of an executable `name` on PATH, or "".
    static std::string findProgram(const std::string& name);
    // The local time as systemd reads it in any time zone: "YYYY-MM-DD HH:MM:SS UTC", or "".
    static std::string calendarUtc(const DateTime& local);

  private:
    struct Call {
        Argv argv;
        bool quiet;  // its failure means nothing to report (a unit or a reminder already gone)
    };
    void queue(Argv argv, bool quiet);
    bool usable();
    bool masked() const;
    void finished(int status);

    Log& log_;
    std::string iconDir_;
    Setup setup_;
    NotificationChannel channel_;
    std::deque<Call> queue_;
    pid_t running_ = -1;
    Call runningCall_;
    bool warned_ = false;
};

}  // namespace kv
