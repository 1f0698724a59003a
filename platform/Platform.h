#pragma once
// Everything a controller may use of the platform, handed to it when its screen is built.
#include "platform/Ads.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Share.h"
#include "platform/Store.h"
#include "platform/Timing.h"

namespace kv {

// Loading screens by their number in the screen list.
class Navigator {
  public:
    virtual ~Navigator() = default;
    // Ends the current screen after the current frame and starts screen n.
    virtual void loadScreen(int n) = 0;
    virtual int currentScreen() const = 0;
};

struct Platform {
    SettingsStore& store;
    Clock& clock;
    Device& device;
    Resources& resources;
    Log& log;
    Random& random;
    ShareSheet& share;
    Browser& browser;
    Navigator& navigator;
    Notifications& notifications;
    ConsentService& consent;
    AdsService& ads;
};

// What a controller or script sees of its own screen.
struct ScreenContext {
    Platform& platform;
    Screen& screen;
    Scheduler& scheduler;
};

}  // namespace kv
