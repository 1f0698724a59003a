// Start-up from outside: the whole headless process from exec to the daily screen's first
// frame (Czech, launched on the start screen, then quit), beside a process that only reads the
// same files. Both run in turns in one run, so a busy machine slows both alike.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Run {
    double ms = 0;
    long peakKiB = 0;
    // Raw wait status, not an exit code: zero only after a normal exit with code 0, while exit
    // code 127 reads as 32512. It stays -1 if the child could not be waited for.
    int status = -1;
    std::string output;
};

// Runs argv with `input` on standard input; its standard output and error are kept.
Run runOnce(const std::vector<std::string>& args, const std::string& input) {
    Run r;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    // The scenario is far smaller than a pipe's buffer: it is all there before the exec.
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        std::perror("write");
        std::exit(1);
    }
    // Closed before the fork, so the child inherits no write end and meets end of file right after
    // the input.
    close(in[1]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The clock starts before the fork, so creating the process and loading its program both
    // count.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Output and errors share one pipe, so a failed run's messages land in `output` for the
        // caller to print.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(in[0]);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        // Leaves without running the parent's exit handlers or flushing its copied stdio buffers;
        // the non-zero code marks the run as failed.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end open, the read loop below would never see end of file.
    close(out[1]);
    char buf[4096];
    // Drained before the wait: a child blocked on a full pipe could not exit, and the wait would
    // hang.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        r.output.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    rusage use{};
    // wait4 reports this child's own usage; getrusage would give the largest peak among all
    // children reaped so far.
    while (wait4(pid, &r.status, 0, &use) < 0 && errno == EINTR) {
    }
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.peakKiB = use.ru_maxrss;
    return r;
}

// Sorts its own copy. An even count takes the upper middle: 40 runs give index 20, the 21st
// smallest. The list must not be empty.
template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void usage() {
    std::fprintf(stderr,
                 "usage: kvelmo_start_bench [--runs N] [--memory-store] [--kvelmo PATH] "
                 "[--floor PATH] [--data DIR] [--layouts DIR]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string kvelmo = KVELMO_BIN, floorBin = KVELMO_FLOOR_BIN;
    std::string data = KVELMO_SOURCE_DIR "/data", layouts = KVELMO_SOURCE_DIR "/layouts";
    int runs = 40;
    bool memoryStore = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps `i` past the option's value so the loop does not read it as another option; a
        // missing value ends in usage(), which exits.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "--runs")
            runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--memory-store")
            memoryStore = true;
        else if (a == "--kvelmo")
            kvelmo = value();
        else if (a == "--floor")
            floorBin = value();
        else if (a == "--data")
            data = value();
        else if (a == "--layouts")
            layouts = value();
        else
            usage();
    }

    // A returning player's store file: the warm-up run makes it, as a first launch would.
    char dir[] = "/tmp/kvelmo-start-XXXXXX";
    // mkdtemp writes the chosen name over the X's, hence a writable array rather than a literal.
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string store = std::string(dir) + "/kvelmo.db";
    std::vector<std::string> game = {kvelmo, "--headless", "--data", data, "--layouts", layouts};
    if (!memoryStore) {
        game.push_back("--store");
        game.push_back(store);
    }
    const std::vector<std::string> floorArgs = {floorBin, data, layouts};
    const std::string scenario = "load 3\nwait 0.2\nscreen\nquit\n";

    int failed = 0;
    // This run is checked but left out of the figures.
    Run first = runOnce(game, scenario);
    // The last line the driver prints is the screen on show: the daily one.
    if (first.status != 0 || first.output.find("1\n") == std::string::npos) {
        std::fprintf(stderr, "kvelmo_start_bench: the game did not reach the daily screen:\n%s",
                     first.output.c_str());
        failed = 1;
    }
    Run floorFirst = runOnce(floorArgs, "");
    if (floorFirst.status != 0) {
        std::fprintf(stderr, "kvelmo_start_bench: the floor program failed:\n%s",
                     floorFirst.output.c_str());
        failed = 1;
    }
    if (failed) {
        std::remove(store.c_str());
        rmdir(dir);
        return 1;
    }

    std::vector<double> gameMs, floorMs;
    std::vector<long> gameKiB, floorKiB;
    for (int i = 0; i < runs; ++i) {
        Run g = runOnce(game, scenario);
        Run f = runOnce(floorArgs, "");
        // Breaks rather than returns, so the temporary directory is still cleaned up below.
        if (g.status != 0 || f.status != 0) {
            std::fprintf(stderr, "kvelmo_start_bench: a run failed\n");
            failed = 1;
            break;
        }
        gameMs.push_back(g.ms);
        floorMs.push_back(f.ms);
        gameKiB.push_back(g.peakKiB);
        floorKiB.push_back(f.peakKiB);
    }
    // rmdir takes only an empty directory, so the database goes first with SQLite's side files;
    // names that do not exist are passed over.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((store + suffix).c_str());
    rmdir(dir);
    if (failed) return 1;

    // The ratio printed is between the two medians, not a median of per-pair ratios: 9 ms over 3.6
    // ms prints 2.5x.
    const double gm = median(gameMs), fm = median(floorMs);
    const double gk = static_cast<double>(median(gameKiB)) / 1024.0;
    const double fk = static_cast<double>(median(floorKiB)) / 1024.0;
    std::printf(
        "start wall (Czech, exec to the daily screen, %s store): %.2f ms, floor %.2f ms, "
        "%.1fx the floor; goal < 10 ms and < 3x\n",
        memoryStore ? "in-memory" : "file", gm, fm, gm / fm);
    std::printf("start peak memory (%s store): %.1f MiB, floor %.1f MiB; goal < 10 MiB\n",
                memoryStore ? "in-memory" : "file", gk, fk);
    // Goals are only printed: a run that misses them still exits with 0.
    return 0;
}
