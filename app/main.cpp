// kvelmo: the daily word game in a window; `--headless` runs the driver on standard input.
// Built twice: `kvelmo` runs the driver and hands the window over to `kvelmo-window`, the same
// program with the window linked in, so a headless start never loads SDL.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/Driver.h"
#include "app/Window.h"

namespace {

// An environment variable set to an empty string counts as unset: with KVELMO_DATA="" the result
// is the "data" folder under KVELMO_SOURCE_DIR, a path fixed when the program is built.
std::string defaultDir(const char* env, const char* sub) {
    if (const char* v = std::getenv(env); v && *v) return v;
    return std::string(KVELMO_SOURCE_DIR) + "/" + sub;
}

void usage(std::ostream& out) {
    out << "usage: kvelmo [--headless] [--store PATH] [--data DIR] [--layouts DIR]\n"
           "       kvelmo --screenshot FILE --after SECONDS   picture of the window, then end\n"
           "       kvelmo --headless --help   the driver's commands\n";
}

#ifndef KVELMO_WINDOW_PROGRAM
// Replaces this process with the window program beside this one, with the same arguments.
int handToWindow(char** argv) {
    std::string self(4096, '\0');
    // readlink writes no terminating zero and returns the length, so the string is cut to n below;
    // otherwise the padding zeros would stay in it.
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) {
        std::cerr << "kvelmo: cannot find this program's folder: " << std::strerror(errno) << "\n";
        return 2;
    }
    self.resize(static_cast<std::size_t>(n));
    // The slash is kept: "/opt/bin/kvelmo" becomes "/opt/bin/kvelmo-window".
    std::string window = self.substr(0, self.rfind('/') + 1) + "kvelmo-window";
    // argv[0] now points into the buffer of `window`, which must stay alive and unchanged until
    // execv has used it.
    argv[0] = window.data();
    // On success execv does not return, so the lines after it run only on failure. The environment
    // carries over too.
    execv(window.c_str(), argv);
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
    bool headless = false, help = false;
    std::string screenshot, after;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves the loop's own `i` past it, so a value is never read
        // as an option. An empty value is refused like a missing one, which lets an empty
        // `screenshot` or `after` mean "not given" below.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::cerr << "kvelmo: " << a << " needs a value\n";
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--headless") {
            headless = true;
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
            help = true;
        } else {
            std::cerr << "kvelmo: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // Checked after the loop, so "--help --headless" and "--headless --help" print the same text.
    if (help) {
        if (headless)
            std::cout << kv::driverHelp();
        else
            usage(std::cout);
        return 0;
    }
    bool shot = !screenshot.empty() || !after.empty();
    if (headless && shot) {
        std::cerr << "kvelmo: --screenshot and --after are for the window; the driver has a "
                     "screenshot command\n";
        return 2;
    }
    if (!after.empty() && screenshot.empty()) {
        std::cerr << "kvelmo: --after needs --screenshot FILE\n";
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
            // "2.5s" stops at the 's' and is refused; "inf" and "nan" parse to their end, so they
            // need the isfinite test.
            if (*end != '\0' || !std::isfinite(w.after) || w.after < 0) {
                std::cerr << "kvelmo: --after takes seconds\n";
                return 2;
            }
        }
#ifdef KVELMO_WINDOW_PROGRAM
        return kv::runWindow(w);
#else
        // The arguments have passed the checks above, so mistakes are reported before the switch;
        // the window program parses the same argv again.
        return handToWindow(argv);
#endif
    }
    return kv::runDriver(options, std::cin, std::cout, std::cerr);
}
