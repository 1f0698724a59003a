#pragma once
// The real game on headless services, in-process, for the tests and benchmarks that drive the
// app directly rather than through the driver's commands.
#include <string>

#include "Scripts/Player.h"
#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/core/MemoryStore.h"
#include "platform/headless/Headless.h"

namespace kv {

// Store: the settings store it plays on, a MemoryStore or a test's own kind of one.
template <class Store>
struct BasicRig {
    double elapsed = 0;
    Store store;
    VirtualClock clock{elapsed};
    HeadlessDevice device;
    FileResources resources{KVELMO_SOURCE_DIR "/data"};
    BufferLog log;
    SeededRandom random{1};
    RecordingShare share;
    App app{{store, clock, device, resources, log, random, share, share},
            KVELMO_SOURCE_DIR "/layouts"};

    // A returning player on 29 February 2024.
    BasicRig() {
        clock.set({2024, 2, 29, 10, 0, 0});
        store.setInt("firstStart", 1);
    }
    Player& player() { return *dynamic_cast<Player*>(app.controller()); }
    Object& key(const std::string& name) { return *player().field("keyboard[" + name + "]"); }
    void press(const std::string& name) { app.press(key(name)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(1.0 / 60.0);
    }
};

using Rig = BasicRig<MemoryStore>;

}  // namespace kv
