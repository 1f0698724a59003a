/*
 * Works on a screen's object tree: it copies subtrees, looks objects up, finds what a tap hits and
 * brings scripts to life. An object that is shown, or made from a template, on a live screen
 * reaches activated(), which starts its scripts and enlists those that want updates;
 * updateScripts() then runs that list. Objects reach the shared state through their screen
 * pointer, so adding a child must hand that pointer to the whole subtree. Tap lookups read the
 * rectangles of the last layout pass.
 */
#include "ui/Screen.h"

namespace kv {

Object* Controller::boundObject(std::string_view field) const {
    auto it = bound_.find(field);
    return it == bound_.end() ? nullptr : it->second;
}

// Compares addresses, not names. An object bound under several names gives the first in the map's
// sorted order; an unbound one gives an empty string.
std::string Controller::fieldNameOf(const Object& o) const {
    for (const auto& [name, obj] : bound_)
        if (obj == &o) return name;
    return "";
}

Object* Controller::bindField(Binder& layout, const std::string& name) {
    Object* o = layout.object(name);
    bound_[name] = o;
    return o;
}

// The count of 0 accepts however many keys the layout binds. Entries are told apart by the key
// object's own name, so of two keys with the same name the later one keeps the entry.
std::vector<Object*> Controller::bindKeys(Binder& layout, const std::string& name) {
    std::vector<Object*> keys = layout.objects(name, 0);
    for (Object* k : keys)
        bound_[name + "[" + k->name + "]"] = k;
    return keys;
}

// With name "panel1" and two objects, the table gets "panel1[0]" and "panel1[1]".
std::vector<Object*> Controller::bindFields(Binder& layout, const std::string& name,
                                            std::size_t count) {
    std::vector<Object*> all = layout.objects(name, count);
    for (std::size_t i = 0; i < all.size(); ++i)
        bound_[name + "[" + std::to_string(i) + "]"] = all[i];
    return all;
}

void Object::changed() {
    if (screen) screen->dirty = true;
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent)
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    // A tree not yet attached to a screen only records the flag.
    if (!screen) return;
    changed();
    // Under a hidden parent nothing starts here; showing that parent later walks down to this
    // object. Hiding calls no script.
    if (on && screen->live && activeInHierarchy()) screen->activated(*this);
}

Object* Object::child(std::string_view childName) const {
    for (auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

// Depth first: the object's own text wins, then the first child whose subtree holds one.
Text* Object::firstText() {
    if (text) return &*text;
    for (auto& c : children)
        if (Text* t = c->firstText()) return t;
    return nullptr;
}

void Object::fire(std::string_view trigger) {
    if (!screen) return;
    screen->fired.push_back({this, std::string(trigger)});
    if (animator) {
        auto it = animator->animations.find(std::string(trigger));
        // A trigger without an animation leaves the current one playing, but it is still recorded
        // in `fired`.
        if (it != animator->animations.end()) {
            animator->playing = it->second;
            animator->startedAt = screen->time;
        }
    }
    changed();
}

namespace {
// Sets the screen on the whole subtree and repairs the parent links below `o`; the parent of `o`
// itself is the caller's to set.
void adopt(Object& o, Screen* s) {
    o.screen = s;
    for (auto& c : o.children) {
        c->parent = &o;
        adopt(*c, s);
    }
}
}  // namespace

// Takes ownership and returns a plain pointer to the child. No script is started here;
// instantiate() does that as a separate step.
Object* Object::addChild(std::unique_ptr<Object> c) {
    c->parent = this;
    adopt(*c, screen);
    children.push_back(std::move(c));
    changed();
    return children.back().get();
}

// The copy is detached: no parent, no screen, default layout results. Only the script names are
// copied, not the scripts, so instantiate() has to make new ones.
std::unique_ptr<Object> Object::clone() const {
    auto o = std::make_unique<Object>();
    o->name = name;
    o->tag = tag;
    o->anchor = anchor;
    o->position = position;
    o->size = size;
    o->scale = scale;
    o->keepInside = keepInside;
    o->maxAspect = maxAspect;
    o->wide = wide;
    o->gridColumn = gridColumn;
    o->gridBreak = gridBreak;
    // Assigns the whole component base at once, so a new member of Components is copied without a
    // change here. A new field of Object itself needs its own line.
    static_cast<Components&>(*o) = *this;
    o->scriptNames = scriptNames;
    o->active_ = active_;
    for (auto& c : children) {
        auto cc = c->clone();
        cc->parent = o.get();
        o->children.push_back(std::move(cc));
    }
    return o;
}

namespace {
void walk(Object& o, const std::function<void(Object&)>& fn) {
    fn(o);
    for (auto& c : o.children)
        walk(*c, fn);
}
}  // namespace

void Screen::forEach(const std::function<void(Object&)>& fn) const {
    if (root) walk(*root, fn);
}

Object* Screen::findWithTag(std::string_view t) const {
    // forEach() cannot stop early, so the `!found` test is what keeps the first match.
    Object* found = nullptr;
    forEach([&](Object& o) {
        if (!found && o.tag == t && o.activeInHierarchy()) found = &o;
    });
    return found;
}

Object* Screen::findByName(std::string_view n) const {
    Object* found = nullptr;
    forEach([&](Object& o) {
        if (!found && o.name == n) found = &o;
    });
    return found;
}

Object* Screen::shownButton(std::string_view n) const {
    Object* found = nullptr;
    forEach([&](Object& o) {
        if (!found && o.name == n && o.button && o.activeInHierarchy()) found = &o;
    });
    return found;
}

namespace {
// The topmost shown object under (x, y) that takes taps, in draw order; what a scroll view
// has scrolled out of its rectangle is not there to tap, as it is not drawn.
void hitTest(Object& o, float x, float y, Object*& hit) {
    // Returning here drops the whole subtree, so children of a hidden or zero-scaled object cannot
    // be hit either.
    if (!o.activeSelf() || o.scale.x <= 0 || o.scale.y <= 0) return;
    bool takesTaps = o.button || (o.image && o.image->raycast);
    // Later visits overwrite earlier ones, so the object drawn last, on top, wins.
    if (takesTaps && o.world.contains(x, y)) hit = &o;
    if (o.scroll && !o.world.contains(x, y)) return;
    for (auto& c : o.children)
        hitTest(*c, x, y, hit);
}
}  // namespace

Object* Screen::tapTargetAt(float x, float y) const {
    Object* hit = nullptr;
    if (root) hitTest(*root, x, y, hit);
    return hit;
}

// Climbs from the object hit, so a tap on a label's image inside a button finds the button. A
// backdrop with no button above it gives null, even if a button lies beneath it.
Object* Screen::buttonAt(float x, float y) const {
    Object* hit = tapTargetAt(x, y);
    while (hit && !hit->button)
        hit = hit->parent;
    return hit;
}

void Screen::activated(Object& o) {
    if (!o.activeSelf()) return;
    for (auto& s : o.scripts) {
        if (!s->started) {
            // Set before Start() runs, so a nested activation does not start the script twice.
            s->started = true;
            s->Start();
            // Read after Start(), which may therefore set it. Being inside the first-start branch,
            // it enlists a script once.
            if (s->wantsUpdate) updating_.push_back(s.get());
        }
        s->OnEnable();
    }
    // By index: a script may add children (a grid making its cells) while this runs.
    for (std::size_t i = 0; i < o.children.size(); ++i)
        activated(*o.children[i]);
}

void Screen::updateScripts() {
    // By index: a script's update may start another script.
    for (std::size_t i = 0; i < updating_.size(); ++i) {
        Behaviour* s = updating_[i];
        // A hidden script stays in the list and is merely skipped, so it resumes when shown again.
        if (s->object && s->object->activeInHierarchy()) s->Update();
    }
}

// Scripts are made while the copy is still detached, so an unknown kind discards the copy and
// leaves the parent untouched.
Object* Screen::instantiate(std::string_view name, Object& parent) {
    auto it = templates.find(std::string(name));
    if (it == templates.end() || !makeScript) return nullptr;
    std::unique_ptr<Object> copy = it->second->clone();
    bool made = true;
    std::function<void(Object&)> make = [&](Object& o) {
        for (const auto& kind : o.scriptNames) {
            auto s = makeScript(kind);
            if (!s) {
                made = false;
                return;
            }
            // Set before the script can start, since its Start() may need its object.
            s->object = &o;
            o.scripts.push_back(std::move(s));
        }
        for (auto& c : o.children)
            make(*c);
    };
    make(*copy);
    if (!made) return nullptr;
    Object* added = parent.addChild(std::move(copy));
    // Before the screen is live the copy is only added, with its scripts unstarted.
    if (live && added->activeInHierarchy()) activated(*added);
    return added;
}

}  // namespace kv
