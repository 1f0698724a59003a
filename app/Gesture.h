#pragma once
// Pointer input (mouse or fingers) turned into taps and scrolls. A press that stays within a
// small slop is a tap when it is released; one that wanders further drags the scroll view under
// it, or is dropped. Kept apart from any window so it can be driven without a display.
#include <cstdint>

#include "ui/Screen.h"

namespace kv {

// The innermost shown, enabled scroll view whose rectangle holds pixel (x, y) and that nothing
// drawn over it covers there, as of the last layout pass; null when none.
Object* scrollViewAt(const Screen& screen, float x, float y);

// Moves the view's content up by `pixels` (down when negative), within what the last layout
// pass found it can scroll. Marks the screen dirty and returns true when the offset changed.
bool scrollByPixels(Object& view, float pixels);

// The scroll view under (x, y), if any, by `pixels` as in scrollByPixels.
bool scrollAt(Screen& screen, float x, float y, float pixels);

class Gesture {
  public:
    // Which pointer: the mouse, or one finger of one touch device.
    struct Pointer {
        std::int64_t device = 0, id = 0;
        bool operator==(const Pointer&) const = default;
    };

    explicit Gesture(float slop = 10) : slop_(slop) {}
    // How far, in pixels, a press may wander and still be a tap.
    void setSlop(float pixels) { slop_ = pixels; }

    // A pointer went down. True when it starts a gesture; a second pointer while one is down
    // only spoils the tap of the first.
    bool press(Pointer p, float x, float y);
    // Another button went down (a right click during a press): the press is no longer a tap.
    void interrupt();
    // The pointer moved. Beyond the slop, a press that began over a scroll view of `screen`
    // drags it. True when the drag scrolled something (the screen is marked dirty).
    bool move(Screen* screen, Pointer p, float x, float y);
    // The pointer came up. True when that completes a tap, at pressX(), pressY().
    bool release(Pointer p);
    // Forget the pointer (the window lost it): nothing taps.
    void cancel() { state_ = State::Idle; }

    // A pointer is down and may still tap or drag, so its moves are worth following.
    bool following() const { return state_ == State::Pressed || state_ == State::Dragging; }
    bool canTap() const { return state_ == State::Pressed; }
    bool dragging() const { return state_ == State::Dragging; }
    const Pointer& pointer() const { return pointer_; }
    float pressX() const { return x0_; }
    float pressY() const { return y0_; }

  private:
    enum class State { Idle, Pressed, Dragging, Spoiled };
    State state_ = State::Idle;
    Pointer pointer_;
    float slop_;
    float x0_ = 0, y0_ = 0, lastY_ = 0;
};

}  // namespace kv
