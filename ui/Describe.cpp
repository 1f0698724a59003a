#include "ui/Describe.h"

#include <algorithm>
#include <array>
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
    const std::size_t from = out.size();
    out += s;
    for (std::size_t i = from; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r') out[i] = ' ';
}

bool inside(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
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
// view's children only within it).
struct Taker {
    const Object* object;
    Rect clip;
};

// What one walk of the shown objects finds: the takers, and the buttons and texts that may be
// described, in draw order, each text with the nearest button it lies on (if any).
struct Found {
    std::vector<Taker> takers;
    struct Item {
        const Object* object;
        const Object* onButton;
    };
    std::vector<Item> items;
};

// Hidden or vanished objects hide everything under them, so the walk stops there: a closed
// calendar's thousands of objects cost nothing.
void walk(const Object& o, const Rect& clip, const Object* onButton, Found& out) {
    if (!o.activeSelf() || o.scale.x <= 0 || o.scale.y <= 0) return;
    if (o.button || (o.image && o.image->raycast)) out.takers.push_back({&o, clip});
    const bool sized = o.world.w >= 1 && o.world.h >= 1;
    if (sized && (o.button || (o.text && !o.text->value.empty() && o.text->font != "icons")))
        out.items.push_back({&o, onButton});
    Rect inner = clip;
    if (o.scroll) {
        const float x0 = std::max(clip.x, o.world.x), y0 = std::max(clip.y, o.world.y);
        const float x1 = std::min(clip.x + clip.w, o.world.x + o.world.w);
        const float y1 = std::min(clip.y + clip.h, o.world.y + o.world.h);
        inner = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    for (const auto& c : o.children)
        walk(*c, inner, o.button ? &o : onButton, out);
}

// Screen::buttonAt for many points at the cost of one walk: the takers sorted into a coarse
// grid of the screen, so that a point is tried only against those whose rectangle meets its
// cell, topmost first.
class HitGrid {
  public:
    explicit HitGrid(const std::vector<Taker>& takers) : takers_(takers) {
        if (takers.empty()) return;
        x0_ = y0_ = 1e30f;
        float x1 = -1e30f, y1 = -1e30f;
        for (const Taker& t : takers) {
            const Rect r = area(t);
            x0_ = std::min(x0_, r.x);
            y0_ = std::min(y0_, r.y);
            x1 = std::max(x1, r.x + r.w);
            y1 = std::max(y1, r.y + r.h);
        }
        cw_ = std::max((x1 - x0_) / kCells, 1.f);
        ch_ = std::max((y1 - y0_) / kCells, 1.f);
        // Two passes, counting and then filling, so that the cells share one allocation.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < takers.size(); ++i) {
                const Rect r = area(takers[i]);
                const int cx0 = cell(r.x, x0_, cw_), cx1 = cell(r.x + r.w, x0_, cw_);
                const int cy0 = cell(r.y, y0_, ch_), cy1 = cell(r.y + r.h, y0_, ch_);
                for (int cy = cy0; cy <= cy1; ++cy)
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        const auto c = static_cast<std::size_t>(cy * kCells + cx);
                        if (pass == 0)
                            ++starts_[c + 1];
                        else
                            in_[fill_[c]++] = static_cast<std::uint32_t>(i);
                    }
            }
            if (pass == 0) {
                for (std::size_t c = 0; c < kCells * kCells; ++c)
                    starts_[c + 1] += starts_[c];
                in_.resize(starts_.back());
                std::copy(starts_.begin(), starts_.end() - 1, fill_.begin());
            }
        }
    }

    const Object* buttonAt(float x, float y) const {
        if (takers_.empty()) return nullptr;
        const auto c = static_cast<std::size_t>(cell(y, y0_, ch_) * kCells + cell(x, x0_, cw_));
        for (std::uint32_t k = starts_[c + 1]; k > starts_[c]; --k) {
            const Taker& t = takers_[in_[k - 1]];
            if (t.object->world.contains(x, y) && t.clip.contains(x, y)) {
                const Object* hit = t.object;
                while (hit && !hit->button)
                    hit = hit->parent;
                return hit;
            }
        }
        return nullptr;
    }

    bool reachable(const Object& o) const {
        return buttonAt(o.world.x + o.world.w / 2, o.world.y + o.world.h / 2) == &o;
    }

  private:
    static constexpr int kCells = 16;
    // Where a taker can be hit; a point outside every area falls in an edge cell, where the
    // exact test refuses it.
    static Rect area(const Taker& t) {
        const Rect& w = t.object->world;
        const float x0 = std::max(w.x, t.clip.x), y0 = std::max(w.y, t.clip.y);
        const float x1 = std::min(w.x + w.w, t.clip.x + t.clip.w);
        const float y1 = std::min(w.y + w.h, t.clip.y + t.clip.h);
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    static int cell(float v, float from, float size) {
        const float c = (v - from) / size;
        if (!(c > 0)) return 0;  // NaN too
        return c >= kCells - 1 ? kCells - 1 : static_cast<int>(c);
    }
    const std::vector<Taker>& takers_;
    float x0_ = 0, y0_ = 0, cw_ = 1, ch_ = 1;
    // The takers of cell c, in draw order: in_[starts_[c]] up to in_[starts_[c + 1]].
    std::array<std::uint32_t, kCells * kCells + 1> starts_{};
    std::array<std::uint32_t, kCells * kCells> fill_{};
    std::vector<std::uint32_t> in_;
};

}  // namespace

void appendLine(const Described& d, std::string& out) {
    out += roleName(d.role);
    out += '\t';
    plain(out, d.name);
    out += '\t';
    plain(out, d.state);
    out += '\t';
    if (d.pressed) out += "pressed";
    if (d.disabled) out += d.pressed ? ",disabled" : "disabled";
    if (!d.pressed && !d.disabled) out += '-';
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

std::string Description::lines() const {
    std::string out;
    for (const Described& d : items)
        appendLine(d, out);
    return out;
}

Description describeScreen(const Screen& screen) {
    Description out;
    if (!screen.root) return out;
    Found found;
    walk(*screen.root, {-1e9f, -1e9f, 2e9f, 2e9f}, nullptr, found);
    const HitGrid grid(found.takers);
    // Each button's reach is tried once: it decides the panel and the buttons alike.
    std::vector<char> reached(found.items.size(), 0);
    // The panel on top is the one whose way out is drawn last.
    const Object* panel = nullptr;
    for (std::size_t i = 0; i < found.items.size(); ++i) {
        const Object& o = *found.items[i].object;
        if (!o.button || !grid.reachable(o)) continue;
        reached[i] = 1;
        if (o.name == "Close" || o.name == "OK") panel = o.parent;
    }
    if (panel) {
        Described d;
        d.role = Described::Role::Dialog;
        d.rect = panel->world;
        out.items.push_back(d);
    }
    for (std::size_t i = 0; i < found.items.size(); ++i) {
        const Object& o = *found.items[i].object;
        if (o.button) {
            if (!reached[i]) continue;
            Described d;
            d.name = labelOf(o);
            d.disabled = !o.button->interactable;
            d.rect = o.world;
            d.object = const_cast<Object*>(&o);
            out.items.push_back(std::move(d));
            continue;
        }
        // A panel's texts are read with it; a button's own text is its name.
        if (!panel || !inside(&o, panel)) continue;
        const Object* on = found.items[i].onButton;
        if (on && on != panel && inside(on, panel)) continue;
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
    if (screen.controller) screen.controller->describe(out);
    return out;
}

}  // namespace kv
