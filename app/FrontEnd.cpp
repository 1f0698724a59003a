/*
 * Turns keys, pointers, back presses and time into taps and frames of the game, and paints the
 * game, its banner, the overlays and the focus ring in that order. A shown overlay on top gets
 * input first; otherwise input reaches the game mostly as a tap at pixel coordinates, so the
 * objects must be laid out before a hit test. The game's layout is cached behind laidOut_, which
 * code that may move objects has to reset. The banner's strip changes owner within a draw: lend()
 * puts it in the game's tree before layout, and paintIcon() takes it back after the paint.
 * Keyboard focus is kept as an address or a cell's position and looked up again in a description.
 */
#include "app/FrontEnd.h"

#include <cmath>
#include <utility>

#include "state/Keys.h"
#include "ui/Layout.h"

namespace kv {

namespace {

// A tap may wander this many points and still be a tap.
constexpr float kSlop = 10;

void centreOf(const Object& o, float& x, float& y) {
    x = o.world.x + o.world.w / 2;
    y = o.world.y + o.world.h / 2;
}

// Takes the loaded tree over and points each object back at its new screen. FrontEnd::press()
// compares that pointer to tell an overlay's button from the game's, so the Screen must stay at
// this address afterwards.
void adopt(LoadedLayout& l, Screen& s) {
    s.root = std::move(l.root);
    s.forEach([&s](Object& o) { o.screen = &s; });
}

// Objects tagged with a language show in that language only.
void showLanguage(Screen& s, bool czech) {
    s.forEach([&](Object& o) {
        if (o.tag == "cz" || o.tag == "en") {
            const bool on = (o.tag == "cz") == czech;
            if (o.activeSelf() != on) o.setActive(on);
        }
    });
}

}  // namespace

LayoutOverlay::LayoutOverlay(const std::string& layoutFile) {
    LoadedLayout l = loadLayout(layoutFile, nullptr);
    l.binder->finish();
    adopt(l, screen_);
}

void LayoutOverlay::layout(int w, int h) {
    showLanguage(screen_, czech && czech());
    layoutScreen(screen_, static_cast<float>(w), static_cast<float>(h));
}

// False when the name is unknown or its function is empty. The screen is marked dirty after the
// operation, so the next draw() sees a change even if the operation only altered state that
// layout() reads.
bool LayoutOverlay::run(std::string_view operation) {
    auto it = operations.find(operation);
    if (it == operations.end() || !it->second) return false;
    it->second();
    screen_.dirty = true;
    return true;
}

// Hit-tests the positions of the last layout(), so callers lay the overlay out first. A tap on a
// disabled button, or beside the buttons, does nothing.
void LayoutOverlay::tap(float x, float y) {
    if (Object* b = screen_.buttonAt(x, y); b && b->button->interactable) run(b->button->onClick);
}

BannerStrip::BannerStrip(const std::string& layoutFile) {
    LoadedLayout l = loadLayout(layoutFile, nullptr);
    Object* strip = l.binder->object("strip");
    icon_ = l.binder->object("icon");
    // Unlike the strip, this object stays in screen_: paintIcon() lays it out and paints it on its
    // own, over the finished game.
    dim_ = l.binder->object("dim");
    l.binder->finish();
    adopt(l, screen_);
    // The strip lives apart from the rest, ready to be lent.
    if (strip->parent)
        for (auto it = strip->parent->children.begin(); it != strip->parent->children.end(); ++it)
            if (it->get() == strip) {
                // Moving the pointer out leaves an empty slot in the list, so the slot is erased
                // at once. The loop must end here, since the erase invalidates its iterator.
                strip_ = std::move(*it);
                strip->parent->children.erase(it);
                break;
            }
    if (!strip_) throw LayoutError("layout " + layoutFile + ": the strip must lie under the root");
    strip_->parent = nullptr;
}

// Null without a picture, and also while the strip is already lent, as strip_ is empty then. Among
// several active rooms the first one visited wins.
Object* BannerStrip::room(const Screen& game) const {
    if (!picture || !picture() || !strip_) return nullptr;
    Object* room = nullptr;
    game.forEach([&](Object& o) {
        for (const auto& n : o.scriptNames)
            if (!room && n == "Banner" && o.activeInHierarchy()) room = &o;
    });
    return room;
}

void BannerStrip::lend(Object& room) {
    if (!strip_) return;
    const bool cz = czech && czech();
    // Walks the strip by hand, because it hangs outside screen_'s tree and showLanguage() would
    // not reach it. The lambda calls itself through the std::function it captures by reference.
    std::function<void(Object&)> language = [&](Object& o) {
        if (o.tag == "cz" || o.tag == "en") o.setActive((o.tag == "cz") == cz);
        for (auto& c : o.children)
            language(*c);
    };
    language(*strip_);
    // Ownership passes to the room; lent_ keeps the bare address so that takeBack() can find the
    // strip among the room's children. Each lend() needs a takeBack() before the strip can be lent
    // again.
    lent_ = room.addChild(std::move(strip_));
}

void BannerStrip::takeBack() {
    if (!lent_) return;
    auto& kids = lent_->parent->children;
    for (auto it = kids.begin(); it != kids.end(); ++it)
        if (it->get() == lent_) {
            strip_ = std::move(*it);
            kids.erase(it);
            break;
        }
    strip_->parent = nullptr;
    lent_ = nullptr;
}

// Needs the world rectangles of the layout made while the strip was lent. Whether or not a picture
// is painted, it ends by taking the strip back, so draw() has to call it after every lend().
void BannerStrip::paintIcon(Painter& painter, const Screen& game, int w, int h) {
    const Picture* p = picture ? picture() : nullptr;
    if (p && lent_ && lent_->world.h >= 1) {
        const Rect i = icon_->world;
        // Edges are truncated, not the size: x 10.6 with width 20.6 covers pixels 10 to 31.
        painter.paintPicture(p->rgba, p->width, p->height,
                             {static_cast<int>(i.x), static_cast<int>(i.y),
                              static_cast<int>(i.x + i.w), static_cast<int>(i.y + i.h)});
        // The picture is drawn over everything: under a panel the backdrop's dimming goes
        // over it again.
        const Object* backdrop = nullptr;
        game.forEach([&](Object& o) {
            if (o.name == "Backdrop" && o.image && o.activeInHierarchy()) backdrop = &o;
        });
        if (backdrop && dim_->image) {
            dim_->image->color = backdrop->image->color;
            dim_->anchor = {0, 0, 0, 0};
            // The position is the icon's centre with y negated, since pixels count downwards and
            // the layout upwards. An icon at x 100, y 20, 40 wide and 30 high gives position (120,
            // -35) and size 40 x 30.
            dim_->position = {i.x + i.w / 2, -(i.y + i.h / 2)};
            dim_->size = {i.w, i.h};
            dim_->setActive(true);
            layoutScreen(screen_, static_cast<float>(w), static_cast<float>(h));
            painter.paintOver(screen_);
        }
    }
    takeBack();
    screen_.dirty = false;
}

FrontEnd::FrontEnd(App::Services services, std::string layoutDir, std::function<void(bool)> setBack)
    : device_(services.device),
      store_(services.store),
      app_(services, std::move(layoutDir)),
      setBack_(std::move(setBack)) {}

Overlay* FrontEnd::topOverlay() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->shown()) return *it;
    return nullptr;
}

Object* FrontEnd::closeButton() const {
    Screen* s = const_cast<App&>(app_).screen();
    if (!s) return nullptr;
    // Each panel's own way out is named Close (a notice's is OK); the last in draw order is
    // the one on top.
    Object* found = nullptr;
    s->forEach([&](Object& o) {
        if ((o.name == "Close" || o.name == "OK") && o.button && o.button->interactable &&
            o.activeInHierarchy())
            found = &o;
    });
    return found;
}

// Reuses the last layout while laidOut_ holds and the device's size is the same. Taps, frames that
// dirty or change the screen, a lent banner and resized() clear the flag; new code that moves game
// objects must do so too, or taps hit old positions.
void FrontEnd::layoutGame() {
    if (laidOut_ && laidW_ == width() && laidH_ == height()) return;
    app_.layout();
    laidOut_ = true;
    laidW_ = width();
    laidH_ = height();
}

Description FrontEnd::describe() {
    Screen* s = app_.screen();
    if (!s) return {};
    layoutGame();
    Description game = describeScreen(*s);
    // The overlay's items replace the game's rather than join them, so keyboard focus cannot reach
    // a button underneath. Only the language and title still come from the game.
    if (Overlay* o = topOverlay()) {
        o->layout(width(), height());
        Description top = describeScreen(o->screen());
        top.language = game.language;
        top.title = game.title;
        return top;
    }
    return game;
}

namespace {

bool tabStop(const Described& d) {
    // The board takes one stop, at its first cell; arrows go on from there.
    return d.object || (d.role == Described::Role::Cell && d.row == 0 && d.column == 0);
}

// Objects match by address alone, so they keep the focus when they move. A cell has no object and
// matches by its top left corner, so a cell that moves loses it.
bool sameItem(const Described& d, std::uintptr_t object, const Rect& rect) {
    if (object) return reinterpret_cast<std::uintptr_t>(d.object) == object;
    return d.role == Described::Role::Cell && d.rect.x == rect.x && d.rect.y == rect.y;
}

}  // namespace

// The result points into shownNow_ and holds only until the next call. This is more than a lookup:
// it may move the focus into a panel or back out of it.
const Described* FrontEnd::focused() {
    if (!focusShown_) return nullptr;
    shownNow_ = describe();
    for (const Described& d : shownNow_.items)
        if (sameItem(d, focus_, focusRect_)) return &d;
    const auto& items = shownNow_.items;
    if (!items.empty() && items[0].role == Described::Role::Dialog) {
        // A panel opened: the focus goes into it, and comes back where it was when it closes.
        for (const Described& d : items)
            if (d.object && !d.disabled) {
                returnTo_.push_back({focus_, focusRect_});
                focus_ = reinterpret_cast<std::uintptr_t>(d.object);
                focusRect_ = d.rect;
                return &d;
            }
        // With nothing enabled in the panel, the old focus is kept unsaved and can still match
        // once the panel closes.
        return nullptr;
    }
    // Entries that are no longer shown are dropped on the way. With A focused in the game and X in
    // a first panel, a second panel leaves A, X on the stack; if both close together, X is not
    // found and A gets the focus.
    while (!returnTo_.empty()) {
        const auto [object, rect] = returnTo_.back();
        returnTo_.pop_back();
        for (const Described& d : items)
            if (sameItem(d, object, rect)) {
                focus_ = object;
                focusRect_ = rect;
                return &d;
            }
    }
    return nullptr;
}

int FrontEnd::focusIndex(const Description& shown) const {
    if (!focusShown_) return -1;
    for (std::size_t i = 0; i < shown.items.size(); ++i)
        if (sameItem(shown.items[i], focus_, focusRect_)) return static_cast<int>(i);
    return -1;
}

void FrontEnd::focusOn(std::size_t item) {
    const Description d = describe();
    if (item >= d.items.size()) return;
    focus_ = reinterpret_cast<std::uintptr_t>(d.items[item].object);
    focusRect_ = d.items[item].rect;
    focusShown_ = true;
}

bool FrontEnd::focusKey(const std::string& name) {
    const Description d = describe();
    int at = -1;
    // Does not ask focusShown_: after typing or a click has hidden the ring, Tab goes on from
    // where it last was.
    if (focus_ || focusRect_.w > 0)
        for (std::size_t i = 0; i < d.items.size(); ++i)
            if (sameItem(d.items[i], focus_, focusRect_)) at = static_cast<int>(i);
    auto take = [&](std::size_t i) {
        focus_ = reinterpret_cast<std::uintptr_t>(d.items[i].object);
        focusRect_ = d.items[i].rect;
        focusShown_ = true;
        return true;
    };
    const int n = static_cast<int>(d.items.size());
    if (name == "Tab" || name == "ShiftTab") {
        const int step = name == "Tab" ? 1 : -1;
        // Without a focus the start lies just outside the list. With n = 5, Tab goes from -1 to 0,
        // and ShiftTab from 5 to (5 - 1 + 5) % 5 = 4. With no items the loop never runs, so there
        // is no division by zero.
        int i = at < 0 ? (step > 0 ? -1 : n) : at;
        for (int k = 0; k < n; ++k) {
            i = (i + step + n) % n;
            if (tabStop(d.items[static_cast<std::size_t>(i)]))
                return take(static_cast<std::size_t>(i));
        }
        return false;
    }
    if (name == "Space" || name == "Enter") {
        if (at < 0) return false;
        Object* o = d.items[static_cast<std::size_t>(at)].object;
        // On a cell or a disabled item Space still counts as handled, while Enter is reported as
        // unhandled.
        if (!o || d.items[static_cast<std::size_t>(at)].disabled) return name == "Space";
        press(*o);
        return true;
    }
    const bool h = name == "Left" || name == "Right", v = name == "Up" || name == "Down";
    if (!h && !v) return false;
    if (at < 0) return false;
    const Described& from = d.items[static_cast<std::size_t>(at)];
    // Group 0 means the item belongs to no group, so arrows do not move from it.
    if (from.group == 0) return false;
    // The nearest item of the group that way: along the row for Left and Right, the nearest
    // column of the next row for Up and Down.
    const float fx = from.rect.x + from.rect.w / 2, fy = from.rect.y + from.rect.h / 2;
    const float sign = name == "Right" || name == "Down" ? 1.f : -1.f;
    int best = -1;
    float bestCost = 0;
    for (int i = 0; i < n; ++i) {
        const Described& c = d.items[static_cast<std::size_t>(i)];
        if (i == at || c.group != from.group) continue;
        const float cx = c.rect.x + c.rect.w / 2, cy = c.rect.y + c.rect.h / 2;
        // The distance between centres in the direction of the arrow, positive when the item lies
        // that way; `across` is the sideways offset.
        const float along = (h ? cx - fx : cy - fy) * sign;
        const float across = std::fabs(h ? cy - fy : cx - fx);
        const float band = (h ? from.rect.h : from.rect.w) / 2;
        // The half pixel drops items level with the focused one. For Left and Right an item must
        // also be on the same row: from a key 40 high, its centre may be at most 20 off.
        if (along <= 0.5f || (h && across > band)) continue;
        // The weight of 4 makes a near row beat a straight column. Going Down, an item 50 below
        // and 120 aside costs 50 * 4 + 120 = 320, and one exactly below at 100 costs 400, so the
        // nearer row wins.
        const float cost = h ? along : along * 4 + across;
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    // At the edge of a group the arrow is used up and the focus stays.
    if (best < 0) return true;
    return take(static_cast<std::size_t>(best));
}

bool FrontEnd::keyDown(const std::string& name) {
    static const char* const moves[] = {"Tab", "ShiftTab", "Left", "Right", "Up", "Down", "Space"};
    for (const char* m : moves)
        if (name == m) return focusKey(name);
    // focused() runs first on purpose: if a panel has just opened, it moves the focus there, and
    // focusKey() then presses the panel's button.
    if (name == "Enter" && focusShown_ && focused()) return focusKey(name);
    return key(name);
}

bool FrontEnd::key(const std::string& name) {
    // Typing goes on from the keys: the ring stays out of the way until Tab again.
    if (name != "Enter") focusShown_ = false;
    if (topOverlay()) return false;
    Screen* s = app_.screen();
    Object* k = s ? s->shownButton(name) : nullptr;
    if (!k) return false;
    layoutGame();
    float x = 0, y = 0;
    centreOf(*k, x, y);
    if (painter_) painter_->pressAt(*s, x, y);
    const bool ran = app_.tapLaidOut(x, y);
    laidOut_ = false;
    return ran;
}

// Goes through a tap at the button's centre instead of running its action, so whatever lies over
// that point decides. A game button is refused while an overlay is shown; for an overlay's own
// button the result is true whatever the tap did.
bool FrontEnd::press(Object& button) {
    float x = 0, y = 0;
    Overlay* top = topOverlay();
    if (top && button.screen == &top->screen()) {
        top->layout(width(), height());
        centreOf(button, x, y);
        top->tap(x, y);
        return true;
    }
    if (top) return false;
    layoutGame();
    centreOf(button, x, y);
    const bool ran = app_.tapLaidOut(x, y);
    laidOut_ = false;
    return ran;
}

Screen* FrontEnd::pointerScreen() {
    if (Overlay* o = topOverlay()) {
        o->layout(width(), height());
        return &o->screen();
    }
    layoutGame();
    return app_.screen();
}

void FrontEnd::pointerDown(Gesture::Pointer p, float x, float y) {
    // A release lost to another window would otherwise spoil every later press as a second
    // pointer.
    if (gesture_.following() && !(p == gesture_.pointer()) && stillDown &&
        !stillDown(gesture_.pointer()))
        gesture_.cancel();
    // The slop is given in points and the gesture works in pixels: at density 2 a press may wander
    // 20 pixels.
    gesture_.setSlop(kSlop * density_);
    if (!gesture_.press(p, x, y)) return;
    // A finger or the mouse takes over from the keyboard: the ring goes until Tab again.
    focusShown_ = false;
    // Remembered so that pointerUp() and frame() can drop a press whose screen has been replaced
    // meanwhile.
    pressScreen_ = app_.currentScreen();
    // The press shows at once; whether it taps is known when it is released.
    if (painter_ && !topOverlay())
        if (Screen* s = pointerScreen()) painter_->pressAt(*s, x, y);
}

void FrontEnd::pointerMove(Gesture::Pointer p, float x, float y) {
    if (!gesture_.following() || !(p == gesture_.pointer())) return;
    // Compared before and after the move, so the shown press is cancelled once, at the step that
    // turns the tap into a drag.
    const bool couldTap = gesture_.canTap();
    gesture_.move(pointerScreen(), p, x, y);
    // A drag shows no press: the content moving under the press point would light up
    // whichever button comes there.
    if (couldTap && !gesture_.canTap() && painter_) painter_->cancelPress();
}

void FrontEnd::pointerUp(Gesture::Pointer p) {
    // release() comes first in the condition so that the gesture ends even when the screen has
    // changed. The tap lands where the press began, not where the pointer was let go.
    if (gesture_.release(p) && app_.currentScreen() == pressScreen_)
        tap(gesture_.pressX(), gesture_.pressY());
}

void FrontEnd::pointerCancel() {
    gesture_.cancel();
    if (painter_) painter_->cancelPress();
}

void FrontEnd::wheel(float x, float y, float pixels) {
    if (topOverlay()) return;
    if (Screen* s = pointerScreen()) scrollAt(*s, x, y, pixels);
}

void FrontEnd::tap(float x, float y) {
    if (Overlay* o = topOverlay()) {
        o->layout(width(), height());
        o->tap(x, y);
        return;
    }
    layoutGame();
    Screen* s = app_.screen();
    if (!s) return;
    // A tap on the dimmed backdrop beside a panel closes the panel, as its close button would.
    const Object* target = s->tapTargetAt(x, y);
    if (target && target->name == "Backdrop" && !s->buttonAt(x, y)) {
        if (Object* close = closeButton()) {
            float cx = 0, cy = 0;
            centreOf(*close, cx, cy);
            app_.tapLaidOut(cx, cy);
            laidOut_ = false;
        }
        // Without a usable close button the tap on the backdrop is swallowed and does not reach
        // the game.
        return;
    }
    app_.tapLaidOut(x, y);
    laidOut_ = false;
}

void FrontEnd::back(bool mayLeave) {
    if (Overlay* o = topOverlay()) return o->back();
    if (Object* close = closeButton()) {
        press(*close);
        return;
    }
    // Only noted here; the next frame() hands it to the device.
    if (mayLeave) backPending_ = true;
}

void FrontEnd::resized() {
    whole_ = true;
    laidOut_ = false;
}

void FrontEnd::frame(double dt) {
    const int before = app_.currentScreen();
    // The exchange clears the request as it is passed on, and the call after app_.frame() resets
    // the device, so one press is seen by exactly one frame.
    if (setBack_) setBack_(std::exchange(backPending_, false));
    app_.frame(dt);
    if (setBack_) setBack_(false);
    // A press on a screen that has since gone does not tap the next one.
    if (app_.currentScreen() != pressScreen_) gesture_.cancel();
    Screen* s = app_.screen();
    if (app_.currentScreen() != before || (s && s->dirty)) laidOut_ = false;
}

bool FrontEnd::animating() const {
    if (!painter_) return false;
    // Motion and contrast settings are refreshed on each call, before anything is asked to
    // animate. draw() calls this ahead of painting, so a switch flipped in the menu applies to the
    // next picture.
    setReducedMotion(systemReducesMotion_ || store_.getInt(keys::reduceMotion, 0) == 1);
    setHighContrast(store_.getInt(keys::highContrast, 0) == 1);
    Screen* s = const_cast<App&>(app_).screen();
    if (s && painter_->animating(*s)) return true;
    for (Overlay* o : overlays_)
        if (o->shown() && painter_->animating(o->screen())) return true;
    return false;
}

std::vector<PixelRect> FrontEnd::draw(bool force) {
    Screen* screen = app_.screen();
    if (!screen) return {};
    const bool moving = animating();
    // The overlays and the banner change without the game's screen.
    bool changed = false;
    // Overlays added since the last draw start as not shown, so one that is already open counts as
    // a change.
    overlayShown_.resize(overlays_.size(), false);
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        const bool shown = overlays_[i]->shown();
        changed = changed || shown != overlayShown_[i] || (shown && overlays_[i]->screen().dirty);
        overlayShown_[i] = shown;
    }
    const bool banner = banner_ && banner_->picture && banner_->picture();
    changed = changed || banner != bannerShown_;
    bannerShown_ = banner;
    // The ring follows the focus, and what it is on moving.
    const Described* ring = focusShown_ ? focused() : nullptr;
    const bool ringNow = ring != nullptr;
    const Rect ringRect = ring ? ring->rect : Rect{};
    changed = changed || ringNow != focusDrawn_ ||
              (ringNow && (ringRect.x != ringDrawn_.x || ringRect.y != ringDrawn_.y ||
                           ringRect.w != ringDrawn_.w || ringRect.h != ringDrawn_.h));
    // The frame after an animation ends is drawn too, or its last step stays on screen.
    const bool due = screen->dirty || moving || wasMoving_ || whole_ || force || changed;
    wasMoving_ = moving;
    std::vector<PixelRect> rects;
    // Looked up only when the paint below will surely run, as paintIcon() there is what returns
    // the strip.
    Object* room = due && painter_ && banner_ ? banner_->room(*screen) : nullptr;
    if (room) {
        // The strip is placed with the game it is lent to.
        banner_->lend(*room);
        laidOut_ = false;
    }
    if (due) layoutGame();
    if (due && painter_) {
        const int w = width(), h = height();
        painter_->paint(*screen, w, h);
        if (room) banner_->paintIcon(*painter_, *screen, w, h);
        screen->dirty = false;
        for (Overlay* o : overlays_) {
            if (!o->shown()) continue;
            // Overlays have no clock of their own here; they take the game's time before being
            // laid out and painted.
            o->screen().time = screen->time;
            o->layout(w, h);
            painter_->paintOver(o->screen());
            o->screen().dirty = false;
        }
        if (ringNow) painter_->paintRing(ringRect);
        focusDrawn_ = ringNow;
        ringDrawn_ = ringRect;
        rects = painter_->takeDamage();
        const paint::Image& f = painter_->frame();
        // After a resize, and for the first picture, one rectangle over the whole frame replaces
        // the damage. The flag is cleared only here, so without a painter it waits until there is
        // one.
        if (std::exchange(whole_, false)) rects = {{0, 0, f.width, f.height}};
    }
    // Nothing reads the fired triggers after this; the animators keep what is shown.
    if (!keepTriggers) screen->fired.clear();
    return rects;
}

}  // namespace kv
