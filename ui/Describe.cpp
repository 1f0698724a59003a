#include "ui/Describe.h"

#include <algorithm>
#include <charconv>

namespace kv {

const char* roleName(Described::Role r) {
    switch (r) {
        case Described::Role::Button:
            return "button";
        case Described::Role::Switch:
            return "switch";
        case Described::Role::Cell:
            return "cell";
        case Described::Role::Dialog:
            return "dialog";
        case Described::Role::Text:
            return "text";
        case Described::Role::Status:
            return "status";
        case Described::Role::Grid:
            return "grid";
        case Described::Role::Row:
            return "row";
    }
    return "text";
}

namespace {

void number(std::string& out, float v) {
    char buf[24];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<long>(v < 0 ? v - 0.5f : v + 0.5f));
    out.append(buf, r.ptr);
}

// Tabs and line breaks would split the line.
void plain(std::string& out, const std::string& s) {
    for (char c : s)
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

bool inside(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

bool visible(const Object& o) {
    for (const Object* p = &o; p; p = p->parent)
        if (!p->activeSelf() || p->scale.x <= 0 || p->scale.y <= 0) return false;
    return o.world.w >= 1 && o.world.h >= 1;
}

// The first shown text on the button or under it that is not an icon's glyph.
std::string labelOf(const Object& o) {
    if (!o.activeSelf()) return "";
    if (o.text && o.text->font != "icons" && !o.text->value.empty()) {
        std::string s;
        for (char c : o.text->value)
            s += c == '\n' ? ' ' : c;
        return s;
    }
    for (const auto& c : o.children)
        if (std::string s = labelOf(*c); !s.empty()) return s;
    return "";
}

// What takes taps, in draw order, with the part of the screen where it can be hit (a scroll
// view's children only within it): Screen::buttonAt for many points at the cost of one walk.
struct Taker {
    const Object* object;
    Rect clip;
};

void takers(const Object& o, const Rect& clip, std::vector<Taker>& out) {
    if (!o.activeSelf() || o.scale.x <= 0 || o.scale.y <= 0) return;
    if (o.button || (o.image && o.image->raycast)) out.push_back({&o, clip});
    Rect inner = clip;
    if (o.scroll) {
        const float x0 = std::max(clip.x, o.world.x), y0 = std::max(clip.y, o.world.y);
        const float x1 = std::min(clip.x + clip.w, o.world.x + o.world.w);
        const float y1 = std::min(clip.y + clip.h, o.world.y + o.world.h);
        inner = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    for (const auto& c : o.children)
        takers(*c, inner, out);
}

const Object* buttonAt(const std::vector<Taker>& all, float x, float y) {
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->object->world.contains(x, y) && it->clip.contains(x, y)) {
            const Object* hit = it->object;
            while (hit && !hit->button)
                hit = hit->parent;
            return hit;
        }
    return nullptr;
}

bool reachable(const std::vector<Taker>& all, const Object& o) {
    return buttonAt(all, o.world.x + o.world.w / 2, o.world.y + o.world.h / 2) == &o;
}

}  // namespace

std::string Description::lines() const {
    std::string out;
    for (const Described& d : items) {
        out += roleName(d.role);
        out += '\t';
        plain(out, d.name);
        out += '\t';
        plain(out, d.state);
        out += '\t';
        std::string flags;
        if (d.pressed) flags += "pressed";
        if (d.disabled) flags += flags.empty() ? "disabled" : ",disabled";
        out += flags.empty() ? "-" : flags;
        out += '\t';
        number(out, d.rect.x);
        out += ',';
        number(out, d.rect.y);
        out += ',';
        number(out, d.rect.w);
        out += ',';
        number(out, d.rect.h);
        out += '\t';
        number(out, static_cast<float>(d.group));
        out += ':';
        number(out, static_cast<float>(d.row));
        out += ':';
        number(out, static_cast<float>(d.column));
        out += '\n';
    }
    return out;
}

Description describeScreen(const Screen& screen) {
    Description out;
    if (!screen.root) return out;
    std::vector<Taker> all;
    takers(*screen.root, {-1e9f, -1e9f, 2e9f, 2e9f}, all);
    // The panel on top is the one whose way out is drawn last.
    const Object* panel = nullptr;
    screen.forEach([&](Object& o) {
        if ((o.name == "Close" || o.name == "OK") && o.button && visible(o) && reachable(all, o))
            panel = o.parent;
    });
    if (panel) {
        Described d;
        d.role = Described::Role::Dialog;
        d.rect = panel->world;
        out.items.push_back(d);
    }
    screen.forEach([&](Object& o) {
        if (!visible(o)) return;
        if (o.button) {
            if (!reachable(all, o)) return;
            Described d;
            d.name = labelOf(o);
            d.disabled = !o.button->interactable;
            d.rect = o.world;
            d.object = &o;
            out.items.push_back(std::move(d));
            return;
        }
        // A panel's texts are read with it; a button's own text is its name.
        if (panel && o.text && !o.text->value.empty() && o.text->font != "icons" &&
            inside(&o, panel)) {
            for (const Object* p = o.parent; p && p != panel; p = p->parent)
                if (p->button) return;
            Described d;
            d.role = Described::Role::Text;
            for (char c : o.text->value)
                d.name += c == '\n' ? ' ' : c;
            d.rect = o.world;
            if (out.items[0].name.empty())
                out.items[0].name = d.name;  // the first text is its title
            else
                out.items.push_back(std::move(d));
        }
    });
    if (screen.controller) screen.controller->describe(out);
    return out;
}

}  // namespace kv
