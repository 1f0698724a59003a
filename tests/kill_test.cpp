// Killing the game at any moment never loses or doubles anything. The real driver on a SQLite
// store plays scripted sessions over every screen (the start screen at each launch, daily
// games, the menu, challenge games, calendar builds) and is killed at chosen moments of each;
// every time, the store must open and agree with a whole number of completed events.
//
// The sessions run one after another on one store, as launches of the game; a kill replays one
// session from the store it began with. Two more places are not screens: a store found
// unreadable at launch, killed while it is put aside and a fresh one started, and a take-over,
// where a second game looks at the store while the first plays, the first ends or is killed,
// and the second takes over and plays, killed at any moment of that. KVELMO_KILLS=N asks for N
// kills and KVELMO_KILL_SECONDS for a time budget (tools/kill-run.sh); the defaults fit a sanitizer
// build in CI.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/desktop/SqliteStore.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Utf8.h"
#include "tests/Fixture.h"

namespace kv::test {
namespace {

constexpr int kDays = 8;
const std::vector<std::string> kAnswers = {"CRANE", "CRANE", "SLATE", "PLUMB", "GRIND",
                                           "TOAST", "WHEEL", "BRICK", "FLOCK"};
const std::vector<std::string> kWrong = {"BOBBY", "DUMPS", "FIGHT", "JOLLY", "WHISK", "QUOTH"};
const std::string kChallengeWord = "PLANK";  // the only word a challenge can get
const std::string kRejected = "QQQQQ";       // typed and entered, but in no list

// Where a step leaves the game; the kills are spread over these.
enum Where { kStart, kDaily, kMenu, kChallenge, kCalendar, kAside, kTakeOver, kWheres };
const char* const kWhereName[] = {"start screen",   "daily game",    "menu",     "challenge game",
                                  "calendar build", "putting aside", "take-over"};
const int kScreenOf[] = {3, 1, 0, 2, 1, -1, -1};

struct Step {
    std::string command;
    Where where;
    int screen;  // on show after it
};
using Session = std::vector<Step>;

void add(Session& s, Where w, std::initializer_list<std::string> commands) {
    for (const auto& c : commands)
        s.push_back({c, w, kScreenOf[w]});
}

// One letter a step, as a finger types, so kills land between letters too.
void row(Session& s, Where w, const std::string& word) {
    for (const auto& c : utf8::chars(word))
        add(s, w, {"press " + c});
    add(s, w, {"press Enter", "wait 0.2"});
}

void launch(Session& s, const std::string& when) {
    s.push_back({"clock " + when, kStart, -1});
    add(s, kStart, {"load 3"});
    for (int i = 0; i < 4; ++i)
        add(s, kStart, {"wait 0.0167"});
    add(s, kDaily, {"wait 0.5"});
}

// Days 4 and 8 are lost, the rest won on rows 1 to 3, so streaks grow to three and break.
bool won(int d) {
    return d % 4 != 0;
}

void day(Session& s, int d) {
    add(s, kDaily, {"clock 2022-01-0" + std::to_string(d) + " 10:00:00", "load 1", "wait 0.6"});
    if (d == 1) add(s, kDaily, {"call CloseHelp"});
    if (d == 2) {
        row(s, kDaily, kRejected);
        for (int i = 0; i < 5; ++i)
            add(s, kDaily, {"press Backspace"});
    }
    const int rows = won(d) ? d % 3 + 1 : 6;
    for (int r = 1; r <= rows; ++r)
        row(s, kDaily,
            r == rows && won(d) ? kAnswers[static_cast<std::size_t>(d)]
                                : kWrong[static_cast<std::size_t>(r - 1)]);
    if (d == 3) add(s, kDaily, {"call DarkMode", "call Barvoslepost"});
    add(s, kDaily, {"wait 1.4", "call CloseGameOver"});
}

// From the daily screen to the menu, a challenge game, and back.
void challenge(Session& s, bool win) {
    add(s, kMenu,
        {"call GoToMenu", "wait 0.3", "call OpenStats", "wait 0.3", "call CloseStats",
         "call CreateWordle", "call Reroll"});
    add(s, kChallenge, {"call CreateWordleCreate", "wait 0.3"});
    for (int r = 0; r < (win ? 2 : 6); ++r)
        row(s, kChallenge, kWrong[static_cast<std::size_t>(r)]);
    if (win) row(s, kChallenge, kChallengeWord);
    add(s, kChallenge, {"wait 1.5"});
    add(s, kMenu, {"press ToMenu", "wait 0.3"});
    add(s, kDaily, {"call DailyWordle", "wait 0.5"});
}

// Years later: the calendar holds every day since the first, built a batch a frame.
void calendar(Session& s) {
    add(s, kCalendar, {"call OpenCalendar"});
    for (int i = 0; i < 80; ++i)
        add(s, kCalendar, {"wait 0.0167"});
    add(s, kCalendar, {"call Spawner.PrevWords", "wait 0.0167", "call Spawner.NextWords"});
    add(s, kDaily, {"call CloseCalendar", "wait 0.2"});
}

std::vector<Session> sessions() {
    std::vector<Session> all(5);
    launch(all[0], "2022-01-01 10:00:00");
    day(all[0], 1);
    day(all[0], 2);
    launch(all[1], "2022-01-03 10:00:00");
    day(all[1], 3);
    challenge(all[1], true);
    day(all[1], 4);
    launch(all[2], "2022-01-05 10:00:00");
    day(all[2], 5);
    day(all[2], 6);
    challenge(all[2], false);
    launch(all[3], "2022-01-07 10:00:00");
    day(all[3], 7);
    day(all[3], 8);
    launch(all[4], "2025-01-01 10:00:00");
    calendar(all[4]);
    return all;
}

// Every step is followed by `screen`, so each printed line marks a step done.
std::string text(const Session& s, bool quit = true) {
    std::string t;
    for (const auto& step : s)
        t += step.command + "\nscreen\n";
    return quit ? t + "quit\n" : t;
}

struct Running {
    pid_t pid = -1;
    std::FILE* out = nullptr;
    int in = -1;  // open only when asked to keep it
};

// `keepInput`: the driver waits for more once the input is played. `quiet`: what it says on
// the error stream (a store looked at, or put aside) stays out of the test's output.
Running spawn(const std::string& store, const std::string& data, const std::string& input,
              bool keepInput = false, bool quiet = false) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
        }
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        execl(KVELMO_BIN, KVELMO_BIN, "--headless", "--store", store.c_str(), "--data",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // A session is a few kilobytes: it fits the pipe, so the driver never waits for us.
    auto written = write(in[1], input.data(), input.size());
    if (!keepInput) close(in[1]);
    if (written != static_cast<ssize_t>(input.size())) {
        if (keepInput) close(in[1]);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out[0]);
        return {};
    }
    return {pid, fdopen(out[0], "r"), keepInput ? in[1] : -1};
}

void send(Running& r, const std::string& input) {
    if (r.in < 0) return;
    if (write(r.in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        // It has died already; the checks after it tell whether that mattered.
    }
    close(r.in);
    r.in = -1;
}

void end(Running& r, bool killIt) {
    if (r.in >= 0) close(r.in);
    if (killIt) kill(r.pid, SIGKILL);
    if (r.out) std::fclose(r.out);
    waitpid(r.pid, nullptr, 0);
    r = {};
}

bool readLine(std::FILE* f, std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

void copyStore(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(to + suffix);
        if (std::filesystem::exists(from + suffix))
            std::filesystem::copy_file(from + suffix, to + suffix);
    }
}

void removeStore(const std::string& path) {
    const auto dir = std::filesystem::path(path).parent_path();
    const std::string name = std::filesystem::path(path).filename().string();
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(name, 0) == 0) std::filesystem::remove(e.path());
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store that no longer reads: one of its pages overwritten.
std::string damaged(const std::string& path) {
    std::string bytes = readBytes(path);
    if (bytes.size() > 4096 + 64)
        bytes.replace(4096, 64, std::string(64, '\xff'));
    else
        bytes = std::string(8192, '?');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
}

// The unreadable bytes are still under the store's name or one it was put aside under.
bool keptSomewhere(const std::string& path, const std::string& bytes) {
    const auto dir = std::filesystem::path(path).parent_path();
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().string();
        if ((name == path || name.rfind(path + ".corrupt-", 0) == 0) && readBytes(name) == bytes)
            return true;
    }
    return false;
}

std::vector<std::string> storedKeys(const std::string& path) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}

// Everything the store says must fit together: statistics are those of the recorded days,
// each day recorded once, every row a guess the game accepted, the streaks whole.
std::string inconsistency(const SettingsStore& s, const std::vector<std::string>& keys) {
    const bool czech = language::isCzech(s.getText(keys::jazyk, ""));
    std::set<std::string> accepted(kAnswers.begin(), kAnswers.end());
    accepted.insert(kWrong.begin(), kWrong.end());
    static const std::regex perDay("(en_)?word([1-6d])([0-9]+)");
    for (const auto& k : keys) {
        std::smatch m;
        if (!std::regex_match(k, m, perDay)) continue;
        const int d = std::atoi(m[3].str().c_str());
        if (m[1].matched == czech) return k + ": a day of the other language";
        if (d < 1 || d > kDays) return k + ": a day never played";
    }
    int played = 0, won = 0, streak = 0, best = 0;
    int scores[7] = {};
    for (int d = 1; d <= kDays; ++d) {
        const std::string& answer = kAnswers[static_cast<std::size_t>(d)];
        const std::string day = "day " + std::to_string(d) + ": ";
        int rows = 0;
        bool gap = false, hit = false;
        for (int n = 1; n <= 6; ++n) {
            std::string row = s.getText(keys::dayRow(n, d, czech), "");
            if (row.empty()) {
                gap = true;
                continue;
            }
            if (!accepted.count(row)) return day + "row " + row + " was never accepted";
            if (gap) return day + "row after an empty row";
            if (hit) return day + "row after the answer";
            ++rows;
            hit = row == answer;
        }
        int result = s.getInt(keys::dayResult(d, czech), 0);
        if (result == 1 && !hit) return day + "won without the answer";
        if (result == 2 && (rows != 6 || hit)) return day + "lost without six wrong rows";
        if (result == 0 && (hit || rows == 6)) return day + "finished but not recorded";
        if (result) ++played;
        if (result == 1) {
            ++won;
            best = std::max(best, ++streak);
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
    if (s.getInt(keys::maxScore, 0) != streak) return "maxScore (the streak)";
    if (s.getInt(keys::maxStreak, 0) != best) return "maxStreak (the best streak)";
    for (int n = 1; n <= 6; ++n)
        if (s.getInt(keys::score(n), 0) != scores[n]) return keys::score(n);
    return "";
}

// `asideAllowed`: the store may still be the unreadable one a kill left, put aside now.
std::string checkStore(const std::string& path, bool asideAllowed = false) {
    std::ostringstream err;
    auto s = SqliteStore::open(path, err);
    if (s->state() != StoreState::Saving || (!asideAllowed && !s->movedAside().empty()))
        return "the store did not open: " + err.str();
    return inconsistency(*s, storedKeys(path));
}

long fromEnv(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(KillAtAnyMoment, OnEveryScreenTheStoreStaysConsistent) {
    const std::string data = wordListDir("kill", kAnswers, kWrong);
    // The challenge draws from a list of one, so its answer is known.
    std::ofstream(data + "/code_answers.txt", std::ios::binary) << kChallengeWord;
    std::ofstream(data + "/code_all.txt", std::ios::binary)
        << joinSpaces(kWrong) << " " << kChallengeWord;
    const std::string dir = std::filesystem::temp_directory_path().string() + "/kvelmo-kill-" +
                            std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // The whole run once, unkilled: the store each session starts from, how long its steps
    // take, and that every step leaves the screen it is meant to.
    const std::vector<Session> all = sessions();
    const std::string store = dir + "/whole.db";
    std::vector<double> stepMicros;
    for (std::size_t i = 0; i < all.size(); ++i) {
        copyStore(store, dir + "/start" + std::to_string(i) + ".db");
        auto t0 = std::chrono::steady_clock::now();
        Running r = spawn(store, data, text(all[i]));
        ASSERT_GT(r.pid, 0);
        std::string line;
        for (std::size_t n = 0; n < all[i].size(); ++n) {
            ASSERT_TRUE(readLine(r.out, line)) << "session " << i << " ended at step " << n;
            ASSERT_EQ(line, std::to_string(all[i][n].screen))
                << "session " << i << " step " << n << ": " << all[i][n].command;
        }
        std::fclose(r.out);
        int status = 0;
        waitpid(r.pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        stepMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            static_cast<double>(all[i].size()));
        ASSERT_EQ(checkStore(store), "") << "after session " << i;
    }
    {
        std::ostringstream err;
        auto s = SqliteStore::open(store, err);
        ASSERT_EQ(s->getFloat(keys::playedGames, 0), static_cast<float>(kDays));
        ASSERT_EQ(s->getFloat(keys::winGames, 0), 6.0f);
        ASSERT_EQ(s->getInt(keys::maxStreak, 0), 3);
    }

    // How long a launch on an unreadable store takes to its first step: the kills of the
    // putting aside land within it.
    double asideMicros = 0;
    {
        const std::string k = dir + "/k.db";
        copyStore(dir + "/start1.db", k);
        damaged(k);
        auto t0 = std::chrono::steady_clock::now();
        Running r = spawn(k, data, text(all[1]), false, true);
        ASSERT_GT(r.pid, 0);
        std::string line;
        ASSERT_TRUE(readLine(r.out, line));
        asideMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count();
        end(r, false);
        ASSERT_EQ(checkStore(k), "");
        removeStore(k);
    }

    std::vector<std::pair<std::size_t, std::size_t>> at[kWheres];  // (session, step) by place
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t n = 0; n < all[i].size(); ++n)
            at[all[i][n].where].emplace_back(i, n);

    const long wanted = fromEnv("KVELMO_KILLS", 150);
    const auto budget =
        std::chrono::steady_clock::now() + std::chrono::seconds(fromEnv("KVELMO_KILL_SECONDS", 60));
    std::mt19937 rng(static_cast<unsigned>(fromEnv("KVELMO_KILL_SEED", 20261223)));
    int kills[kWheres] = {};
    long total = 0, steps = 0;
    for (; total < wanted && std::chrono::steady_clock::now() < budget; ++total) {
        // The places in turn, a step of it at random, then a moment within the next step.
        const int where = static_cast<int>(total % kWheres);
        if (where == kAside || where == kTakeOver) {
            const std::string killed = dir + "/k.db";
            const auto session = std::uniform_int_distribution<std::size_t>(where == kAside ? 1 : 0,
                                                                            all.size() - 1)(rng);
            copyStore(dir + "/start" + std::to_string(session) + ".db", killed);
            const std::string what = "kill " + std::to_string(total) + " in session " +
                                     std::to_string(session) + " (" + kWhereName[where] + ")";
            if (where == kAside) {
                const std::string bytes = damaged(killed);
                Running r = spawn(killed, data, text(all[session]), false, true);
                ASSERT_GT(r.pid, 0);
                std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(
                    std::uniform_real_distribution<double>(0, 1.5 * asideMicros)(rng))));
                end(r, true);
                ASSERT_TRUE(keptSomewhere(killed, bytes))
                    << what << ": the unreadable file is lost";
                ASSERT_EQ(checkStore(killed, true), "") << what;
                ASSERT_TRUE(keptSomewhere(killed, bytes)) << what << ": lost when opened again";
            } else {
                // The first plays the session and waits; the second looks, playing it too.
                Running first = spawn(killed, data, text(all[session], false), true, true);
                ASSERT_GT(first.pid, 0);
                std::string line;
                ASSERT_TRUE(readLine(first.out, line)) << what;
                Running second =
                    spawn(killed, data, "store-state\n" + text(all[session], false), true, true);
                ASSERT_GT(second.pid, 0);
                ASSERT_TRUE(readLine(second.out, line)) << what;
                ASSERT_EQ(line, "OtherWindow 0") << what;
                for (std::size_t n = 0; n < all[session].size(); ++n)
                    ASSERT_TRUE(readLine(second.out, line)) << what;
                // The first is killed somewhere in its session, or ends.
                const std::size_t firstSteps =
                    std::uniform_int_distribution<std::size_t>(0, all[session].size())(rng);
                const bool killFirst = firstSteps < all[session].size();
                for (std::size_t n = 1; n < firstSteps && readLine(first.out, line); ++n) {
                }
                if (killFirst)
                    end(first, true);
                else {
                    send(first, "quit\n");
                    end(first, false);
                }
                // A frame after the take-over lets the screen be built again from the store.
                send(second, "take-over\nwait 0.0167\nscreen\n" + text(all[session]));
                const std::size_t secondSteps =
                    std::uniform_int_distribution<std::size_t>(0, all[session].size() + 2)(rng);
                for (std::size_t n = 0; n < secondSteps && readLine(second.out, line); ++n)
                    if (n == 0) {
                        ASSERT_EQ(line, "1") << what << ": no take-over";
                    }
                std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(
                    std::uniform_real_distribution<double>(0, 2 * stepMicros[session])(rng))));
                end(second, true);
                ASSERT_EQ(checkStore(killed), "") << what;
            }
            ++kills[where];
            removeStore(killed);
            continue;
        }
        const auto& choices = at[where];
        const auto [session, step] =
            choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
        const std::string killed = dir + "/k.db";
        copyStore(dir + "/start" + std::to_string(session) + ".db", killed);
        Running r = spawn(killed, data, text(all[session]));
        ASSERT_GT(r.pid, 0);
        std::string line;
        for (std::size_t n = 0; n < step && readLine(r.out, line); ++n) {
        }
        const auto delay = std::uniform_real_distribution<double>(0, 2 * stepMicros[session])(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay)));
        kill(r.pid, SIGKILL);
        std::fclose(r.out);
        waitpid(r.pid, nullptr, 0);
        ++kills[where];
        steps += static_cast<long>(step);
        ASSERT_EQ(checkStore(killed), "")
            << "kill " << total << " in session " << session << " during step " << step << " ("
            << all[session][step].command << ", " << kWhereName[where] << ")";
        removeStore(killed);
    }
    std::printf("kills: %ld, steps done before them %ld", total, steps);
    for (int w = 0; w < kWheres; ++w)
        std::printf(", %s %d", kWhereName[w], kills[w]);
    std::printf("\n");
    // Even a slow sanitizer build on two cores gets round every place a few times.
    for (int w = 0; w < kWheres; ++w)
        EXPECT_GE(kills[w], std::min<long>(4, wanted / kWheres)) << kWhereName[w];
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv::test
