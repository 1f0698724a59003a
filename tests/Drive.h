#pragma once
// Runs a driver script in-process on the real layouts and word lists, and returns what the
// queries printed, one entry per line.
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"

namespace kv::test {

struct DriveResult {
    std::vector<std::string> out;
    std::string err;
    int code = 0;
};

inline DriveResult driveFull(const std::vector<std::string>& commands,
                             const std::string& storePath = "",
                             const std::string& dataDir = KVELMO_SOURCE_DIR "/data") {
    std::string script;
    for (const auto& c : commands)
        script += c + "\n";
    std::istringstream in(script);
    std::ostringstream out, err;
    DriverOptions o{storePath, dataDir, KVELMO_SOURCE_DIR "/layouts"};
    DriveResult r;
    r.code = runDriver(o, in, out, err);
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);)
        r.out.push_back(l);
    r.err = err.str();
    return r;
}

inline std::vector<std::string> drive(const std::vector<std::string>& commands,
                                      const std::string& storePath = "") {
    return driveFull(commands, storePath).out;
}

}  // namespace kv::test
