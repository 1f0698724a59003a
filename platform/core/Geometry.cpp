#include <algorithm>

#include "platform/Screen.h"

namespace kv {

namespace {

// Rectangles here are in layout units with y down; the anchored position's y points up.
Rect place(const Object& o, const Rect& parent) {
    float ax0 = parent.x + o.anchor[0] * parent.w, ax1 = parent.x + o.anchor[2] * parent.w;
    float ay0 = parent.y + o.anchor[1] * parent.h, ay1 = parent.y + o.anchor[3] * parent.h;
    float w = (ax1 - ax0) + o.size.x, h = (ay1 - ay0) + o.size.y;
    float cx = (ax0 + ax1) / 2 + o.position.x, cy = (ay0 + ay1) / 2 - o.position.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

void layoutChildren(Object& o, const Rect& self, float scale) {
    o.world = {self.x * scale, self.y * scale, self.w * scale, self.h * scale};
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
            layoutChildren(*c, r, scale);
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
        layoutChildren(*c, r, scale);
    }
}

}  // namespace

void layoutScreen(Screen& screen, float w, float h) {
    if (!screen.root || w <= 0 || h <= 0) return;
    Vec2 ref{w, h};
    if (screen.root->scaler) ref = screen.root->scaler->reference;
    // Expand: the whole reference area stays visible whatever the screen's shape.
    float scale = std::min(w / ref.x, h / ref.y);
    screen.scale = scale;
    layoutChildren(*screen.root, {0, 0, w / scale, h / scale}, scale);
}

}  // namespace kv
