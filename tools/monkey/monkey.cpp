// The monkey: long seeded random command streams through the real headless driver, in-process,
// with the game's promises checked after every step. In-process because a sanitizer report
// then lands in this process with its stack, and a step costs microseconds rather than a pipe
// round trip. Each seed runs in a child process, so a crash still leaves its command log
// behind; a failure is shrunk by replaying shorter logs in fresh children. Besides that run
// ("game"), each seed runs the ways that need processes of their own (Processes.h): two
// stores, two processes on one store, a store that stops taking writes.
//
//   kvelmo_monkey [--seeds 1,2,3] [--events N] [--jobs J]   random runs
//   kvelmo_monkey --replay FILE                              one logged sequence, checked
//   --modes game,stores,lock,full: which ways (all); --mode-events N: lines of each way but
//   the game (a tenth of --events); --layouts DIR: other layouts; --no-panel-check: leave out
//   the panel check; --timeout S: fail, naming the runs still going and their last lines,
//   once S seconds have passed (1800; 0: never)
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "app/Driver.h"
#include "tools/monkey/Monkey.h"
#include "tools/monkey/Processes.h"

namespace kv::monkey {
namespace {

// ---- Driving: the driver reads its lines from a buffer that asks us for each next line, so
// every step's effects are on disk, and checked, before the next line is chosen.
class Feed : public std::streambuf {
  public:
    // `next` writes the line without its newline and returns false when there are no more.
    explicit Feed(std::function<bool(std::string&)> next) : next_(std::move(next)) {}

  protected:
    // Runs when the driver reads past the line it was given, so that line has been carried out by
    // then. The callback can therefore look at its output and at the store before choosing
    // another.
    int_type underflow() override {
        // The rule for a stream buffer: while characters remain, hand out the current one and
        // fetch nothing.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!next_(line_)) return traits_type::eof();
        line_ += '\n';
        // The line's own storage serves as the read area, so line_ must not change until it has
        // been read to the end, newline included.
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::function<bool(std::string&)> next_;
    std::string line_;
};

// Runs the commands `source` hands out (nullopt: the end), checking after each.
Outcome drive(const Vocab& vocab, const std::string& dir,
              const std::function<std::optional<std::string>(int, const Snapshot&)>& source) {
    const std::string storePath = dir + "/store.db";
    // Starts from an empty folder, so nothing from an earlier run, such as the previous attempt of
    // a shrink, affects this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Outcome result;
    // Lives outside the loop, so the days already counted are remembered when the game is started
    // again on the same store.
    Checker checker{vocab, {}, {}};
    checker.checkPanels = gCheckPanels;
    bool ended = false;
    // One turn is one session of the game. It ends when the commands run out, a promise breaks, or
    // the game quits, and only the last of these leads to another turn.
    while (!ended && result.failure.empty()) {
        Reader reader(storePath);
        std::ostringstream out, err;
        Looks looks(vocab, gCheckPanels);
        // How many queries have been handed out for the current action. Zero means the driver has
        // just run the action itself.
        std::size_t asked = 0;
        std::string action;
        int screenBefore = -1, screen = -1;
        bool started = false;
        auto next = [&](std::string& line) -> bool {
            gBeat.fetch_add(1);
            // With at least one query asked, the output is the answer to the last one. Otherwise
            // it is the action's own output, which is dropped below.
            if (asked > 0) {
                std::string a = out.str();
                // Takes off the line end, so that the answers can be compared as "1" or parsed as
                // paths.
                if (!a.empty() && a.back() == '\n') a.pop_back();
                looks.answers.push_back(a);
                if (looks.answers.size() == looks.queries.size()) looks.advance();
            }
            // Emptied before each line is handed over, so the next answer stands alone.
            out.str("");
            // Queries come before the checks: only when they are all answered is the store read
            // and the action judged. advance() above may just have added more.
            if (asked < looks.queries.size()) {
                line = looks.queries[asked++];
                return true;
            }
            Snapshot now;
            std::string why;
            if (!reader.read(now, why)) {
                result.failure = why;
                return false;
            }
            // The first snapshot of a session is taken as given, so what the game writes while
            // starting is not judged.
            if (!started) {
                started = true;
                checker.before = now;
            } else if (!action.empty()) {
                screen = std::atoi(looks.answers.at(0).c_str());
                int day = std::atoi(looks.answers.at(1).c_str());
                if (touchesStore(action)) {
                    checker.rebase(action, now);
                } else {
                    result.failure =
                        checker.check(now, screenBefore, screen, day, looks.openFields(),
                                      looks.tapped, action.rfind("call ", 0) == 0);
                    if (!result.failure.empty()) return false;
                    // Adds 1 when panels were probed and the result counted, and 0 after a named
                    // call had opened them.
                    result.probed += looks.probing && !checker.panelsByCall;
                }
            }
            // By now checker.before is the snapshot just read, so the source chooses from the
            // current state.
            auto a = source(screen, checker.before);
            if (!a) {
                ended = true;
                return false;
            }
            action = *a;
            ++result.steps;
            if (gLog) {
                // Written and flushed before the driver gets the line, so if the step crashes the
                // process, its command is the last one in the log.
                std::fputs((action + "\n").c_str(), gLog);
                std::fflush(gLog);
            }
            screenBefore = screen;
            // The queries that tell the next step what is on show.
            looks.restart();
            asked = 0;
            line = action;
            return true;
        };
        Feed feed(next);
        std::istream in(&feed);
        DriverOptions o{storePath, kData, gLayouts};
        // Returns when the feed runs dry or the game quits. The callback works on this turn's
        // locals, so they must last until then.
        int code = runDriver(o, in, out, err);
        // A broken promise found by the callback keeps its own message; the exit code is only
        // reported when there is none.
        if (result.failure.empty() && code != 0)
            result.failure = "the driver stopped with code " + std::to_string(code) + ": " +
                             err.str().substr(0, 300);
        // The driver stopped while commands were still to come and nothing had failed.
        if (!ended && result.failure.empty() && gLog) {
            // The game asked to quit: start it again on the same store, as a player would.
            std::fputs("# relaunch\n", gLog);
            std::fflush(gLog);
        }
        (void)screen;
    }
    return result;
}

// Replays lines, "# relaunch" starting the game again on the same store.
Outcome replay(const Vocab& vocab, const std::string& dir, const std::vector<std::string>& lines) {
    // The position is kept out here, so it carries over from one session to the next within the
    // same drive() call.
    std::size_t i = 0;
    return drive(vocab, dir, [&](int, const Snapshot&) -> std::optional<std::string> {
        while (i < lines.size() && lines[i] == "# relaunch")
            ++i;  // the driver's own quit ends the session and drive() starts the next
        if (i >= lines.size()) return std::nullopt;
        // The screen and the store are ignored: a replay repeats its lines whatever state they
        // meet.
        return lines[i++];
    });
}

// ---- Children: every run in a fresh process, so a sanitizer's abort is a result too.
// The whole run ends by this moment, whatever its children do (--timeout).
std::chrono::steady_clock::time_point gDeadline = std::chrono::steady_clock::time_point::max();

bool outOfTime() {
    return std::chrono::steady_clock::now() >= gDeadline;
}

// waitpid() that gives up at the deadline: false, with the child killed.
bool waitOrKill(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return r == pid;
        if (outOfTime()) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct ChildResult {
    bool failed = false;
    std::string why;
    std::size_t steps = 0, probed = 0;
    std::string summary;
};

pid_t spawn(const std::function<Outcome()>& body, const std::string& logPath, int timeoutSeconds) {
    std::filesystem::remove(logPath + ".result");
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    gLog = std::fopen(logPath.c_str(), "wb");
    // A step that never ends is a hang: the watchdog reports it.
    std::thread([timeoutSeconds] {
        long last = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(timeoutSeconds));
            long now = gBeat.load();
            if (now == last) {
                std::fputs("monkey: a step took longer than the watchdog allows\n", stderr);
                _exit(3);
            }
            last = now;
        }
    }).detach();
    Outcome o = body();
    if (gLog) std::fclose(gLog);
    std::ofstream(logPath + ".result") << o.steps << " " << o.probed << "\n"
                                       << o.summary << "\n"
                                       << o.failure;
    _exit(o.failure.empty() ? 0 : 1);
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// What a child was doing when it was stopped: how far its log got and the line it was on
// (the player's name leads the lines of the runs with processes).
std::string pendingAt(const std::string& logPath) {
    std::vector<std::string> lines = readLines(logPath);
    if (lines.empty()) return "before its first line";
    const std::string& last = lines.back();
    return "at line " + std::to_string(lines.size()) + ": " + last.substr(0, 200);
}

ChildResult reap(int status, const std::string& logPath) {
    ChildResult r;
    std::ifstream res(logPath + ".result");
    res >> r.steps >> r.probed;
    res.ignore();
    std::getline(res, r.summary);
    std::getline(res, r.why, '\0');
    if (WIFSIGNALED(status)) {
        r.failed = true;
        r.why = "crash: signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        r.failed = true;
        if (WEXITSTATUS(status) == 3)
            r.why = "hang, " + pendingAt(logPath);
        else if (r.why.empty())
            r.why = "crash: exit " + std::to_string(WEXITSTATUS(status)) + " (a sanitizer report)";
    }
    return r;
}

ChildResult inChild(const std::function<Outcome()>& body, const std::string& logPath,
                    int timeoutSeconds) {
    pid_t pid = spawn(body, logPath, timeoutSeconds);
    int status = 0;
    if (!waitOrKill(pid, status)) {
        ChildResult r;
        r.failed = true;
        r.why = "out of time, " + pendingAt(logPath);
        return r;
    }
    return reap(status, logPath);
}

// "day 457 (cs) counted twice" becomes "day " and "score3 fell from 2 to 1" becomes "score", so a
// shorter log may fail with other numbers and still match.
std::string kind(const std::string& why) {
    // Shrinking keeps the failure of the same kind: its text up to the first number.
    auto cut = why.find_first_of("0123456789\"");
    return why.substr(0, cut);
}

// A run of one seed in one way: "game" drives the game in this process, the others run
// driver processes (Processes.h).
struct Run {
    std::uint64_t seed = 0;
    std::string mode = "game";
    std::string name() const {
        return "seed " + std::to_string(seed) + (mode == "game" ? "" : " (" + mode + ")");
    }
    std::string file() const {
        return "monkey-failure-" + std::to_string(seed) + (mode == "game" ? "" : "-" + mode) +
               ".txt";
    }
};

Outcome replayRun(const Vocab& vocab, const std::string& mode, const std::string& dir,
                  const std::vector<std::string>& lines) {
    if (mode == "game") return replay(vocab, dir, lines);
    return replayProcesses(vocab, mode, dir, lines);
}

// Ever shorter sequences that still fail the same way: whole chunks out first, then lines.
std::vector<std::string> shrink(const Vocab& vocab, const std::string& mode, const std::string& dir,
                                std::vector<std::string> lines, const std::string& why,
                                int budgetSeconds) {
    const std::string want = kind(why);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds);
    auto fails = [&](const std::vector<std::string>& candidate) {
        ChildResult r = inChild([&] { return replayRun(vocab, mode, dir + "/s", candidate); },
                                dir + "/shrink.log", 60);
        return r.failed && kind(r.why) == want;
    };
    if (gDeadline != std::chrono::steady_clock::time_point::max())
        deadline = std::min(deadline, gDeadline);
    for (std::size_t chunk = std::max<std::size_t>(lines.size() / 2, 1); chunk >= 1;) {
        bool progress = false;
        for (std::size_t at = 0;
             at < lines.size() && std::chrono::steady_clock::now() < deadline;) {
            std::vector<std::string> c(lines.begin(), lines.begin() + static_cast<long>(at));
            c.insert(c.end(), lines.begin() + static_cast<long>(std::min(at + chunk, lines.size())),
                     lines.end());
            if (!c.empty() && fails(c)) {
                lines = std::move(c);
                progress = true;
            } else {
                at += chunk;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (chunk == 1 && !progress) break;
        if (!progress || chunk > 1) chunk = std::max<std::size_t>(chunk / 2, 1);
    }
    return lines;
}

std::string tempDir(const std::string& what) {
    std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The process number keeps two monkeys running at once apart. /dev/shm is held in memory on
    // Linux, which suits a store read after each step.
    return base + "/kvelmo-monkey-" + std::to_string(::getpid()) + "-" + what;
}

// Runs go to parallel children; this process only forks and waits, so it never forks with
// threads of its own running.
int runSeeds(const std::vector<Run>& runs, std::size_t events, std::size_t modeEvents, int jobs,
             const std::string& outDir) {
    const Vocab vocab = learn();
    std::size_t total = 0;
    int failures = 0;
    auto start = std::chrono::steady_clock::now();
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    auto dirOf = [&](const Run& r) { return tempDir(std::to_string(r.seed) + "-" + r.mode); };
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < std::max(jobs, 1)) {
            const Run& run = runs[next];
            const std::string dir = dirOf(run);
            std::filesystem::create_directories(dir);
            pid_t pid = spawn(
                [&] {
                    if (run.mode != "game")
                        return playProcesses(vocab, run.mode, dir + "/run", run.seed, modeEvents);
                    Generator g(vocab, run.seed);
                    g.setShotPath(dir + "/shot.png");
                    std::size_t n = 0;
                    return drive(vocab, dir + "/run",
                                 [&](int screen, const Snapshot& s) -> std::optional<std::string> {
                                     if (n++ >= events) return std::nullopt;
                                     return g.next(screen, s);
                                 });
                },
                dir + "/events.log", 120);
            running[pid] = next++;
        }
        int status = 0;
        pid_t done = waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) break;
        if (done == 0) {
            if (!outOfTime()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            // A run that hangs past every watchdog must not hold the test command: say which
            // runs were going and where, then stop them.
            const auto took = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now() - start);
            std::cout << "monkey: out of time after " << took.count() << " s with "
                      << running.size() << " of " << runs.size() << " runs still going ("
                      << next - running.size() << " done, " << runs.size() - next
                      << " not started):\n";
            for (const auto& [pid, index] : running) {
                const Run& run = runs[index];
                std::cout << "  " << run.name() << ": " << pendingAt(dirOf(run) + "/events.log")
                          << "\n";
                ::kill(pid, SIGKILL);
            }
            for (const auto& [pid, index] : running) {
                waitpid(pid, &status, 0);
                std::filesystem::remove_all(dirOf(runs[index]));
            }
            std::cout << "monkey: FAILED: out of time\n" << std::flush;
            return 1;
        }
        auto it = running.find(done);
        if (it == running.end()) continue;
        const Run& run = runs[it->second];
        running.erase(it);
        const std::string dir = dirOf(run);
        ChildResult r = reap(status, dir + "/events.log");
        std::vector<std::string> lines = readLines(dir + "/events.log");
        total += r.failed ? lines.size() : r.steps;
        if (!r.failed) {
            std::cout << run.name() << ": " << r.steps << " events";
            if (run.mode == "game")
                std::cout << " (" << r.probed << " with open panels probed)";
            else if (!r.summary.empty())
                std::cout << " (" << r.summary << ")";
            std::cout << ", ok\n" << std::flush;
            std::filesystem::remove_all(dir);
            continue;
        }
        ++failures;
        std::cout << run.name() << ": FAILED after " << lines.size() << " events: " << r.why
                  << "\nshrinking...\n"
                  << std::flush;
        std::vector<std::string> small = shrink(vocab, run.mode, dir, lines, r.why, 600);
        ChildResult again = inChild([&] { return replayRun(vocab, run.mode, dir + "/s", small); },
                                    dir + "/final.log", 60);
        std::string file = outDir + "/" + run.file();
        {
            std::ofstream f(file, std::ios::binary);
            f << "# " << run.name() << ": " << again.why << "\n";
            if (run.mode != "game") f << "# mode " << run.mode << "\n";
            for (const auto& l : small)
                f << l << "\n";
        }
        std::cout << run.name() << ": shortest sequence that still fails (" << small.size()
                  << " lines: " << again.why << "), replay with kvelmo_monkey --replay " << file
                  << ":\n";
        for (const auto& line : small)
            std::cout << "  " << line.substr(0, 200) << (line.size() > 200 ? "..." : "") << "\n";
        std::cout << std::flush;
        std::filesystem::remove_all(dir);
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "monkey: " << total << " events over " << runs.size() << " runs in " << secs
              << " s, " << failures << " failing\n";
    return failures ? 1 : 0;
}

int runReplay(const std::string& file) {
    const Vocab vocab = learn();
    std::vector<std::string> lines;
    std::string mode = "game";
    for (auto& l : readLines(file)) {
        if (l.rfind("# mode ", 0) == 0)
            mode = l.substr(7);
        else if (l.rfind("# seed", 0) != 0)
            lines.push_back(l);
    }
    const std::string dir = tempDir("replay");
    std::filesystem::create_directories(dir);
    ChildResult r =
        inChild([&] { return replayRun(vocab, mode, dir + "/run", lines); }, dir + "/log", 120);
    std::filesystem::remove_all(dir);
    std::cout << file << ": " << (r.failed ? "FAILED: " + r.why : "ok") << "\n";
    return r.failed ? 1 : 0;
}

}  // namespace
}  // namespace kv::monkey

int main(int argc, char** argv) {
    // The drivers it starts retry a full store this often (they inherit it), so a run that
    // fills the disk waits a few frames rather than seconds for the retry.
    setenv("KVELMO_STORE_RETRY", "0.05", 1);
    std::vector<std::uint64_t> seeds = {1, 2};
    std::vector<std::string> modes = {"game"};
    for (const auto& m : kv::monkey::processModes())
        modes.push_back(m);
    std::size_t events = 50000;
    std::size_t modeEvents = 0;  // 0: a tenth of --events
    int jobs = 1;
    std::string outDir = ".";
    long timeoutSeconds = 1800;
    std::vector<std::string> replays;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "kvelmo_monkey: " << a << " takes a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seeds") {
            seeds.clear();
            std::stringstream s(value());
            for (std::string part; std::getline(s, part, ',');) {
                auto dash = part.find('-');
                std::uint64_t lo = std::strtoull(part.c_str(), nullptr, 10);
                std::uint64_t hi = dash == std::string::npos
                                       ? lo
                                       : std::strtoull(part.c_str() + dash + 1, nullptr, 10);
                for (std::uint64_t x = lo; x <= hi; ++x)
                    seeds.push_back(x);
            }
        } else if (a == "--events") {
            events = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--mode-events") {
            modeEvents = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--modes") {
            modes.clear();
            std::stringstream s(value());
            for (std::string part; std::getline(s, part, ',');) {
                const auto& known = kv::monkey::processModes();
                if (part != "game" && std::find(known.begin(), known.end(), part) == known.end()) {
                    std::cerr << "kvelmo_monkey: no mode " << part
                              << " (game, stores, lock, full)\n";
                    return 2;
                }
                modes.push_back(part);
            }
        } else if (a == "--jobs") {
            jobs = std::atoi(value().c_str());
        } else if (a == "--out") {
            outDir = value();
        } else if (a == "--timeout") {
            timeoutSeconds = std::atol(value().c_str());
        } else if (a == "--layouts") {
            kv::monkey::gLayouts = value();
        } else if (a == "--no-panel-check") {
            kv::monkey::gCheckPanels = false;
        } else if (a == "--replay") {
            replays.push_back(value());
        } else {
            std::cerr
                << "usage: kvelmo_monkey [--seeds A,B,C-D] [--events N] [--jobs J] [--out DIR]\n"
                   "                     [--modes game,stores,lock,full] [--mode-events N]\n"
                   "                     [--layouts DIR] [--no-panel-check] [--timeout S]\n"
                   "       kvelmo_monkey --replay FILE...\n";
            return 2;
        }
    }
    if (timeoutSeconds > 0)
        kv::monkey::gDeadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    if (!replays.empty()) {
        int code = 0;
        for (const auto& f : replays)
            code |= kv::monkey::runReplay(f);
        return code;
    }
    if (modeEvents == 0) modeEvents = std::max<std::size_t>(events / 10, 1);
    std::vector<kv::monkey::Run> runs;
    // Every way of one seed before the next seed, so the slow runs spread among the jobs.
    for (std::uint64_t seed : seeds)
        for (const auto& m : modes)
            runs.push_back({seed, m});
    return kv::monkey::runSeeds(runs, events, modeEvents, jobs, outDir);
}
