#pragma once
// What a controller or script is handed when its screen is built: the platform's services, its
// own screen and the screen's timing.
#include "platform/Platform.h"
#include "ui/Edit.h"
#include "ui/Screen.h"
#include "ui/Timing.h"

namespace kv {
// What a controller or script sees of its own screen.
struct ScreenContext {
    Platform& platform;
    Screen& screen;
    Scheduler& scheduler;
};

}  // namespace kv
