#pragma once
// The headless driver: the real game on virtual time, driven by commands on standard input.
#include <iosfwd>
#include <string>

namespace kv {

struct DriverOptions {
    std::string storePath;  // empty: an in-memory store
    std::string dataDir;
    std::string layoutDir;
};

// Reads commands until `quit` or the end of input. Returns the process exit code.
int runDriver(const DriverOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
const char* driverHelp();

}  // namespace kv
