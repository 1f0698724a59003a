#include "app/Gesture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Edit.h"

namespace kv {

namespace {

// Pixels per unit of the view's offset: the units its children are placed in.
float offsetUnit(const Object& view) {
    if (view.scaler) {
        Vec2 ref = view.scaler->reference;
        float s = std::min(view.world.w / ref.x, view.world.h / ref.y);
        if (ref.x > 0 && ref.y > 0 && s > 0 && std::isfinite(s)) return s;
    }
    return view.unit;
}

struct Candidate {
    Object* view;
    int end;  // the draw index after the last object of its subtree
};

// One walk in draw order: the enabled scroll views that hold the point, and the last object
// that takes taps there. What a scroll view clips away is not there, as the painter draws it.
struct Probe {
    float x = 0, y = 0;
    int index = 0;
    int topHit = -1;
    std::vector<Candidate> views;

    void visit(Object& o, bool visible) {
        if (!o.activeSelf()) return;
        int self = index++;
        bool here = visible && o.world.contains(x, y);
        if (here && (o.button || (o.image && o.image->raycast))) topHit = self;
        std::size_t slot = views.size();
        if (here && o.scroll && o.scroll->enabled) views.push_back({&o, 0});
        bool inside = visible && (!o.scroll || o.world.contains(x, y));
        for (auto& c : o.children)
            visit(*c, inside);
        if (slot < views.size() && views[slot].view == &o) views[slot].end = index;
    }
};

}  // namespace

Object* scrollViewAt(const Screen& screen, float x, float y) {
    if (!screen.root) return nullptr;
    Probe probe;
    probe.x = x;
    probe.y = y;
    probe.visit(*screen.root, true);
    // Innermost first; a view loses to whatever is drawn over it after its own content.
    for (auto it = probe.views.rbegin(); it != probe.views.rend(); ++it)
        if (probe.topHit < it->end) return it->view;
    return nullptr;
}

bool scrollByPixels(Object& view, float pixels) {
    if (!view.scroll || !view.scroll->enabled) return false;
    ScrollView& sv = *view.scroll;
    float unit = offsetUnit(view);
    if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(pixels)) return false;
    float most = sv.maxOffset > 0 && std::isfinite(sv.maxOffset) ? sv.maxOffset : 0.0f;
    float from = std::isfinite(sv.offset) ? std::clamp(sv.offset, 0.0f, most) : 0.0f;
    float to = std::clamp(from + pixels / unit, 0.0f, most);
    if (to == sv.offset) return false;
    setScrollOffset(&view, to);
    return true;
}

bool scrollAt(Screen& screen, float x, float y, float pixels) {
    Object* view = scrollViewAt(screen, x, y);
    return view && scrollByPixels(*view, pixels);
}

bool Gesture::press(Pointer p, float x, float y) {
    if (state_ != State::Idle && !(p == pointer_)) {
        interrupt();
        return false;
    }
    // The same pointer down again: its release was lost, so this is a fresh press.
    state_ = State::Pressed;
    pointer_ = p;
    x0_ = x;
    y0_ = y;
    lastY_ = y;
    return true;
}

void Gesture::interrupt() {
    if (state_ == State::Pressed) state_ = State::Spoiled;
}

bool Gesture::move(Screen* screen, Pointer p, float x, float y) {
    if (!following() || !(p == pointer_)) return false;
    if (state_ == State::Pressed) {
        float dx = x - x0_, dy = y - y0_;
        // Negated so that a NaN coordinate stays a tap rather than a drag.
        if (!(dx * dx + dy * dy > slop_ * slop_)) return false;
        state_ = State::Spoiled;
    }
    // Found again at each move rather than kept: the screen may rebuild its objects meanwhile,
    // and the view itself stays put while its content scrolls.
    Object* view = screen ? scrollViewAt(*screen, x0_, y0_) : nullptr;
    if (!view) return false;
    state_ = State::Dragging;
    float dy = y - lastY_;
    lastY_ = y;
    // Dragging up moves the content up, so the point under the pointer follows it.
    return scrollByPixels(*view, -dy);
}

bool Gesture::release(Pointer p) {
    if (state_ == State::Idle || !(p == pointer_)) return false;
    bool tap = state_ == State::Pressed;
    state_ = State::Idle;
    return tap;
}

}  // namespace kv
