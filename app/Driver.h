#pragma once
// The headless driver: the real game on virtual time, driven by commands on standard input.
#include <iosfwd>
#include <string>

namespace kv {

struct DriverOptions {
    std::string storePath;  // empty: an in-memory store
    std::string dataDir;
    std::string layoutDir;
    bool strict = false;  // exit with 1 when a command printed "error: ..."
};

// Reads commands until `quit` or the end of input. Returns the process exit code: 2 when the
// game could not go on (a layout or word list that cannot be read), 1 when `strict` and a
// command printed an error, else 0.
int runDriver(const DriverOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
const char* driverHelp();

}  // namespace kv
