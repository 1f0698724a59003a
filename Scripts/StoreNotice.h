#pragma once
// Tells the player, on every screen, when what they play is not being kept: the store is full
// or read-only, was written by a newer version, or another window or tab writes it. Where the
// other writer may give way, a button asks to play here instead.
#include <optional>

#include "ui/Context.h"

namespace kv {

class StoreNotice : public Behaviour {
  public:
    explicit StoreNotice(ScreenContext& ctx) : ctx_(ctx) { wantsUpdate = true; }
    void bind(Binder& layout) override;
    void Start() override { Update(); }
    void Update() override;
    bool call(std::string_view operation) override;
    Object* boundObject(std::string_view field) const override;

    // Asks the store to let this window or tab write; the app builds the screen again from
    // what the other one saved.
    void TakeOver();

  private:
    void show(StoreState state);

    ScreenContext& ctx_;
    Object* panel_ = nullptr;
    Object* message_ = nullptr;
    Object* button_ = nullptr;
    Object* buttonText_ = nullptr;
    std::optional<StoreState> shown_;
    bool czech_ = false;
    bool refused_ = false;  // the last take-over was refused: the other one still runs
};

}  // namespace kv
