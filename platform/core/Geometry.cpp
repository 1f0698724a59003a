#include <algorithm>
#include <cmath>

#include "platform/Screen.h"

namespace kv {

namespace {

// Where a space's units land on screen: pixel = origin + unit * scale.
struct Space {
    float x = 0, y = 0, scale = 1;
};

// Rectangles here are in layout units with y down; the anchored position's y points up.
Rect place(const Object& o, const Rect& parent) {
    float ax0 = parent.x + o.anchor[0] * parent.w, ax1 = parent.x + o.anchor[2] * parent.w;
    float ay0 = parent.y + o.anchor[1] * parent.h, ay1 = parent.y + o.anchor[3] * parent.h;
    float w = (ax1 - ax0) + o.size.x, h = (ay1 - ay0) + o.size.y;
    float cx = (ax0 + ax1) / 2 + o.position.x, cy = (ay0 + ay1) / 2 - o.position.y;
    Rect r{cx - w / 2, cy - h / 2, w, h};
    if (o.keepInside) {
        float x0 = std::max(r.x, parent.x), x1 = std::min(r.x + r.w, parent.x + parent.w);
        float y0 = std::max(r.y, parent.y), y1 = std::min(r.y + r.h, parent.y + parent.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    if (o.maxAspect > 0 && r.w > o.maxAspect * r.h) {
        float narrow = std::max(0.0f, o.maxAspect * r.h);
        r.x += (r.w - narrow) / 2;
        r.w = narrow;
    }
    return r;
}

// A scaler's space: its reference fits whole in the object's pixels. A degenerate rectangle
// or reference keeps the outer space, so nothing divides by zero.
bool scaledSpace(const Object& o, Space& space, Rect& inner) {
    if (!o.scaler) return false;
    Vec2 ref = o.scaler->reference;
    float s = std::min(o.world.w / ref.x, o.world.h / ref.y);
    if (!(ref.x > 0 && ref.y > 0 && s > 0 && std::isfinite(s))) return false;
    space = {o.world.x, o.world.y, s};
    inner = {0, 0, o.world.w / s, o.world.h / s};
    return true;
}

void layoutObject(Object& o, const Rect& self, const Space& space);

void layoutInside(Object& o, const Rect& self, const Space& space) {
    float shift = o.scroll ? o.scroll->offset : 0;
    if (o.grid) {
        const GridLayout& g = *o.grid;
        int i = 0;
        for (auto& c : o.children) {
            if (!c->activeSelf()) continue;
            int col = i % g.columns, row = i / g.columns;
            Rect r{self.x + static_cast<float>(col) * (g.cell.x + g.spacing.x),
                   self.y + static_cast<float>(row) * (g.cell.y + g.spacing.y) - shift, g.cell.x,
                   g.cell.y};
            layoutObject(*c, r, space);
            ++i;
        }
        return;
    }
    for (auto& c : o.children) {
        Rect r = place(*c, self);
        r.y -= shift;
        // Size-to-content: a grid grows to hold its rows.
        if (c->grid && c->grid->fitHeight) {
            int n = 0;
            for (auto& gc : c->children)
                n += gc->activeSelf() ? 1 : 0;
            int rows = (n + c->grid->columns - 1) / c->grid->columns;
            float h = static_cast<float>(rows) * c->grid->cell.y +
                      static_cast<float>(std::max(0, rows - 1)) * c->grid->spacing.y;
            c->size.y = h - (c->anchor[3] - c->anchor[1]) * self.h;
            r = place(*c, self);
            r.y -= shift;
        }
        layoutObject(*c, r, space);
    }
}

void layoutObject(Object& o, const Rect& self, const Space& space) {
    o.world = {space.x + self.x * space.scale, space.y + self.y * space.scale, self.w * space.scale,
               self.h * space.scale};
    o.unit = space.scale;
    Space in;
    Rect inner;
    if (scaledSpace(o, in, inner))
        layoutInside(o, inner, in);
    else
        layoutInside(o, self, space);
}

}  // namespace

void layoutScreen(Screen& screen, float w, float h) {
    if (!screen.root || !(w > 0) || !(h > 0)) return;
    Object& root = *screen.root;
    // The root fills the screen whatever its anchors; its own look is drawn in its units.
    root.world = {0, 0, w, h};
    Space space;
    Rect inner{0, 0, w, h};
    if (!scaledSpace(root, space, inner)) space = {};
    root.unit = space.scale;
    screen.scale = space.scale;
    layoutInside(root, inner, space);
}

}  // namespace kv
