// kvelmo: the daily word game in a window; `--headless` runs the driver on standard input.
// Built twice: `kvelmo` runs the driver and hands the window over to `kvelmo-window`, the same
// program with the window linked in, so a headless start never loads SDL.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/Driver.h"
#include "platform/desktop/Window.h"

namespace {

#ifdef KVELMO_WINDOW_PROGRAM
// Settles the data and layout folders, reads the command line, rejects option combinations that do
// not fit together, and then passes control to one of three ends: the driver, the window, or the
// window program that takes this process's place. Both builds share this code and the same option
// checks; KVELMO_WINDOW_PROGRAM changes only the name shown in messages and the last step of a
// window start. Folder defaults are worked out before the options are read, so an option replaces
// them. Mistakes on the command line end with status 2 before either side starts.
constexpr const char* kProgram = "kvelmo-window";
#else
constexpr const char* kProgram = "kvelmo";
#endif

// This program's folder, with its trailing slash; "" when the system does not say.
std::string selfDir() {
    std::string self(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    // readlink writes no terminating zero and returns the length, so the buffer is cut to exactly
    // n bytes below.
    if (n <= 0) return "";
    self.resize(static_cast<std::size_t>(n));
    // Cuts after the last slash: /usr/bin/kvelmo gives /usr/bin/. Callers append names directly
    // and rely on that slash.
    return self.substr(0, self.rfind('/') + 1);
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be read
// gives false.
bool isDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The environment's folder, else the one beside this program: installed, bin/../share/kvelmo/;
// in a build tree, the links that CMake puts beside the programs. Never the folder the sources
// were built in, so a moved checkout or an installed copy reads its own files.
std::string defaultDir(const char* env, const char* sub) {
    // A variable that is set but empty counts as unset. A set one is returned as it stands,
    // without checking that the folder exists.
    if (const char* v = std::getenv(env); v && *v) return v;
    const std::string self = selfDir();
    // lexically_normal folds the ".." by text alone, without touching the disk:
    // /usr/bin/../share/kvelmo/data becomes /usr/share/kvelmo/data.
    const std::string installed =
        std::filesystem::path(self + KVELMO_SHARE_FROM_BIN "/" + sub).lexically_normal();
    // The installed folder wins when both exist, and is also the answer when neither does, so the
    // result may name a folder that is not there.
    if (isDir(installed) || !isDir(self + sub)) return installed;
    return self + sub;
}

void usage(std::ostream& out) {
    out << "usage: " << kProgram
        << " [--store PATH] [--data DIR] [--layouts DIR]   the game in a window\n"
           "       "
        << kProgram
        << " --screenshot FILE --after SECONDS   picture of the window, then end\n"
           "       kvelmo --headless [--strict] [--store PATH] ...   the driver on standard "
           "input\n"
           "       kvelmo --headless --help   the driver's commands\n"
           "       "
        << kProgram
        << " --version\n"
           "\n"
           "Every option that takes a value also takes it as --option=VALUE.\n"
           "  --store PATH     the settings store (default $XDG_DATA_HOME/kvelmo/kvelmo.db,\n"
           "                   or ~/.local/share/kvelmo/kvelmo.db)\n"
           "  --data DIR       the word lists and icons (default $KVELMO_DATA, else\n"
           "                   share/kvelmo/data beside the program's bin/ folder, or\n"
           "                   data/ beside the program in a build tree)\n"
           "  --layouts DIR    the screen layouts (default $KVELMO_LAYOUTS, else\n"
           "                   share/kvelmo/layouts, or layouts/ in a build tree)\n"
           "  --strict         (the driver) exit with 1 when a command printed \"error: ...\"\n"
           "\n"
           "The window's reminder: a systemd user timer (kvelmo-reminder.timer) in\n"
           "~/.config/systemd/user that runs notify-send 48 hours after the last start;\n"
           "KVELMO_REMINDER_DIR=DIR writes it to DIR instead and leaves the session's timers "
           "alone.\n";
}

#ifndef KVELMO_WINDOW_PROGRAM
// Replaces this process with the window program beside this one, with the same arguments.
int handToWindow(char** argv) {
    const std::string dir = selfDir();
    if (dir.empty()) {
        std::cerr << "kvelmo: cannot find this program's folder: " << std::strerror(errno) << "\n";
        return 2;
    }
    std::string window = dir + "kvelmo-window";
    // execv takes non-const pointers, hence data(); the string has to outlive the call.
    argv[0] = window.data();
    execv(window.c_str(), argv);
    // Reached only when execv failed, since on success it does not return.
    std::cerr << "kvelmo: cannot start the window program " << window << ": "
              << std::strerror(errno) << " (build the target kvelmo-window)\n";
    return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    kv::DriverOptions options;
    options.dataDir = defaultDir("KVELMO_DATA", "data");
    options.layoutDir = defaultDir("KVELMO_LAYOUTS", "layouts");
    bool headless = false, help = false, version = false;
    std::string screenshot, after;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string inlineValue;
        bool hasInline = false;
        // Only the first '=' splits, and only after "--": --store=/tmp/a=b gives --store and
        // /tmp/a=b, while -h=1 stays whole and is an unknown option.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
            hasInline = true;
        }
        auto value = [&](std::string& into) {
            if (hasInline) {
                into = inlineValue;
            } else if (i + 1 < argc) {
                // Moves the loop's own index, so the value is not read again as an option.
                into = argv[++i];
            }
            if (into.empty()) {
                std::cerr << kProgram << ": " << a << " needs a value\n";
                std::exit(2);
            }
        };
        auto flag = [&](bool& into) {
            if (hasInline) {
                std::cerr << kProgram << ": " << a << " takes no value\n";
                std::exit(2);
            }
            into = true;
        };
        if (a == "--headless") {
            flag(headless);
        } else if (a == "--strict") {
            flag(options.strict);
        } else if (a == "--store") {
            value(options.storePath);
        } else if (a == "--data") {
            value(options.dataDir);
        } else if (a == "--layouts") {
            value(options.layoutDir);
        } else if (a == "--screenshot") {
            value(screenshot);
        } else if (a == "--after") {
            value(after);
        } else if (a == "--help" || a == "-h") {
            flag(help);
        } else if (a == "--version") {
            flag(version);
        } else {
            std::cerr << kProgram << ": unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // Checked after the whole loop, so an unknown option anywhere on the line still ends with 2;
    // --version wins over --help.
    if (version) {
        std::cout << kProgram << " " << KVELMO_VERSION << "\n";
        return 0;
    }
    if (help) {
        // The order of the two options does not matter, because parsing is already finished here.
        if (headless)
            std::cout << kv::driverHelp();
        else
            usage(std::cout);
        return 0;
    }
    bool shot = !screenshot.empty() || !after.empty();
    if (headless && shot) {
        std::cerr << kProgram
                  << ": --screenshot and --after are for the window; the driver has a "
                     "screenshot command\n";
        return 2;
    }
    if (!headless && options.strict) {
        std::cerr << kProgram << ": --strict is for the driver (--headless)\n";
        return 2;
    }
    if (!after.empty() && screenshot.empty()) {
        std::cerr << kProgram << ": --after needs --screenshot FILE\n";
        return 2;
    }
    if (!headless) {
        kv::WindowOptions w;
        w.storePath = options.storePath;
        w.dataDir = options.dataDir;
        w.layoutDir = options.layoutDir;
        w.screenshot = screenshot;
        if (!after.empty()) {
            char* end = nullptr;
            w.after = std::strtod(after.c_str(), &end);
            // The whole text must be a number: "2.5s" stops at "s" and is refused. "inf" and "nan"
            // do parse, which is why isfinite is needed too.
            if (*end != '\0' || !std::isfinite(w.after) || w.after < 0) {
                std::cerr << kProgram << ": --after takes seconds\n";
                return 2;
            }
        }
#ifdef KVELMO_WINDOW_PROGRAM
        return kv::runWindow(w);
#else
        // The options gathered in w are not passed on; the window program parses the same
        // arguments again. Filling w here still catches a bad --after before the hand-over.
        return handToWindow(argv);
#endif
    }
    return kv::runDriver(options, std::cin, std::cout, std::cerr);
}
