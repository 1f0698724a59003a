#pragma once
// The benchmarks' game: a returning player in the dark theme.
#include "app/Rig.h"

namespace kv::bench {

struct Rig : kv::Rig {
    Rig() { store.setInt("dark", 1); }
};

}  // namespace kv::bench
