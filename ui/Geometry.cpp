#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Screen.h"

namespace kv {

namespace {

// Where a space's units land on screen: pixel = origin + unit * scale.
struct Space {
    float x = 0, y = 0, scale = 1;
};

// Rectangles here are in layout units with y down; the anchored position's y points up.
Rect place(Object& o, const Rect& parent) {
    o.placedWide = o.wide && parent.h > 0 && parent.w >= o.wide->from * parent.h;
    const auto& anchor = o.placedWide ? o.wide->anchor : o.anchor;
    const Vec2 pos = o.placedWide ? o.wide->position : o.position;
    const Vec2 size = o.placedWide ? o.wide->size : o.size;
    const float maxAspect = o.placedWide ? o.wide->maxAspect : o.maxAspect;
    float ax0 = parent.x + anchor[0] * parent.w, ax1 = parent.x + anchor[2] * parent.w;
    float ay0 = parent.y + anchor[1] * parent.h, ay1 = parent.y + anchor[3] * parent.h;
    float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    float cx = (ax0 + ax1) / 2 + pos.x, cy = (ay0 + ay1) / 2 - pos.y;
    Rect r{cx - w / 2, cy - h / 2, w, h};
    if (o.keepInside) {
        float x0 = std::max(r.x, parent.x), x1 = std::min(r.x + r.w, parent.x + parent.w);
        float y0 = std::max(r.y, parent.y), y1 = std::min(r.y + r.h, parent.y + parent.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    if (maxAspect > 0 && r.w > maxAspect * r.h) {
        float narrow = std::max(0.0f, maxAspect * r.h);
        r.x += (r.w - narrow) / 2;
        r.w = narrow;
    }
    return r;
}

// A scaler's space: its reference fits whole in the object's pixels. A degenerate rectangle
// or reference keeps the outer space, so nothing divides by zero.
bool scaledSpace(const Object& o, Space& space, Rect& inner) {
    if (!o.scaler) return false;
    Vec2 ref = o.placedWide && o.wide->reference ? *o.wide->reference : o.scaler->reference;
    float s = std::min(o.world.w / ref.x, o.world.h / ref.y);
    if (!(ref.x > 0 && ref.y > 0 && s > 0 && std::isfinite(s))) return false;
    space = {o.world.x, o.world.y, s};
    inner = {0, 0, o.world.w / s, o.world.h / s};
    return true;
}

void layoutObject(Object& o, const Rect& self, const Space& space);

// Walks a grid's shown children row by row, calling `at` with each one's top-left corner
// (relative to the grid's), and returns the height of the rows.
template <class At>
float gridWalk(const Object& o, At&& at) {
    const GridLayout& g = *o.grid;
    const float rowStep = g.cell.y + g.spacing.y;
    float y = 0;
    int col = 0;
    bool any = false;
    for (auto& c : o.children) {
        if (!c->activeSelf()) continue;
        if (any &&
            (c->gridBreak > 0 || (c->gridColumn >= 0 && col > c->gridColumn) || col >= g.columns)) {
            y += rowStep;
            col = 0;
        }
        if (c->gridBreak > 0) y += c->gridBreak;
        if (c->gridColumn >= 0) col = std::min(c->gridColumn, g.columns - 1);
        at(*c, static_cast<float>(col) * (g.cell.x + g.spacing.x), y);
        ++col;
        any = true;
    }
    return any ? y + g.cell.y : 0;
}

// Size-to-content: the height that holds a grid's shown rows.
float fittedHeight(const Object& c) {
    return gridWalk(c, [](Object&, float, float) {});
}

void layoutInside(Object& o, const Rect& self, const Space& space) {
    if (o.grid && o.grid->enabled) {
        const Vec2 cell = o.grid->cell;
        gridWalk(o, [&](Object& c, float x, float y) {
            layoutObject(c, {self.x + x, self.y + y, cell.x, cell.y}, space);
        });
        return;
    }
    std::vector<Rect> rects;
    rects.reserve(o.children.size());
    float bottom = self.y;
    for (auto& c : o.children) {
        rects.push_back(place(*c, self));
        // A fitting grid grows down from its top edge, so a page starts at its first row.
        if (c->grid && c->grid->enabled && c->grid->fitHeight) rects.back().h = fittedHeight(*c);
        if (c->activeSelf()) bottom = std::max(bottom, rects.back().y + rects.back().h);
    }
    float shift = 0;
    if (o.scroll) {
        ScrollView& sv = *o.scroll;
        // The content scrolls from its top (offset 0) until its bottom meets the view's.
        sv.maxOffset = std::max(0.0f, bottom - (self.y + self.h));
        if (sv.enabled) sv.offset = std::clamp(sv.offset, 0.0f, sv.maxOffset);
        shift = sv.offset;
    }
    for (std::size_t i = 0; i < o.children.size(); ++i) {
        rects[i].y -= shift;
        layoutObject(*o.children[i], rects[i], space);
    }
}

void layoutObject(Object& o, const Rect& self, const Space& outer) {
    Space space = outer;
    const float k = std::min(o.scale.x, o.scale.y);
    if (k != 1) {
        // About the object's centre: a point p of the outer space lands at c + (p - c) * k.
        float cx = outer.x + (self.x + self.w / 2) * outer.scale;
        float cy = outer.y + (self.y + self.h / 2) * outer.scale;
        float kk = std::max(0.0f, k);
        space = {cx + (outer.x - cx) * kk, cy + (outer.y - cy) * kk, outer.scale * kk};
    }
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
