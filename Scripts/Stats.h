#pragma once
// A diagnostic component: writes day 1's stored rows and result to the log when it starts.
#include "ui/Context.h"

namespace kv {

class Stats : public Behaviour {
  public:
    explicit Stats(ScreenContext& ctx) : ctx_(ctx) {}
    void Start() override;

  private:
    ScreenContext& ctx_;
};

}  // namespace kv
