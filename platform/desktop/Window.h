#pragma once
// The windowed game: an SDL window that plays the daily screen.
#include <string>

namespace kv {

struct WindowOptions {
    std::string storePath;  // empty: defaultStorePath()
    std::string dataDir;
    std::string layoutDir;
    int width = 480, height = 900;  // window size before any fitting to the display
    // With a file: take a picture of the window `after` seconds from the start, then end.
    std::string screenshot;
    double after = 0;
};

// Runs until the window is closed or the game quits. Returns the process exit code.
int runWindow(const WindowOptions& options);

}  // namespace kv
