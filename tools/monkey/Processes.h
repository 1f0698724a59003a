#pragma once
// The monkey's runs of real driver processes (`kvelmo --headless`), one a player, on store
// files that the monkey reads between their steps:
//   stores  two players, each on a store of their own: neither may touch the other's file
//   lock    up to three processes on one store: only one writes, the others look and write
//           nothing until the writer has ended (quit or killed) and one of them takes over
//   full    one player whose store stops taking writes for a while (every write to a file
//           fails, as on a full disk): what was saved stays, the rest is saved once it can be
#include <cstdint>
#include <string>
#include <vector>

#include "tools/monkey/Monkey.h"

namespace kv::monkey {

const std::vector<std::string>& processModes();

// A seeded run of `events` lines in `mode`, its store files under `dir`.
Outcome playProcesses(const Vocab& vocab, const std::string& mode, const std::string& dir,
                      std::uint64_t seed, std::size_t events);
// The lines of a logged run of `mode` again, checked the same way.
Outcome replayProcesses(const Vocab& vocab, const std::string& mode, const std::string& dir,
                        const std::vector<std::string>& lines);

}  // namespace kv::monkey
