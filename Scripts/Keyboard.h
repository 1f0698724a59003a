#pragma once
// One on-screen key: hands its own name to whoever takes typing on the screen.
#include <string>

#include "ui/Context.h"

namespace kv {

class Keyboard : public Behaviour {
  public:
    explicit Keyboard(ScreenContext& ctx) : ctx_(ctx) {}
    void Start() override;
    bool call(std::string_view operation) override;
    void OnClick();

    std::string key;
    Object* player = nullptr;

  private:
    ScreenContext& ctx_;
};

}  // namespace kv
