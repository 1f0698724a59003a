#pragma once
// The screen toolkit: a tree of named objects with components, built from a layout file.
// Game code changes components; a backend draws them.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/Color.h"

namespace kv {

struct Vec2 {
    float x = 0, y = 0;
};
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

struct Text {
    std::string value;
    Color color;
    float size = 32;
    bool bold = false;
    std::string align = "center";  // left, center, right
    std::string font = "sans";     // sans, icons
};

struct Image {
    Color color;
    std::string sprite;  // empty: a plain filled shape
    bool enabled = true;
    std::string shape = "rect";  // rect, rounded, frame (an outline), circle
    float radius = 0;
    float border = 2;     // frame thickness
    bool raycast = true;  // takes taps (and so blocks what lies below)
    // Shape "modules": a square of side * side dark (1) or light cells on a white field.
    int side = 0;
    std::vector<std::uint8_t> modules;
    // Drawn over the face in `patternColor`: "dot" (a small disc at the top right corner),
    // "stripe" (a bar along the bottom), "" none.
    std::string pattern;
    Color patternColor;
};

struct Button {
    bool interactable = true;
    std::string onClick;  // operation name: of a script on the object, else of the controller
};

struct Slider {
    float value = 0, min = 0, max = 1;
    Color fill;  // the bar's colour, given by the layout
};

// Named triggers. The layout names the short animation each trigger plays; the game only
// fires them and never waits.
struct Animator {
    std::map<std::string, std::string> animations;  // trigger -> animation name
    std::string playing;                            // animation currently shown
    double startedAt = -1;
};

struct ScrollView {
    float offset = 0;  // content scrolled up by this many units
    // While enabled, the player can scroll and each layout pass settles the offset within the
    // content (a content moved far off comes back to its nearest end).
    bool enabled = true;
    float maxOffset = 0;  // how far the content can scroll, from the last layout pass
};

struct GridLayout {
    Vec2 cell{100, 100};
    Vec2 spacing{0, 0};
    int columns = 7;
    bool fitHeight = false;  // size-to-content: the object grows to hold its rows
    bool enabled = true;     // off: the children keep their own placement
};

// On the root or on any object below it: the object's children are laid out in units of
// min(w / reference.x, h / reference.y) of its own pixel rectangle, so the reference area
// always fits whole.
struct Scaler {
    Vec2 reference{600, 600};  // reference resolution
};

// A second placement, taken while the parent's rectangle is at least `from` times as wide as
// it is tall: a landscape phone lays the board and the keys side by side.
struct WidePlacement {
    float from = 1;
    std::array<float, 4> anchor{0.5f, 0.5f, 0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    float maxAspect = 0;
    std::optional<Vec2> reference;  // the scaler's, when the object has one
};

class Object;
class Binder;

// A script component on an object (an on-screen key, a calendar cell, the calendar grid).
class Behaviour {
  public:
    virtual ~Behaviour() = default;
    // Once, the first time the object is active in the hierarchy (at the screen's start, or
    // when it is first shown), before its first OnEnable.
    virtual void Start() {}
    // Each time the object becomes active in the hierarchy: shown itself or through a parent,
    // or made from a template while its parent is shown.
    virtual void OnEnable() {}
    // Every frame after the controller's, for scripts that set `wantsUpdate` and are started.
    virtual void Update() {}
    // Operations bound to the object's own button, or called by name.
    virtual bool call(std::string_view /*operation*/) { return false; }
    // The layout's fields of this kind of script ("Spawner.calYear" binds calYear), when the
    // screen is built; a template's copies bind nothing.
    virtual void bind(Binder& /*layout*/) {}
    // For the driver and tests: a field by name, an object or plain text.
    virtual Object* boundObject(std::string_view /*field*/) const { return nullptr; }
    virtual std::optional<std::string> plainField(std::string_view /*field*/) const {
        return std::nullopt;
    }

    Object* object = nullptr;
    bool started = false;
    bool wantsUpdate = false;
};

class Screen;

// Where a component that draws itself draws: rounded shapes in the screen's pixels, under the
// object's opacity and clip. The painter is one; a test may be another.
class Canvas {
  public:
    virtual ~Canvas() = default;
    // Filled, or only an edge `border` pixels wide when border > 0; `radius` rounds the corners
    // (half the smaller side makes a circle or a pill).
    virtual void shape(const Rect& r, float radius, float border, const Color& c) = 0;
};

// A component that draws itself in its object's rectangle, `unit` pixels to a unit of the
// layout: a new kind of thing on screen (a progress ring, a badge) is one of these and a reader
// of the layout reader (addDrawingComponent), with no change to the painter.
class Drawing {
  public:
    virtual ~Drawing() = default;
    virtual std::unique_ptr<Drawing> copy() const = 0;
    virtual void draw(Canvas& canvas, const Rect& r, float unit) const = 0;
};

// An object's own drawings, copied with it (each copy of a template draws its own).
struct Drawings {
    std::vector<std::unique_ptr<Drawing>> items;
    Drawings() = default;
    Drawings(const Drawings& other) {
        items.reserve(other.items.size());
        for (const auto& d : other.items)
            items.push_back(d->copy());
    }
    Drawings& operator=(const Drawings& other) {
        if (this != &other) items = Drawings(other).items;
        return *this;
    }
    Drawings(Drawings&&) noexcept = default;
    Drawings& operator=(Drawings&&) noexcept = default;
    ~Drawings() = default;
};

// What an object shows and does, each part optional. A copy of a template copies them all: a
// new component that draws itself is a Drawing (above); one the painter knows is a member here.
struct Components {
    std::optional<Text> text;
    std::optional<Image> image;
    std::optional<Button> button;
    std::optional<Slider> slider;
    std::optional<Animator> animator;
    std::optional<ScrollView> scroll;
    std::optional<GridLayout> grid;
    std::optional<Scaler> scaler;
    std::optional<Color> cameraBackground;
    Drawings drawings;
};

class Object : public Components {
  public:
    std::string name;
    std::string tag;

    // Placement in the parent, as anchors (fractions of the parent, y from the top), an
    // anchored position (y up) and a size added to the anchor span.
    std::array<float, 4> anchor{0.5f, 0.5f, 0.5f, 0.5f};  // minX, minY, maxX, maxY
    Vec2 position;
    Vec2 size{100, 100};
    // About the object's centre, the object and everything in it; a zero makes them vanish
    // (neither drawn nor tapped). Unequal factors scale by the smaller.
    Vec2 scale{1, 1};
    // Trimmed to the parent's rectangle, so moving the object never pushes it off the parent.
    bool keepInside = false;
    // Width at most maxAspect times the height (narrowed about its centre); 0 leaves it be.
    float maxAspect = 0;
    std::optional<WidePlacement> wide;
    bool placedWide = false;  // the wide placement was taken in the last layout pass
    // In a grid: the column this child starts at (on a new row when the row is past it), and
    // room left above a child that starts a new row (for a heading), or -1 and 0.
    int gridColumn = -1;
    float gridBreak = 0;

    std::vector<std::string> scriptNames;  // kinds of the scripts, for copies of a template
    std::vector<std::unique_ptr<Behaviour>> scripts;

    Rect world;      // on-screen rectangle in pixels, from the last layout pass
    float unit = 1;  // pixels per unit of the object's own size, text and radii, likewise

    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    Screen* screen = nullptr;

    // Marks the screen for a redraw; the setters of ui/Edit.h call it.
    void changed();

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    Object* child(std::string_view childName) const;
    Object* child(std::size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    // The first text on the object or below it (a key's label).
    Text* firstText();
    void fire(std::string_view trigger);

    template <class T>
    T* script() const {
        for (auto& s : scripts)
            if (auto* p = dynamic_cast<T*>(s.get())) return p;
        return nullptr;
    }

    Object* addChild(std::unique_ptr<Object> child);
    std::unique_ptr<Object> clone() const;

  private:
    bool active_ = true;
};

struct Description;

// A published operation: a lambda of a pointer or two (`this` and an index), kept in place
// and called through one pointer. std::function costs each of the controllers' eighty lambdas
// copy, destroy and type-query code the table never uses.
class Operation {
  public:
    Operation() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Operation>>>
    Operation(F f) : call_([](const void* at) { (*static_cast<const F*>(at))(); }) {
        static_assert(sizeof(F) <= sizeof(store_) && alignof(F) <= alignof(void*) &&
                          std::is_trivially_copyable_v<F>,
                      "an operation captures a pointer and a number or two");
        ::new (static_cast<void*>(store_)) F(f);
    }
    void operator()() const { call_(store_); }

  private:
    alignas(void*) unsigned char store_[2 * sizeof(void*)] = {};
    void (*call_)(const void*) = [](const void*) {};
};

// A screen's controller. Its public operations are published by name; the same table serves
// button bindings and timed calls.
class Controller {
  public:
    virtual ~Controller() = default;
    virtual void Start() {}
    virtual void Update() {}
    bool call(std::string_view operation) const {
        auto it = operations_.find(std::string(operation));
        if (it == operations_.end()) return false;
        it->second();
        return true;
    }
    const std::map<std::string, Operation>& operations() const { return operations_; }
    // For the driver and tests: a bound object by field name ("panel1[0]", "keyboard[A]"),
    // and plain fields as text.
    virtual Object* boundObject(std::string_view field) const;
    virtual std::optional<std::string> plainField(std::string_view /*field*/) const {
        return std::nullopt;
    }
    virtual std::string fieldNameOf(const Object& object) const;
    // Names what the toolkit found on the screen in the game's language, and adds what only
    // the game knows (a board's cells, a result to announce).
    virtual void describe(Description& /*shown*/) const {}

  protected:
    void publish(std::string name, Operation op) { operations_[std::move(name)] = std::move(op); }
    // Binds a field of the layout and keeps it under its name for boundObject.
    Object* bindField(Binder& layout, const std::string& name);
    // An array field of exactly `count` objects (any number for 0), kept as name[i].
    std::vector<Object*> bindFields(Binder& layout, const std::string& name, std::size_t count);
    // On-screen keys, kept as name[VALUE] by each key's value ("keyboard[A]").
    std::vector<Object*> bindKeys(Binder& layout, const std::string& name);
    void keepField(const std::string& name, Object* o) { bound_[name] = o; }

  private:
    friend class Fields;
    std::map<std::string, Operation> operations_;
    std::map<std::string, Object*, std::less<>> bound_;
};

// What the parts a controller is made of bind their layout fields through: each is kept under
// its name in the controller's table, as the controller's own are, for the driver and tests.
class Fields {
  public:
    Fields(Controller& controller, Binder& layout) : controller_(controller), layout_(layout) {}
    Object* one(const std::string& name) { return controller_.bindField(layout_, name); }
    std::vector<Object*> many(const std::string& name, std::size_t count) {
        return controller_.bindFields(layout_, name, count);
    }
    std::vector<Object*> keys(const std::string& name) {
        return controller_.bindKeys(layout_, name);
    }
    Binder& layout() { return layout_; }

  private:
    Controller& controller_;
    Binder& layout_;
};

// What a loaded layout binds to a controller's fields: objects by field name (arrays by
// index) and plain values (text resource names, numbers, sprite names).
class Binder {
  public:
    virtual ~Binder() = default;
    virtual Object* object(std::string_view field) = 0;
    // Exactly `count` elements field[0] .. field[count-1]; count 0 takes as many as bound.
    virtual std::vector<Object*> objects(std::string_view field, std::size_t count) = 0;
    virtual std::string text(std::string_view field) = 0;
    virtual double number(std::string_view field) = 0;
};

// One loaded screen: its objects, its clock and its controller.
class Screen {
  public:
    int number = -1;
    std::unique_ptr<Object> root;
    Controller* controller = nullptr;
    std::map<std::string, std::unique_ptr<Object>> templates;

    Object* findWithTag(std::string_view tag) const;
    Object* findByName(std::string_view name) const;  // first in draw order
    // The first shown object of that name with a button, in draw order.
    Object* shownButton(std::string_view name) const;
    // Where a tap at pixel (x, y) lands, as of the last layout pass: the topmost shown object
    // that takes taps, then the nearest button at or above it; null when none.
    Object* buttonAt(float x, float y) const;
    // The topmost shown object there that takes taps (a button or a backdrop that swallows
    // them), before looking for a button; null when none.
    Object* tapTargetAt(float x, float y) const;
    // Every object in draw order (parents before children, earlier siblings first).
    void forEach(const std::function<void(Object&)>& fn) const;

    // Fired triggers, kept for the driver and the painter.
    struct Fired {
        Object* object;
        std::string trigger;
    };
    std::vector<Fired> fired;

    // Makes the scripts of template copies; set by the app.
    std::function<std::unique_ptr<Behaviour>(std::string_view kind)> makeScript;
    // A copy of the template `name` as the last child of `parent`, its scripts made; they start
    // (and are enabled) at once when the parent is shown. Null when there is no such template
    // or a script kind is unknown.
    Object* instantiate(std::string_view name, Object& parent);
    // Set once the controller has started: from then on, objects that become active start and
    // enable their scripts.
    bool live = false;
    // `o` has just become active in the hierarchy: start and enable the scripts of it and of
    // everything shown below it, in draw order.
    void activated(Object& o);
    // The per-frame work of the started scripts that asked for it.
    void updateScripts();

    bool dirty = true;  // something changed since the last draw
    float scale = 1;    // the root's pixels per layout unit (an object's own: Object::unit)
    double time = 0;    // screen time, for animations

  private:
    std::vector<Behaviour*> updating_;
};

// Places every object for a screen of w x h pixels (fills Object::world, Object::unit and
// Screen::scale).
void layoutScreen(Screen& screen, float w, float h);

}  // namespace kv
