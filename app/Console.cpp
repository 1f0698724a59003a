/*
 * Runs text commands against the live app and prints the answers to out_. dispatch finds the
 * command in a table and calls its handler, which turns a field name into an object or a script
 * through resolve or scriptField and then reads or changes it. Names are looked up afresh for each
 * command, since a screen load replaces the whole object tree. Commands that write settings commit
 * the store before they return. The log, the description, the focus and the keyboard come through
 * hooks that may be unset, so each handler tests its hook first.
 */
#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "state/Format.h"

namespace kv {

// Keeps a value on one output line. The backslash is escaped as well, so a real line break
// (printed as \n) can be told from a backslash followed by the letter n (printed as \\n).
std::string escapeLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The whole text must be the number: "12x" stops at the x and fails, and so do an empty text, a
// leading space or plus sign, and a value past an int's range.
bool parseWhole(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

namespace {

std::string number(float v) {
    return format::general(v);
}

// A float for the store from any number text, "nan", "inf" and "-inf" included: a value past a
// float's range becomes an infinity (the plain cast of one is undefined).
bool parseFloat(const std::string& s, float& out) {
    // strtod skips leading blanks and reads an empty text as 0 with nothing left over, so both are
    // turned away before it runs.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);  // past a double's range: ±HUGE_VAL
    // Text left over after the number, as in "1.5x", makes the whole value invalid.
    if (end != s.c_str() + s.size()) return false;
    // NaN is handled first because it compares false with everything and would otherwise reach the
    // plain cast. Of the rest, 1e39 becomes inf and -1e39 becomes -inf.
    if (std::isnan(d))
        out = std::numeric_limits<float>::quiet_NaN();
    else if (std::fabs(d) > std::numeric_limits<float>::max())
        out = std::copysign(std::numeric_limits<float>::infinity(),
                            static_cast<float>(d > 0 ? 1 : -1));
    else
        out = static_cast<float>(d);
    return true;
}

// The first script of that kind under o, in draw order.
Behaviour* findScript(Object& o, std::string_view kind) {
    // scripts and scriptNames run in parallel, a name at the same index as its script, so the loop
    // stops at the end of the shorter one.
    for (std::size_t i = 0; i < o.scripts.size() && i < o.scriptNames.size(); ++i)
        if (o.scriptNames[i] == kind) return o.scripts[i].get();
    // An object's own scripts come before its children's, and each child's subtree is searched to
    // the bottom before the next child. Hidden objects are searched too.
    for (auto& c : o.children)
        if (Behaviour* s = findScript(*c, kind)) return s;
    return nullptr;
}

// Each row holds the name, the arguments, the help text and the handler. A row whose arguments are
// not empty is refused by dispatch when none are given. An empty help text means that the next row
// with one describes the group, as store-text does for store-int and store-float.
const ConsoleCommand kConsoleCommands[] = {
    {"screen", "", "the number of the screen on show, -1 before the first load", &Console::screen},
    {"call", "OPERATION",
     "run a public operation of the current controller, or one of a\n"
     "script: Spawner.PrevWords, cell[N].GoToLevel",
     &Console::call},
    {"resolution", "FIELD", "a scaler's reference resolution as x,y", &Console::resolution},
    {"position", "FIELD", "an object's anchored position as x,y", &Console::position},
    {"store-int", "KEY", "", &Console::storeInt},
    {"store-float", "KEY", "", &Console::storeFloat},
    {"store-text", "KEY", "the stored value, or \"absent\"", &Console::storeText},
    {"set-int", "KEY V", "", &Console::setInt},
    {"set-float", "KEY V", "", &Console::setFloat},
    {"set-text", "KEY V",
     "store V under KEY; a float may be nan, inf or -inf (past a float's\n"
     "range: an infinity); a text is the rest of the line, spaces and all",
     &Console::setText},
    {"delete", "KEY", "", &Console::deleteKey},
    {"delete-all", "", "delete one key, or every key", &Console::deleteAll},
    {"store-state", "",
     "whether the store is saving: Saving, Retrying, Newer, OtherWindow, OtherTab or\n"
     "Unsaved, then its generation (which grows each time it is read again)",
     &Console::storeState},
    {"take-over", "", "ask to become the store's writer: 1 or 0", &Console::takeOver},
    {"text", "FIELD", "text of a controller field: textDay, word1[0], rightWord", &Console::text},
    {"color", "FIELD", "colour of the field's image (or text) as R,G,B,A bytes", &Console::color},
    {"shown", "FIELD", "", &Console::shown},
    {"interactable", "FIELD", "1 or 0", &Console::interactable},
    {"value", "FIELD", "", &Console::value},
    {"sprite", "FIELD", "a slider's value; an image's sprite name", &Console::sprite},
    {"field", "NAME",
     "a plain field: slovo, gameOver, cas, timer, ...; Class.field of a\n"
     "script: Spawner.rok, Spawner.slovo2, Spawner.ano, cell[N].c",
     &Console::field},
    {"cells", "", "the calendar's cells made and cells shown, as two numbers", &Console::cellCount},
    {"log", "", "debug log lines since the last call, then \"end\"", &Console::log},
    {"rect", "FIELD",
     "the field's on-screen rectangle in the screenshot's pixels as x,y,w,h;\n"
     "a shown button also by its name, as press takes it: StatsButton",
     &Console::rect},
    {"hit", "X Y",
     "what a tap at that pixel lands on (a button or a backdrop), as its names from\n"
     "the root, or \"none\"",
     &Console::hit},
    {"describe", "",
     "what is shown as a screen reader is told it: \"page\", the language and the title,\n"
     "then an item a line (role, name, state, pressed/disabled or -, x,y,w,h in rect's\n"
     "units, group:row:column), then \"end\"",
     &Console::describe},
    {"focused", "", "the focused item's line as describe prints it, or \"none\"",
     &Console::focused},
    {"key", "NAME",
     "a key of a physical keyboard: Tab, ShiftTab, Left, Right, Up, Down, Space, Enter,\n"
     "Backspace or a letter; Tab and the arrows move the focus, Enter and Space press it",
     &Console::key},
};

}  // namespace

const ConsoleCommand* Console::find(std::string_view name) {
    for (const ConsoleCommand& c : kConsoleCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Returns false only for an unknown command. A known command with its argument missing prints an
// error and still returns true, since the line has been answered.
bool Console::dispatch(const std::string& cmd, const std::string& arg) {
    const ConsoleCommand* c = find(cmd);
    if (!c) return false;
    if (*c->args && arg.empty())
        error(cmd + " takes " + c->args);
    else
        (this->*c->run)(arg);
    return true;
}

const char* storeStateName(StoreState s) {
    switch (s) {
        case StoreState::Saving:
            return "Saving";
        case StoreState::Retrying:
            return "Retrying";
        case StoreState::Newer:
            return "Newer";
        case StoreState::OtherWindow:
            return "OtherWindow";
        case StoreState::OtherTab:
            return "OtherTab";
        case StoreState::Unsaved:
            return "Unsaved";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can point out a state added later.
    return "Unsaved";
}

void Console::storeState(const std::string&) {
    out_ << storeStateName(store_.state()) << ' ' << store_.generation() << '\n';
}

// Only the store is asked here. If its generation changes, the app builds the screen again at its
// next frame or event.
void Console::takeOver(const std::string&) {
    out_ << (store_.takeOver() ? "1\n" : "0\n");
}

void Console::error(const std::string& what) {
    out_ << "error: " << what << "\n";
}

Object* Console::fieldObject(const std::string& name) {
    Object* o = resolve(name);
    if (!o) error("no field " + name);
    return o;
}

// Null before the first load as well as when no object carries such a script.
Behaviour* Console::script(std::string_view kind) {
    Screen* sc = app_.screen();
    return sc && sc->root ? findScript(*sc->root, kind) : nullptr;
}

// The cells are the children of the object that carries the Spawner script. The pointer leads into
// the live screen, so it must not be kept across a screen load.
std::vector<std::unique_ptr<Object>>* Console::cells() {
    Behaviour* s = script("Spawner");
    return s && s->object ? &s->object->children : nullptr;
}

// "cell[N]" or "cell[last]" (tomorrow's cell): the cell; the rest of the name after it.
Object* Console::cellOf(const std::string& name, std::string& rest) {
    auto close = name.find(']');
    auto* all = cells();
    // Everything is checked before the name is cut up. In "cell[3].c" the bracket closes at index
    // 6, so the rest is ".c" and the text between the brackets is "3".
    if (name.rfind("cell[", 0) != 0 || close == std::string::npos || !all) return nullptr;
    rest = name.substr(close + 1);
    std::string which = name.substr(5, close - 5);
    if (all->empty()) return nullptr;
    if (which == "last") return all->back().get();
    int n = 0;
    // Cells are counted from 1, so 0 is refused here; it would otherwise index before the start of
    // the list.
    if (!parseWhole(which, n) || n < 1 || static_cast<std::size_t>(n) > all->size()) return nullptr;
    return (*all)[static_cast<std::size_t>(n - 1)].get();
}

// Splits "cell[N].field" or "Kind.field" into its script and field. isPath tells the caller that
// the name had such a form even when no script was found, so a mistyped path is reported and not
// tried as a controller field.
Behaviour* Console::scriptField(const std::string& name, std::string& field, bool& isPath) {
    isPath = false;
    if (name.rfind("cell[", 0) == 0) {
        isPath = true;
        std::string rest;
        Object* cell = cellOf(name, rest);
        // The rest must be a dot and at least one more character; "cell[3]" or "cell[3]." names no
        // field.
        if (!cell || rest.size() < 2 || rest[0] != '.') return nullptr;
        field = rest.substr(1);
        return findScript(*cell, "Calendar");
    }
    auto dot = name.find('.');
    // A plain name such as "word1[0]" has no dot and leaves isPath false, which sends the caller
    // on to the controller.
    if (dot == std::string::npos) return nullptr;
    isPath = true;
    field = name.substr(dot + 1);
    return script(name.substr(0, dot));
}

Object* Console::resolve(const std::string& name) {
    // Must come first, because back() below is undefined on an empty string.
    if (name.empty()) return nullptr;
    if (name.rfind("cell[", 0) == 0 && name.back() == ']') {
        std::string rest;
        Object* cell = cellOf(name, rest);
        // A name can begin with "cell[" and end in a bracket and still have more after the first
        // closing one, as "cell[1].a[0]" does; that is not a bare cell.
        return rest.empty() ? cell : nullptr;
    }
    std::string field;
    bool isPath = false;
    if (Behaviour* s = scriptField(name, field, isPath)) return s->boundObject(field);
    if (isPath) return nullptr;
    Controller* c = app_.controller();
    if (!c) return nullptr;
    // The day arrows are the buttons around their themed icons.
    if (name == "arrowPrev" || name == "arrowNext") {
        Object* icon = c->boundObject(name == "arrowPrev" ? "beforeIm" : "nextIm");
        return icon ? icon->parent : nullptr;
    }
    return c->boundObject(name);
}

// Falls back to the object's own name when the controller knows no field for it, or when there is
// no controller.
std::string Console::fieldName(const Object& o) {
    Controller* c = app_.controller();
    std::string f = c ? c->fieldNameOf(o) : "";
    return f.empty() ? o.name : f;
}

// Tells a missing key from a stored 0 or empty text. It prints the answer for a missing key
// itself, so callers print only when it returns true.
bool Console::present(const std::string& key) {
    if (store_.has(key)) return true;
    out_ << "absent\n";
    return false;
}

// KEY VALUE: the value is the rest of the line, so a text may hold spaces or be empty
// ("set-text KEY " with the space).
bool Console::keyValue(const char* cmd, const std::string& arg, std::string& key, std::string& v) {
    auto sp = arg.find(' ');
    // Without a space sp is npos and the key is the whole argument, which the test below then
    // refuses. "name a b" gives the key "name" and the value "a b".
    key = arg.substr(0, sp);
    if (key.empty() || sp == std::string::npos) {
        error(std::string(cmd) + " takes KEY V");
        return false;
    }
    v = arg.substr(sp + 1);
    return true;
}

void Console::screen(const std::string&) {
    out_ << app_.currentScreen() << "\n";
}

void Console::call(const std::string& arg) {
    std::string op;
    bool isPath = false;
    if (Behaviour* s = scriptField(arg, op, isPath)) {
        if (!s->call(op)) error("no operation " + arg);
        // A script is called directly here, so its writes are committed here; App::call below
        // commits on its own. A screen load the script asks for stays pending until the app's next
        // frame or event.
        store_.commit();
        return;
    }
    if (isPath || !app_.controller() || !app_.call(arg)) error("no operation " + arg);
}

void Console::resolution(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        if (!o->scaler) return error(arg + " has no scaler");
        out_ << number(o->scaler->reference.x) << "," << number(o->scaler->reference.y) << "\n";
    }
}

void Console::position(const std::string& arg) {
    if (Object* o = fieldObject(arg))
        out_ << number(o->position.x) << "," << number(o->position.y) << "\n";
}

void Console::storeInt(const std::string& key) {
    if (present(key)) out_ << store_.getInt(key, 0) << "\n";
}
void Console::storeFloat(const std::string& key) {
    if (present(key)) out_ << number(store_.getFloat(key, 0)) << "\n";
}
void Console::storeText(const std::string& key) {
    if (present(key)) out_ << escapeLine(store_.getText(key, "")) << "\n";
}

void Console::setInt(const std::string& arg) {
    std::string key, v;
    int iv = 0;
    if (!keyValue("set-int", arg, key, v)) return;
    // The value is parsed in full before the store is touched, so a bad one leaves the old setting
    // in place.
    if (!parseWhole(v, iv)) return error("not an integer: " + v);
    store_.setInt(key, iv);
    store_.commit();
}
void Console::setFloat(const std::string& arg) {
    std::string key, v;
    float fv = 0;
    if (!keyValue("set-float", arg, key, v)) return;
    if (!parseFloat(v, fv)) return error("not a number: " + v);
    store_.setFloat(key, fv);
    store_.commit();
}
void Console::setText(const std::string& arg) {
    std::string key, v;
    if (!keyValue("set-text", arg, key, v)) return;
    store_.setText(key, v);
    store_.commit();
}
void Console::deleteKey(const std::string& key) {
    store_.deleteKey(key);
    store_.commit();
}
void Console::deleteAll(const std::string&) {
    store_.deleteAll();
    store_.commit();
}

void Console::text(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        Text* t = o->firstText();
        if (!t) return error(arg + " has no text");
        out_ << escapeLine(t->value) << "\n";
    }
}

void Console::color(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        // The first part found wins: an object with both an image and a text reports the image's
        // colour.
        if (o->image)
            out_ << o->image->color.str() << "\n";
        else if (o->text)
            out_ << o->text->color.str() << "\n";
        else if (o->cameraBackground)
            out_ << o->cameraBackground->str() << "\n";
        else
            error(arg + " has no colour");
    }
}

void Console::shown(const std::string& arg) {
    if (Object* o = fieldObject(arg)) out_ << (o->activeInHierarchy() ? 1 : 0) << "\n";
}

void Console::interactable(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        if (!o->button) return error(arg + " is not a button");
        out_ << (o->button->interactable ? 1 : 0) << "\n";
    }
}

void Console::value(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        if (!o->slider) return error(arg + " is not a slider");
        out_ << number(o->slider->value) << "\n";
    }
}

void Console::sprite(const std::string& arg) {
    if (Object* o = fieldObject(arg)) {
        if (!o->image) return error(arg + " has no image");
        out_ << o->image->sprite << "\n";
    }
}

void Console::field(const std::string& arg) {
    Controller* c = app_.controller();
    std::string name;
    bool isPath = false;
    std::optional<std::string> v;
    if (Behaviour* s = scriptField(arg, name, isPath))
        v = s->plainField(name);
    else if (!isPath && c)
        v = c->plainField(arg);
    // v is also empty when a path names no script, so one message serves an unknown script, an
    // unknown field and a missing controller.
    if (!v) return error("no field " + arg);
    out_ << escapeLine(*v) << "\n";
}

void Console::cellCount(const std::string&) {
    auto* all = cells();
    std::size_t shown = 0;
    if (all)
        for (const auto& c : *all)
            shown += c->activeSelf() ? 1 : 0;
    // Prints "0 0" on a screen without a Spawner, so the answer is two numbers in either case.
    out_ << (all ? all->size() : 0) << " " << shown << "\n";
}

void Console::log(const std::string&) {
    if (takeLog)
        for (const auto& l : takeLog())
            out_ << escapeLine(l) << "\n";
    // Printed even when there is no log to take, so a reader can wait for it.
    out_ << "end\n";
}

namespace {

// Turns layout pixels into the units that rect prints: with a unit of 2, an x of 300 becomes 150.
// A unit of 0 or less counts as 1. The description is taken by value, so the caller's copy keeps
// its pixels.
Description inUnits(Description d, float unit) {
    const float u = unit > 0 ? unit : 1;
    for (Described& i : d.items)
        i.rect = {i.rect.x / u, i.rect.y / u, i.rect.w / u, i.rect.h / u};
    return d;
}

}  // namespace

void Console::describe(const std::string&) {
    if (!app_.screen() || !describeShown) return error("no screen loaded");
    const Description d = inUnits(describeShown(), rectUnit);
    out_ << "page\t" << d.language << "\t" << d.title << "\n" << d.lines() << "end\n";
}

void Console::focused(const std::string&) {
    const Described* f = focusedItem ? focusedItem() : nullptr;
    if (!f) {
        out_ << "none\n";
        return;
    }
    // The item is copied into a description of its own, so the same conversion and line format
    // serve here as in describe.
    Description one;
    one.items.push_back(*f);
    out_ << inUnits(one, rectUnit).lines();
}

void Console::key(const std::string& name) {
    if (!app_.screen() || !keyDown) return error("no screen loaded");
    if (name.empty()) return error("key needs a name");
    keyDown(name);
}

void Console::rect(const std::string& arg) {
    if (!app_.screen()) return error("no screen loaded");
    // World rectangles are set by the layout pass, so it runs before they are read.
    app_.layout();
    Object* o = resolve(arg);
    // A field name takes precedence; a button's name is tried only when no field matches.
    if (!o) o = app_.screen()->shownButton(arg);
    if (!o) return error("no field " + arg);
    {
        const float u = rectUnit > 0 ? rectUnit : 1;
        // Position and size are rounded separately, so their sum may miss the true edge by one: x
        // 10.4 and w 10.4 print as 10 and 10, though the edge at 20.8 rounds to 21.
        out_ << std::lround(o->world.x / u) << "," << std::lround(o->world.y / u) << ","
             << std::lround(o->world.w / u) << "," << std::lround(o->world.h / u) << "\n";
    }
}

// What a tap at a point (in rect's units) lands on (the topmost object that takes taps: a button or
// a backdrop), as the names from the root down, or "none": what lies on top there takes the tap,
// whatever else is open.
void Console::hit(const std::string& arg) {
    Screen* sc = app_.screen();
    if (!sc) return error("no screen loaded");
    // Two numbers and nothing else.
    double x = 0, y = 0;
    const char* at = arg.c_str();
    char* end = nullptr;
    bool ok = true;
    for (double* v : {&x, &y}) {
        *v = std::strtod(at, &end);
        // strtod leaves end at the start when it finds no number. Once ok is false it stays false,
        // so a good second number cannot hide a bad first one.
        ok = ok && end != at;
        at = end;
    }
    while (*at == ' ' || *at == '\t')
        ++at;
    // Blanks after the second number are allowed, anything else is not. The finite test turns away
    // "nan" and "inf", which strtod accepts as numbers.
    if (!ok || *at || !std::isfinite(x) || !std::isfinite(y)) return error("hit takes X Y");
    app_.layout();
    const double u = rectUnit > 0 ? rectUnit : 1;
    // The reverse of rect's division: with a unit of 2, "150 40" tests the pixel 300, 80.
    const Object* o = sc->tapTargetAt(static_cast<float>(x * u), static_cast<float>(y * u));
    if (!o) {
        out_ << "none\n";
        return;
    }
    // Each parent's name goes in front while climbing, so the finished path starts at the root and
    // ends at the object hit.
    std::string path = o->name;
    for (const Object* p = o->parent; p; p = p->parent)
        path = p->name + "/" + path;
    out_ << path << "\n";
}

}  // namespace kv
