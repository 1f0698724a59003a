#pragma once
// The reminder: each start of its screen withdraws the app's notifications and schedules one
// new one 48 hours ahead, so a player who keeps coming back never sees it.
#include "ui/Context.h"

namespace kv {

class Notification : public Behaviour {
  public:
    explicit Notification(ScreenContext& ctx) : ctx_(ctx) {}
    void Start() override;

  private:
    ScreenContext& ctx_;
};

}  // namespace kv
