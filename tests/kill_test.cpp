// Killing the game at any moment never leaves a day half recorded: the real driver on a
// SQLite store is killed at random moments while it plays scripted days, and each time the
// store must open and agree with a whole number of completed events.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "platform/desktop/SqliteStore.h"
#include "state/Keys.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

constexpr int kDays = 8;
const std::vector<std::string> kAnswers = {"CRANE", "CRANE", "SLATE", "PLUMB", "GRIND",
                                           "TOAST", "WHEEL", "BRICK", "FLOCK"};
const std::vector<std::string> kWrong = {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "QUOTH"};

std::string script() {
    std::ostringstream s;
    for (int d = 1; d <= kDays; ++d) {
        s << "clock 2022-01-0" << d << " 10:00:00\nload 1\nwait 0.6\n";
        if (d == 1) s << "call CloseHelp\n";
        // Odd days are won on row d/2+1, even days lost.
        int rows = d % 2 ? d / 2 + 1 : 6;
        for (int r = 1; r <= rows; ++r) {
            bool last = r == rows && d % 2;
            s << "type "
              << (last ? kAnswers[static_cast<std::size_t>(d)]
                       : kWrong[static_cast<std::size_t>(r - 1)])
              << "\npress Enter\nwait 0.2\n";
        }
        if (d == 3) s << "call DarkMode\ncall Barvoslepost\n";
        s << "wait 1.4\ncall CloseGameOver\n";
    }
    s << "quit\n";
    return s.str();
}

pid_t spawn(const std::string& store, const std::string& data, int& stdinFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[0], 0);
        close(fds[0]);
        close(fds[1]);
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        execl(KVELMO_BIN, KVELMO_BIN, "--headless", "--store", store.c_str(), "--data",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    stdinFd = fds[1];
    return pid;
}

// Everything the store says must fit together.
std::string inconsistency(const SettingsStore& s) {
    int played = 0, won = 0, streak = 0;
    int scores[7] = {};
    for (int d = 1; d <= kDays; ++d) {
        const std::string& answer = kAnswers[static_cast<std::size_t>(d)];
        int rows = 0;
        bool gap = false, hit = false;
        for (int n = 1; n <= 6; ++n) {
            std::string row = s.getText(keys::dayRow(n, d, false), "");
            if (row.empty()) {
                gap = true;
                continue;
            }
            if (gap) return "day " + std::to_string(d) + ": row after an empty row";
            if (hit) return "day " + std::to_string(d) + ": row after the answer";
            ++rows;
            hit = row == answer;
        }
        int result = s.getInt(keys::dayResult(d, false), 0);
        std::string day = "day " + std::to_string(d) + ": ";
        if (result == 1 && !hit) return day + "won without the answer";
        if (result == 2 && (rows != 6 || hit)) return day + "lost without six wrong rows";
        if (result == 0 && (hit || rows == 6)) return day + "finished but not recorded";
        if (result) ++played;
        if (result == 1) {
            ++won;
            ++streak;
            ++scores[rows];
        } else if (result == 2) {
            streak = 0;
        }
        if (s.getInt(keys::newnew, 0) == d && s.has(keys::tryRow) &&
            s.getInt(keys::tryRow, 0) != rows + 1)
            return day + "\"try\" is " + std::to_string(s.getInt(keys::tryRow, 0)) + " with " +
                   std::to_string(rows) + " rows";
    }
    if (s.getFloat(keys::playedGames, 0) != static_cast<float>(played)) return "playedGames";
    if (s.getFloat(keys::winGames, 0) != static_cast<float>(won)) return "winGames";
    if (s.getInt(keys::showRate, 0) != won) return "ShowRate";
    if (s.getInt(keys::maxScore, 0) != streak) return "maxScore";
    for (int n = 1; n <= 6; ++n)
        if (s.getInt(keys::score(n), 0) != scores[n]) return keys::score(n);
    return "";
}

TEST(KillAtAnyMoment, StoreStaysConsistent) {
    std::string data = wordListDir("kill", kAnswers, kWrong);
    std::string dir = std::filesystem::temp_directory_path().string() + "/kvelmo-kill-" +
                      std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string text = script();

    // One whole run, to know how long a run takes on this machine (and that it is consistent).
    auto runOnce = [&](const std::string& store, std::chrono::microseconds killAfter) {
        int in = -1;
        pid_t pid = spawn(store, data, in);
        EXPECT_GT(pid, 0);
        auto written = write(in, text.data(), text.size());
        EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
        close(in);
        if (killAfter.count() > 0) {
            std::this_thread::sleep_for(killAfter);
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };
    auto start = std::chrono::steady_clock::now();
    int status = runOnce(dir + "/whole.db", std::chrono::microseconds(0));
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    {
        std::ostringstream err;
        auto s = SqliteStore::open(dir + "/whole.db", err);
        ASSERT_EQ(inconsistency(*s), "");
        ASSERT_EQ(s->getFloat(keys::playedGames, 0), static_cast<float>(kDays));
    }

    std::mt19937 rng(20261223u);
    std::uniform_int_distribution<long> when(1, whole.count());
    int kills = 0;
    auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 300 && std::chrono::steady_clock::now() < budget; ++i) {
        std::string store = dir + "/k" + std::to_string(i) + ".db";
        runOnce(store, std::chrono::microseconds(when(rng)));
        ++kills;
        std::ostringstream err;
        auto s = SqliteStore::open(store, err);
        ASSERT_EQ(s->outcome(), SqliteStore::Outcome::Opened) << err.str();
        ASSERT_EQ(inconsistency(*s), "") << "run " << i;
        s.reset();
        std::filesystem::remove(store);
        std::filesystem::remove(store + "-wal");
        std::filesystem::remove(store + "-shm");
    }
    EXPECT_GE(kills, 20);  // a slow sanitizer build on two cores still kills often
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv::test
