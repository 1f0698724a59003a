#pragma once
// The services a controller may use of the platform (store, clock, device, share, ...), handed
// to it when its screen is built; the screen toolkit it draws with is in ui/.
#include "platform/Ads.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Share.h"
#include "platform/Store.h"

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

}  // namespace kv
