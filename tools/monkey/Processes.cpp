// The monkey's runs of real driver processes. Each line of a run is "X: COMMAND" (a command
// for player X, started on its store first when it is not running) or "! kill X" (SIGKILL),
// "! full X" / "! free X" (X's store stops or starts taking writes again: the soft limit on
// file size of every process on it, so any write to a file fails as on a full disk),
// "! sleep S" (real seconds, for the store's retries). The monkey keeps the answer to whom
// the store belongs: the first process on it writes, the later ones look, until the writer
// has ended and one of them takes over.
#include "tools/monkey/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/Console.h"
#include "state/Format.h"
#include "state/Screens.h"

namespace kv::monkey {
namespace {

// An unknown command: its error line marks the end of the answer to the line before it.
const std::string kSync = "monkey-sync";
const std::string kSyncLine = "error: unknown command monkey-sync";
constexpr auto kPatience = std::chrono::seconds(60);

// ---- One driver process, its standard streams piped to us.
class Player {
  public:
    enum class Reply { Answered, Ended, Hung };

    Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() { kill(); }

    bool running() const { return pid_ > 0; }

    // Started as a player's shell would start it, with every signal at its default, so a write
    // past the file size limit reaches it as it would in the field. `full`: no file takes a
    // write from the start.
    std::string start(const std::string& store, bool full) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
        if (pipe2(out, O_CLOEXEC) != 0) {
            closeBoth(in);
            return std::string("pipe: ") + std::strerror(errno);
        }
        if (pipe2(err, O_CLOEXEC) != 0) {
            closeBoth(in);
            closeBoth(out);
            return std::string("pipe: ") + std::strerror(errno);
        }
        std::vector<std::string> args = {KVELMO_BIN, "--headless", "--store",   store,
                                         "--data",   kData,        "--layouts", gLayouts};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // Only calls that are safe between fork and exec: this process may have threads.
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            signal(SIGPIPE, SIG_DFL);
            signal(SIGXFSZ, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (full) setrlimit(RLIMIT_FSIZE, &limit);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        if (pid < 0) {
            ::close(in[1]);
            ::close(out[0]);
            ::close(err[0]);
            return std::string("fork: ") + std::strerror(errno);
        }
        pid_ = pid;
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        for (int fd : {in_, out_, err_})
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        buf_.clear();
        errText_.clear();
        return "";
    }

    // Sends each line, each followed by the marker, and gathers what each printed.
    Reply ask(const std::vector<std::string>& lines,
              std::vector<std::vector<std::string>>& answers) {
        answers.assign(1, {});
        std::string text;
        for (const auto& l : lines)
            text += l + "\n" + kSync + "\n";
        std::size_t sent = 0;
        auto quiet = std::chrono::steady_clock::now();
        while (answers.size() <= lines.size()) {
            if (take(answers, lines.size())) break;
            pollfd p[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {-1, POLLOUT, 0}};
            if (sent < text.size()) p[2].fd = in_;
            const int n = ::poll(p, 3, 1000);
            if (n < 0 && errno != EINTR) return Reply::Ended;
            if (n <= 0) {
                if (std::chrono::steady_clock::now() - quiet > kPatience) return Reply::Hung;
                continue;
            }
            quiet = std::chrono::steady_clock::now();
            gBeat.fetch_add(1);
            if (p[2].revents) {
                const ssize_t w = ::write(in_, text.data() + sent, text.size() - sent);
                if (w > 0)
                    sent += static_cast<std::size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EINTR)
                    sent = text.size();  // it stopped reading: its output ends soon too
            }
            if (p[1].revents) readErr();
            if (p[0].revents) {
                char b[65536];
                const ssize_t r = ::read(out_, b, sizeof b);
                if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) return Reply::Ended;
                if (r > 0) buf_.append(b, static_cast<std::size_t>(r));
            }
        }
        answers.pop_back();
        return Reply::Answered;
    }

    // Once its output has ended, or to end it: closes its input and waits. "" when it ended
    // as a program should, else what ended it and the end of what it wrote on stderr.
    std::string reap() {
        if (pid_ <= 0) return "";
        closeFd(in_);
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() < until) {
            pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (::poll(p, 2, 1000) <= 0) continue;
            gBeat.fetch_add(1);
            char b[65536];
            if (p[0].revents && ::read(out_, b, sizeof b) <= 0) closeFd(out_);
            if (p[1].revents && !readErr()) closeFd(err_);
        }
        if (out_ >= 0 || err_ >= 0) ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        closeAll();
        std::string why;
        if (WIFSIGNALED(status))
            why = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                  strsignal(WTERMSIG(status)) + ")";
        else if (WEXITSTATUS(status) != 0)
            why = "exit " + std::to_string(WEXITSTATUS(status));
        if (!why.empty() && !errText_.empty()) why += "; its stderr ends: " + errText_;
        return why;
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        closeAll();
    }

    // Every later write to a file fails (as on a full disk), or none does.
    bool limitWrites(bool full) {
        rlimit r{};
        if (pid_ <= 0 || prlimit(pid_, RLIMIT_FSIZE, nullptr, &r) != 0) return false;
        r.rlim_cur = full ? 0 : r.rlim_max;
        return prlimit(pid_, RLIMIT_FSIZE, &r, nullptr) == 0;
    }

  private:
    // Moves whole lines from the buffer into the answers; true once all have come.
    bool take(std::vector<std::vector<std::string>>& answers, std::size_t want) {
        std::size_t from = 0;
        for (std::size_t nl; answers.size() <= want && (nl = buf_.find('\n', from)) != buf_.npos;
             from = nl + 1) {
            std::string line = buf_.substr(from, nl - from);
            if (line == kSyncLine)
                answers.emplace_back();
            else
                answers.back().push_back(std::move(line));
        }
        buf_.erase(0, from);
        return answers.size() > want;
    }
    // Keeps the end of its stderr for a failure's report; false at its end.
    bool readErr() {
        char b[8192];
        const ssize_t r = ::read(err_, b, sizeof b);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) return false;
        if (r > 0) errText_.append(b, static_cast<std::size_t>(r));
        if (errText_.size() > 3000) errText_.erase(0, errText_.size() - 3000);
        return true;
    }
    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    static void closeBoth(int (&fds)[2]) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void closeAll() {
        closeFd(in_);
        closeFd(out_);
        closeFd(err_);
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buf_, errText_;
};

// ---- The runs.
enum class Mode { Stores, Lock, Full };
enum class Role { None, Writer, Looker };

std::optional<Mode> modeNamed(const std::string& name) {
    if (name == "stores") return Mode::Stores;
    if (name == "lock") return Mode::Lock;
    if (name == "full") return Mode::Full;
    return std::nullopt;
}

struct StoreFile {
    std::string path;
    Checker checker;
    std::unique_ptr<Reader> reader;
    std::vector<int> days;  // days lately on a screen of it, for comparing views
    bool full = false;      // no write to a file reaches it
    bool touched = false;   // a command wrote it directly while its writes waited
    bool slept = false;     // real time enough for a retry passed since it took writes again

    // A file not made yet reads as an empty store.
    std::string read(Snapshot& out) {
        out.clear();
        if (!std::filesystem::exists(path)) return "";
        if (!reader) reader = std::make_unique<Reader>(path);
        std::string why;
        return reader->read(out, why) ? "" : why;
    }
};

struct Slot {
    std::string name;
    std::string path;  // as the driver is given it
    std::size_t store = 0;
    Player player;
    Role role = Role::None;
    int screen = -1, day = 0;
    std::uint64_t generation = 0;
    bool retrying = false;  // said Retrying since its store stopped taking writes
    bool waiting = false;   // its store takes writes again; what waited has not reached it yet
};

std::string shortly(const std::string& s) {
    return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

std::string shown(const Value& v) {
    switch (v.type) {
        case 1:
            return std::to_string(static_cast<int>(v.i));
        case 2:
            if (v.fNull) return format::general(std::nanf(""));
            // As the store reads it back: a double past a float's range is an infinity.
            if (std::fabs(v.f) > std::numeric_limits<float>::max())
                return format::general(
                    std::copysign(HUGE_VALF, static_cast<float>(v.f > 0 ? 1 : -1)));
            return format::general(static_cast<float>(v.f));
        case 3:
            return escapeLine(v.t);
        default:
            return "?";
    }
}

// The same float may print as -0 or 0 (the file drops the sign), and a NaN with either sign.
std::string plain(const std::string& s) {
    if (s == "-0") return "0";
    if (s.find("nan") != std::string::npos) return "nan";
    return s;
}

std::string difference(const Snapshot& was, const Snapshot& now) {
    for (const auto& [k, v] : now) {
        auto it = was.find(k);
        if (it == was.end()) return k + " appeared (" + shortly(shown(v)) + ")";
        if (!(it->second == v))
            return k + " went from " + shortly(shown(it->second)) + " to " + shortly(shown(v));
    }
    for (const auto& [k, v] : was)
        if (!now.count(k)) return k + " went away (was " + shortly(shown(v)) + ")";
    return "";
}

// What a run went through, to tell that it reached what it is for.
struct Tally {
    std::size_t starts = 0, kills = 0, lookerSteps = 0, handOvers = 0, refused = 0, spells = 0,
                retrying = 0, saved = 0, savedWrites = 0;
};

class Runner {
  public:
    Runner(const Vocab& vocab, Mode mode, const std::string& dir) : vocab_(vocab), mode_(mode) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/one");
        auto store = [&](const std::string& path) {
            stores_.push_back(StoreFile{path, Checker{vocab, {}, {}}, nullptr, {}});
            stores_.back().checker.checkPanels = gCheckPanels;
        };
        auto slot = [&](const std::string& name, const std::string& path, std::size_t s) {
            Slot& x = slots_.emplace_back();
            x.name = name;
            x.path = path;
            x.store = s;
        };
        store(dir + "/one/kvelmo.db");
        switch (mode) {
            case Mode::Stores:
                std::filesystem::create_directories(dir + "/two");
                store(dir + "/two/kvelmo.db");
                slot("A", dir + "/one/kvelmo.db", 0);
                slot("B", dir + "/two/kvelmo.db", 1);
                break;
            case Mode::Lock:
                // C reaches the same file by a symbolic link to it.
                std::filesystem::create_symlink("kvelmo.db", dir + "/one/linked.db");
                slot("A", dir + "/one/kvelmo.db", 0);
                slot("B", dir + "/one/kvelmo.db", 0);
                slot("C", dir + "/one/linked.db", 0);
                break;
            case Mode::Full:
                slot("A", dir + "/one/kvelmo.db", 0);
                break;
        }
        for (Slot& s : slots_)
            shotPaths_.push_back(dir + "/shot-" + s.name + ".png");
    }

    std::deque<Slot>& slots() { return slots_; }
    std::deque<StoreFile>& stores() { return stores_; }
    const std::string& shotPath(std::size_t slot) const { return shotPaths_[slot]; }
    const Slot* writerOf(std::size_t store, const Slot* besides = nullptr) const {
        for (const Slot& s : slots_)
            if (&s != besides && s.store == store && s.role == Role::Writer && s.player.running())
                return &s;
        return nullptr;
    }

    // One line of a run: "" when every promise held.
    std::string exec(const std::string& line) {
        if (line.empty() || line[0] == '#') return "";
        std::istringstream in(line);
        if (line.rfind("! ", 0) == 0) {
            std::string bang, op, arg;
            in >> bang >> op >> arg;
            if (op == "sleep") {
                const double s = std::clamp(std::atof(arg.c_str()), 0.0, 10.0);
                std::this_thread::sleep_for(std::chrono::duration<double>(s));
                for (StoreFile& st : stores_)
                    st.slept = true;
                return "";
            }
            Slot* x = named(arg);
            if (!x) return "no player " + arg + " in: " + line;
            if (op == "kill") return kill(*x);
            if (op == "full" || op == "free") return limit(*x, op == "full");
            return "no such line: " + line;
        }
        const auto colon = line.find(": ");
        Slot* x = colon == std::string::npos ? nullptr : named(line.substr(0, colon));
        if (!x) return "no such line: " + line;
        return step(*x, line.substr(colon + 2));
    }

    std::string summary() const {
        const Tally& t = tally_;
        auto n = [](std::size_t v) { return std::to_string(v); };
        switch (mode_) {
            case Mode::Stores:
                return n(t.starts) + " starts, " + n(t.kills) + " kills";
            case Mode::Lock:
                return n(t.lookerSteps) + " steps of lookers, " + n(t.handOvers) + " hand-overs, " +
                       n(t.refused) + " take-overs refused";
            case Mode::Full:
                return n(t.spells) + " spells without writes, " + n(t.retrying) +
                       " steps Retrying, " + n(t.saved) + " saved after (" + n(t.savedWrites) +
                       " with writes that waited)";
        }
        return "";
    }

    // Ends every process as a player would, with the last look at what each holds.
    std::string finish() {
        for (Slot& s : slots_) {
            if (!s.player.running()) continue;
            StoreFile& st = stores_[s.store];
            if (s.role == Role::Writer && !st.full && !s.waiting)
                if (auto bad = compareView(s); !bad.empty()) return bad;
            if (auto why = s.player.reap(); !why.empty()) return s.name + " ended badly: " + why;
            if (auto bad = ended(s); !bad.empty()) return bad;
        }
        return "";
    }

  private:
    Slot* named(const std::string& name) {
        for (Slot& s : slots_)
            if (s.name == name) return &s;
        return nullptr;
    }

    std::string kill(Slot& x) {
        if (!x.player.running()) return "";
        ++tally_.kills;
        x.player.kill();
        x.role = Role::None;
        x.screen = -1;
        x.retrying = x.waiting = false;
        // What it had saved is all there: nothing of a whole event is left half written.
        return unchanged(nullptr, "the kill of " + x.name);
    }

    std::string limit(Slot& x, bool full) {
        StoreFile& st = stores_[x.store];
        if (st.full == full) return "";
        st.full = full;
        tally_.spells += full;
        st.touched = false;
        st.slept = false;
        for (Slot& s : slots_) {
            if (s.store != x.store || !s.player.running()) continue;
            if (!s.player.limitWrites(full)) return "cannot limit the writes of " + s.name;
            s.retrying = false;
            s.waiting = !full && s.role == Role::Writer;
        }
        return "";
    }

    // Every store file as the last step left it, but the one `except` (which the checker
    // holds to the game's promises).
    std::string unchanged(const StoreFile* except, const std::string& what) {
        for (std::size_t i = 0; i < stores_.size(); ++i) {
            StoreFile& st = stores_[i];
            if (&st == except) continue;
            Snapshot now;
            if (auto why = st.read(now); !why.empty()) return why;
            if (auto d = difference(st.checker.before, now); !d.empty())
                return what + " changed store " + std::to_string(i + 1) + ": " + d;
        }
        return "";
    }

    std::string begin(Slot& x) {
        StoreFile& st = stores_[x.store];
        const bool writer = writerOf(x.store, &x) == nullptr;
        if (auto why = x.player.start(x.path, st.full); !why.empty()) return why;
        ++tally_.starts;
        std::vector<std::vector<std::string>> a;
        if (auto bad = ask(x, {"store-state"}, a); !bad.empty()) return bad + " at its start";
        std::string state;
        read(a[0], state, x.generation);
        x.role = writer ? Role::Writer : Role::Looker;
        x.screen = -1;
        x.retrying = state == "Retrying";
        x.waiting = false;
        const bool ok =
            writer ? state == "Saving" || (st.full && x.retrying) : state == "OtherWindow";
        if (!ok)
            return x.name + " started " + (writer ? "as the only process" : "beside the writer") +
                   " on " + (st.full ? "a full store" : "its store") + " and said " + state;
        // Opening writes nothing, and reads all there is.
        if (auto bad = unchanged(nullptr, "the start of " + x.name); !bad.empty()) return bad;
        return compareView(x);
    }

    static void read(const std::vector<std::string>& lines, std::string& state,
                     std::uint64_t& generation) {
        state = lines.empty() ? "" : lines[0];
        const auto sp = state.find(' ');
        generation =
            sp == std::string::npos ? 0 : std::strtoull(state.c_str() + sp + 1, nullptr, 10);
        state = state.substr(0, sp);
    }

    std::string ask(Slot& x, const std::vector<std::string>& lines,
                    std::vector<std::vector<std::string>>& answers) {
        switch (x.player.ask(lines, answers)) {
            case Player::Reply::Answered:
                return "";
            case Player::Reply::Hung:
                x.player.kill();
                return "hang: " + x.name + " stopped answering";
            case Player::Reply::Ended:
                break;
        }
        const std::string why = x.player.reap();
        return x.name + " ended" + (why.empty() ? " unasked" : ": " + why);
    }

    std::string step(Slot& x, const std::string& cmd) {
        if (!x.player.running())
            if (auto bad = begin(x); !bad.empty()) return bad;
        StoreFile& st = stores_[x.store];
        const Role was = x.role;
        if (was == Role::Writer && (st.full || x.waiting) && touchesStore(cmd)) st.touched = true;
        Looks looks(vocab_, gCheckPanels);
        looks.restart();
        std::vector<std::string> batch = {cmd, "store-state"};
        batch.insert(batch.end(), looks.queries.begin(), looks.queries.end());
        std::vector<std::vector<std::string>> a;
        switch (x.player.ask(batch, a)) {
            case Player::Reply::Hung:
                x.player.kill();
                return "hang: " + x.name + " did not answer " + shortly(cmd);
            case Player::Reply::Ended:
                // The game asked to quit (or crashed): the store holds what it saved.
                if (auto why = x.player.reap(); !why.empty())
                    return x.name + " ended at " + shortly(cmd) + ": " + why;
                return ended(x);
            case Player::Reply::Answered:
                break;
        }
        const std::vector<std::string> said = a[0];
        std::string state;
        std::uint64_t generation = 0;
        read(a[1], state, generation);
        for (std::size_t i = 2; i < a.size(); ++i) {
            if (a[i].size() != 1) return x.name + " answered " + batch[i] + " out of step";
            looks.answers.push_back(a[i][0]);
        }
        for (looks.advance(); looks.queries.size() > looks.answers.size(); looks.advance()) {
            std::vector<std::string> more(looks.queries.begin() + looks.answers.size(),
                                          looks.queries.end());
            if (auto bad = ask(x, more, a); !bad.empty()) return bad;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i].size() != 1) return x.name + " answered " + more[i] + " out of step";
                looks.answers.push_back(a[i][0]);
            }
        }
        const int screenBefore = x.screen;
        x.screen = std::atoi(looks.answers.at(0).c_str());
        x.day = std::atoi(looks.answers.at(1).c_str());
        if (x.screen == screens::daily &&
            std::find(st.days.begin(), st.days.end(), x.day) == st.days.end()) {
            st.days.push_back(x.day);
            if (st.days.size() > 6) st.days.erase(st.days.begin());
        }

        // A looker becomes the writer by a take-over: the driver's command, or the game's own
        // offer on screen. Only once the writer has gone, and reading the store again.
        bool takenOver = false;
        if (was == Role::Looker && state != "OtherWindow") {
            if (const Slot* w = writerOf(x.store, &x))
                return x.name + " said " + state + " while " + w->name + " still wrote the store";
            if (generation <= x.generation)
                return x.name + " took over without reading the store again (generation " +
                       std::to_string(x.generation) + " to " + std::to_string(generation) + ")";
            takenOver = true;
            ++tally_.handOvers;
            x.role = Role::Writer;
            x.retrying = state == "Retrying";
        }
        if (cmd == "take-over") {
            const std::string answer =
                said.size() == 1 ? said[0] : "(" + std::to_string(said.size()) + " lines)";
            if (answer != "1" && answer != "0") return x.name + "'s take-over said " + answer;
            if (was == Role::Looker && (answer == "1") != takenOver)
                return x.name + "'s take-over said " + answer + " and the store then said " + state;
            if (was == Role::Looker && !takenOver && !writerOf(x.store, &x))
                return x.name + "'s take-over said 0 with no other writer left";
            tally_.refused += was == Role::Looker && !takenOver;
        }
        x.generation = generation;
        tally_.lookerSteps += was == Role::Looker;
        tally_.retrying += x.role == Role::Writer && state == "Retrying";

        // What it says about saving.
        if (x.role == Role::Looker && state != "OtherWindow")
            return x.name + ", beside the store's writer, said " + state;
        if (x.role == Role::Writer) {
            if (st.full) {
                if (state == "Retrying")
                    x.retrying = true;
                else if (state != "Saving" || x.retrying)
                    return x.name + " said " + state + " while its store took no writes";
            } else if (x.waiting) {
                // A frame commits, and a commit after the wait retries.
                const bool retried = st.slept && cmd.rfind("wait ", 0) == 0 &&
                                     std::atof(cmd.c_str() + 5) >= 1.0 / 60;
                if (state != "Saving" && (state != "Retrying" || retried))
                    return x.name + " still said " + state + " once its store took writes again" +
                           (retried ? " after time for a retry" : "");
            } else if (state != "Saving") {
                return x.name + ", the store's writer, said " + state;
            }
        }

        // What reached the files.
        if ((was != Role::Writer && !takenOver) || st.full || (x.waiting && state != "Saving")) {
            const std::string who =
                was == Role::Writer ? x.name + ", saving nothing," : x.name + ", a looker,";
            if (auto bad = unchanged(nullptr, who + " at " + shortly(cmd)); !bad.empty())
                return bad;
            return takenOver ? compareView(x) : "";
        }
        if (auto bad = unchanged(&st, x.name + " at " + shortly(cmd)); !bad.empty()) return bad;
        Snapshot now;
        if (auto why = st.read(now); !why.empty()) return why;
        if (x.waiting) {
            // What waited arrived at once.
            x.waiting = false;
            ++tally_.saved;
            tally_.savedWrites += !difference(st.checker.before, now).empty();
            if (st.touched)
                st.checker.rebase("delete-all", now);
            else if (auto bad = st.checker.catchUp(now); !bad.empty())
                return bad + " (once the store took writes again)";
            return compareView(x);
        }
        if (touchesStore(cmd)) {
            st.checker.rebase(cmd, std::move(now));
        } else if (auto bad =
                       st.checker.check(now, screenBefore, x.screen, x.day, looks.openFields(),
                                        looks.tapped, cmd.rfind("call ", 0) == 0);
                   !bad.empty()) {
            return bad;
        }
        if (takenOver) return compareView(x);
        return "";
    }

    // After its process ended by itself: what it saved last is held to the promises.
    std::string ended(Slot& x) {
        StoreFile& st = stores_[x.store];
        const Role was = x.role;
        const bool waited = stores_[x.store].full || x.waiting || stores_[x.store].touched;
        x.role = Role::None;
        x.screen = -1;
        x.retrying = x.waiting = false;
        if (was != Role::Writer) return unchanged(nullptr, "the end of " + x.name);
        if (auto bad = unchanged(&st, "the end of " + x.name); !bad.empty()) return bad;
        Snapshot now;
        if (auto why = st.read(now); !why.empty()) return why;
        if (waited) {
            // Writes that waited may reach it as it closes, or be lost with it.
            if (st.touched)
                st.checker.rebase("delete-all", now);
            else if (auto bad = st.checker.catchUp(now); !bad.empty())
                return bad;
            return "";
        }
        return st.checker.check(now, -1, -1, x.day, {}, {}, false);
    }

    // What the process holds is what its file holds: every key the game knows, every key in
    // the file, and the rows of the days lately played.
    std::string compareView(Slot& x) {
        StoreFile& st = stores_[x.store];
        Snapshot file;
        if (auto why = st.read(file); !why.empty()) return why;
        std::set<std::string> keys;
        for (const auto& k : gameKeys())
            keys.insert(k);
        for (const auto& [k, v] : file)
            keys.insert(k);
        for (int day : st.days)
            for (bool czech : {true, false}) {
                keys.insert(keys::dayResult(day, czech));
                for (int n = 1; n <= 6; ++n)
                    keys.insert(keys::dayRow(n, day, czech));
            }
        std::vector<std::string> queries, expected;
        for (const auto& k : keys) {
            auto it = file.find(k);
            const int type = it == file.end() ? 3 : it->second.type;
            queries.push_back((type == 1   ? "store-int "
                               : type == 2 ? "store-float "
                                           : "store-text ") +
                              k);
            expected.push_back(it == file.end() ? "absent" : shown(it->second));
        }
        std::vector<std::vector<std::string>> a;
        if (auto bad = ask(x, queries, a); !bad.empty()) return bad;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const std::string got =
                a[i].size() == 1 ? a[i][0] : "(" + std::to_string(a[i].size()) + " lines)";
            if (plain(got) != plain(expected[i]))
                return x.name + " holds " + queries[i].substr(queries[i].find(' ') + 1) + " = " +
                       shortly(got) + " but its file " + shortly(expected[i]);
        }
        return "";
    }

    const Vocab& vocab_;
    Mode mode_;
    Tally tally_;
    std::deque<StoreFile> stores_;
    std::deque<Slot> slots_;
    std::vector<std::string> shotPaths_;
};

// ---- The random lines of a run: each player's game commands, and when processes end, take
// over, and when a store stops taking writes.
class Chooser {
  public:
    Chooser(const Vocab& vocab, Mode mode, std::uint64_t seed, Runner& runner)
        : mode_(mode), runner_(runner), rng_(seed * 0x9E3779B97F4A7C15ull + 17) {
        for (std::size_t i = 0; i < runner.slots().size(); ++i) {
            gens_.emplace_back(vocab, seed * 1000003 + i);
            gens_.back().setShotPath(runner.shotPath(i));
        }
    }

    std::string next() {
        auto& slots = runner_.slots();
        const int r = pick(1000);
        switch (mode_) {
            case Mode::Stores:
                if (pick(20) == 0) cur_ = 1 - cur_;
                if (r < 2) return "! kill " + slots[cur_].name;
                return play(cur_);
            case Mode::Lock: {
                const Slot* w = runner_.writerOf(0);
                std::vector<std::size_t> lookers, idle, live;
                for (std::size_t i = 0; i < slots.size(); ++i) {
                    if (!slots[i].player.running())
                        idle.push_back(i);
                    else
                        live.push_back(i);
                    if (slots[i].player.running() && slots[i].role == Role::Looker)
                        lookers.push_back(i);
                }
                if (w && r < 3) return "! kill " + w->name;
                if (w && r < 6) return w->name + ": quit";
                // Now and then while the writer runs (the answer is no), at once once it ended.
                if (!lookers.empty() && r < (w ? 16 : 400))
                    return slots[any(lookers)].name + ": take-over";
                if (!idle.empty() && (live.empty() || r < 40)) return play(any(idle));
                if (w && pick(10) < 7)
                    for (std::size_t i = 0; i < slots.size(); ++i)
                        if (&slots[i] == w) return play(i);
                return play(any(live));
            }
            case Mode::Full: {
                StoreFile& st = runner_.stores()[0];
                Slot& a = slots[0];
                if (a.waiting && st.slept) return "A: wait 0.0167";
                if (a.waiting && pick(4) == 0) return "! sleep " + retrySleep();
                if (!st.full && !a.waiting && r < 4) return "! full A";
                if (st.full && r < 20) return "! free A";
                if (r < 22) return "! kill A";
                return play(0);
            }
        }
        return play(0);
    }

  private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    std::size_t any(const std::vector<std::size_t>& v) {
        return v[static_cast<std::size_t>(pick(static_cast<int>(v.size())))];
    }
    static std::string retrySleep() { return "0.06"; }

    std::string play(std::size_t i) {
        Slot& s = runner_.slots()[i];
        StoreFile& st = runner_.stores()[s.store];
        std::string cmd = gens_[i].next(s.screen, st.checker.before);
        // Writes that wait are held to the game's promises when they arrive: a direct write to
        // the store among them would leave nothing to hold them to.
        while ((st.full || s.waiting) && touchesStore(cmd))
            cmd = gens_[i].next(s.screen, st.checker.before);
        return s.name + ": " + cmd;
    }

    Mode mode_;
    Runner& runner_;
    std::mt19937_64 rng_;
    std::vector<Generator> gens_;
    std::size_t cur_ = 0;
};

Outcome run(Runner& runner, const std::function<std::optional<std::string>()>& source) {
    Outcome o;
    signal(SIGPIPE, SIG_IGN);  // a driver that ended mid-batch: its pipe reports it instead
    while (o.failure.empty()) {
        auto line = source();
        if (!line) break;
        ++o.steps;
        gBeat.fetch_add(1);
        if (gLog) {
            std::fputs((*line + "\n").c_str(), gLog);
            std::fflush(gLog);
        }
        o.failure = runner.exec(*line);
    }
    if (o.failure.empty()) o.failure = runner.finish();
    o.summary = runner.summary();
    return o;
}

}  // namespace

const std::vector<std::string>& processModes() {
    static const std::vector<std::string> m = {"stores", "lock", "full"};
    return m;
}

Outcome playProcesses(const Vocab& vocab, const std::string& mode, const std::string& dir,
                      std::uint64_t seed, std::size_t events) {
    const auto m = modeNamed(mode);
    if (!m) return {"no mode " + mode, 0, 0, ""};
    Runner runner(vocab, *m, dir);
    Chooser chooser(vocab, *m, seed, runner);
    std::size_t n = 0;
    return run(runner, [&]() -> std::optional<std::string> {
        if (n++ >= events) return std::nullopt;
        return chooser.next();
    });
}

Outcome replayProcesses(const Vocab& vocab, const std::string& mode, const std::string& dir,
                        const std::vector<std::string>& lines) {
    const auto m = modeNamed(mode);
    if (!m) return {"no mode " + mode, 0, 0, ""};
    Runner runner(vocab, *m, dir);
    std::size_t i = 0;
    return run(runner, [&]() -> std::optional<std::string> {
        if (i >= lines.size()) return std::nullopt;
        return lines[i++];
    });
}

}  // namespace kv::monkey
