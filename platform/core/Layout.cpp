/*
 * Turns a JSON layout into a tree of Objects, a set of named templates and a binder through which
 * a controller fetches its objects and values by field name. Text reaches build either directly
 * through parseLayout or from a file through loadLayout, which keeps the parsed JSON. One Parser
 * then walks the root and the templates, gathering the bound fields as it goes, and build hands
 * those over to the LayoutBinder. The controller asks the binder for its fields and calls finish
 * last, so that names nobody asked for are reported. Templates carry script names only;
 * instantiate copies one and builds its scripts.
 */
#include "platform/Layout.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kv {

using nlohmann::json;

namespace {

// Where in the layout a value sits, spelt out only when it is wrong: most values are right,
// and building the path of each would cost more than reading it.
struct Where {
    // Views and pointers to strings owned elsewhere: a Where must not outlive them. It serves as
    // an argument or as a local beside its strings.
    std::string_view base;
    const std::string* key = nullptr;
    const char* sub = "";
    // Not explicit: a plain path is a place too.
    Where(const char* b) : base(b) {}
    Where(const std::string& b) : base(b) {}
    Where(const std::string& b, const std::string& k, const char* s = "")
        : base(b), key(&k), sub(s) {}
    // Base "root/0 (Title)", key "text" and sub ".size" give "root/0 (Title).text.size".
    std::string str() const {
        std::string out(base);
        if (key) out += "." + *key;
        return out + sub;
    }
};

// One Parser serves a whole document: fields fills up across the tree, which is how the same name
// bound on two distant objects is caught.
struct Parser {
    std::string file;
    // May be empty, and then a script name on an object of the root tree counts as unknown. Held
    // by reference, so the factory must outlive the parser.
    const ScriptFactory& scripts;
    // Field name to slots. Slot -1 holds a field bound as one object, slots from 0 up an array's
    // elements; bind never lets a field have both. The pointers do not own: the objects belong to
    // the tree being read.
    std::map<std::string, std::map<int, Object*>> fields;

    // Never returns, so the readers below can use a value straight after its check.
    [[noreturn]] void fail(const Where& where, const std::string& what) const {
        throw LayoutError("layout " + file + ": " + where.str() + ": " + what);
    }

    Color color(const json& j, const Where& where) const {
        if (!j.is_array() || j.size() != 4) fail(where, "a colour is [R,G,B,A] bytes");
        int v[4];
        for (int i = 0; i < 4; ++i) {
            // Goes by how the number is written: 255 passes, 255.0 is a floating-point value and
            // is refused.
            if (!j[static_cast<std::size_t>(i)].is_number_integer()) fail(where, "colour bytes");
            v[i] = j[static_cast<std::size_t>(i)].get<int>();
            if (v[i] < 0 || v[i] > 255) fail(where, "colour bytes are 0..255");
        }
        return Color::bytes(v[0], v[1], v[2], v[3]);
    }
    float num(const json& j, const Where& where) const {
        if (!j.is_number()) fail(where, "expected a number");
        // Far beyond any screen, and past it the pixel arithmetic would overflow.
        double d = j.get<double>();
        // Written as a negated comparison so that a NaN would fail it too.
        if (!(std::abs(d) <= 1e6)) fail(where, "numbers are within -1000000..1000000");
        return static_cast<float>(d);
    }
    Vec2 vec(const json& j, const Where& where) const {
        if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y]");
        return {num(j[0], where), num(j[1], where)};
    }
    std::string str(const json& j, const Where& where) const {
        if (!j.is_string()) fail(where, "expected a text");
        return j.get<std::string>();
    }
    bool flag(const json& j, const Where& where) const {
        if (!j.is_boolean()) fail(where, "expected true or false");
        return j.get<bool>();
    }

    // Takes three forms: "title" binds one object, "cells[3]" a given element, and "cells[]" the
    // element after the highest so far. An object's keys come in alphabetical order, so its own
    // bind is handled before its children, and "cells[]" numbers a parent first and then its
    // children in list order.
    void bind(const std::string& spec, Object* o, const Where& where) {
        auto open = spec.find('[');
        std::string field = spec.substr(0, open);
        if (field.empty()) fail(where, "empty field name in bind");
        auto& slots = fields[field];
        if (open == std::string::npos) {
            // Any slot will do for a clash: an earlier single object or an array element.
            if (!slots.empty()) fail(where, "field " + field + " is bound twice");
            slots[-1] = o;
            return;
        }
        // Checked before the index is cut out, since its length subtracts both brackets:
        // "cells[12]" has 9 characters with the bracket at 5, which leaves 9 - 5 - 2 = 2. For
        // "cells[" the same sum would fall below zero.
        if (spec.back() != ']') fail(where, "bad bind " + spec);
        std::string idx = spec.substr(open + 1, spec.size() - open - 2);
        if (slots.count(-1))
            fail(where, "field " + field + " is bound as one object and as an array");
        if (idx.empty()) {
            // With slots 0 and 3 taken the next is 4, not the gap at 1; objects() reports the gap
            // later.
            int next = slots.empty() ? 0 : slots.rbegin()->first + 1;
            slots[next] = o;
            return;
        }
        int i = 0;
        for (char c : idx) {
            // The limit is tested before the multiplication, so i never passes 100000 * 10 + 9 and
            // cannot overflow. Leading zeros are accepted: "cells[07]" is slot 7.
            if (c < '0' || c > '9' || i > 100000) fail(where, "bad index in bind " + spec);
            i = i * 10 + (c - '0');
        }
        if (slots.count(i)) fail(where, "field " + spec + " is bound twice");
        slots[i] = o;
    }

    // Reads one object and, by recursion, its children. With bindFields false (templates) scripts
    // are noted by name only and a bind is an error. The object sits on the heap, so pointers to
    // it in fields, scripts and children stay good while its unique_ptr is moved about.
    std::unique_ptr<Object> object(const json& j, const std::string& path, bool bindFields) {
        if (!j.is_object()) fail(path, "an object is a JSON object");
        auto o = std::make_unique<Object>();
        std::string where = path;
        // Read ahead of the other keys, so that an error in any of them can show the name beside
        // the path.
        if (j.contains("name")) {
            o->name = str(j["name"], path + ".name");
            where = path + " (" + o->name + ")";
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            const Where w(where, k);
            // Already read above; the empty branch keeps the key from ending as an unknown
            // property.
            if (k == "name") {
            } else if (k == "tag") {
                o->tag = str(v, w);
            } else if (k == "active") {
                o->setActive(flag(v, w));
            } else if (k == "anchor") {
                // Fractions of the parent's rectangle: 0 and 2 span x, 1 and 3 span y, with y
                // down. With a size of 0, [0, 0, 1, 1] covers the parent and [0.5, 0, 1, 1] its
                // right half.
                if (!v.is_array() || v.size() != 4) fail(w, "expected [minX, minY, maxX, maxY]");
                for (std::size_t i = 0; i < 4; ++i)
                    o->anchor[i] = num(v[i], w);
            } else if (k == "pos") {
                o->position = vec(v, w);
            } else if (k == "size") {
                o->size = vec(v, w);
            } else if (k == "scale") {
                o->scale = vec(v, w);
            } else if (k == "keepInside") {
                o->keepInside = flag(v, w);
            } else if (k == "maxAspect") {
                o->maxAspect = num(v, w);
                // The layout step takes a maxAspect of 0 as no limit, so a zero here would quietly
                // do nothing.
                if (!(o->maxAspect > 0)) fail(w, "maxAspect (width to height) must be positive");
            } else if (k == "text") {
                // Keys left out keep the defaults of the type; the components below are read the
                // same way.
                Text t;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("value")) t.value = str(v["value"], Where(where, k, ".value"));
                if (v.contains("color")) t.color = color(v["color"], Where(where, k, ".color"));
                if (v.contains("size")) t.size = num(v["size"], Where(where, k, ".size"));
                if (v.contains("bold")) t.bold = flag(v["bold"], Where(where, k, ".bold"));
                if (v.contains("align")) t.align = str(v["align"], Where(where, k, ".align"));
                if (v.contains("font")) t.font = str(v["font"], Where(where, k, ".font"));
                o->text = t;
            } else if (k == "image") {
                Image im;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("color")) im.color = color(v["color"], Where(where, k, ".color"));
                if (v.contains("sprite")) im.sprite = str(v["sprite"], Where(where, k, ".sprite"));
                if (v.contains("enabled"))
                    im.enabled = flag(v["enabled"], Where(where, k, ".enabled"));
                if (v.contains("shape")) im.shape = str(v["shape"], Where(where, k, ".shape"));
                if (v.contains("radius")) im.radius = num(v["radius"], Where(where, k, ".radius"));
                if (v.contains("border")) im.border = num(v["border"], Where(where, k, ".border"));
                if (v.contains("raycast"))
                    im.raycast = flag(v["raycast"], Where(where, k, ".raycast"));
                o->image = im;
            } else if (k == "button") {
                Button b;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("onClick"))
                    b.onClick = str(v["onClick"], Where(where, k, ".onClick"));
                if (v.contains("interactable"))
                    b.interactable = flag(v["interactable"], Where(where, k, ".interactable"));
                o->button = b;
            } else if (k == "slider") {
                Slider s;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("value")) s.value = num(v["value"], Where(where, k, ".value"));
                if (v.contains("min")) s.min = num(v["min"], Where(where, k, ".min"));
                if (v.contains("max")) s.max = num(v["max"], Where(where, k, ".max"));
                if (v.contains("fill")) s.fill = color(v["fill"], Where(where, k, ".fill"));
                o->slider = s;
            } else if (k == "animator") {
                Animator a;
                if (!v.is_object()) fail(w, "expected trigger: animation");
                // The trigger's name lies a level deeper than a Where can hold, so its path is
                // spelt out here even when the value is right.
                for (auto t = v.begin(); t != v.end(); ++t)
                    a.animations[t.key()] = str(t.value(), w.str() + "." + t.key());
                o->animator = a;
            } else if (k == "scroll") {
                ScrollView sv;
                // True gives a ScrollView with its defaults, an object may also set enabled. False
                // is refused: an object without scrolling leaves the key out.
                if (v.is_object()) {
                    if (v.contains("enabled"))
                        sv.enabled = flag(v["enabled"], Where(where, k, ".enabled"));
                } else if (!v.is_boolean() || !v.get<bool>()) {
                    fail(w, "expected true or {\"enabled\": ...}");
                }
                o->scroll = sv;
            } else if (k == "grid") {
                GridLayout g;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("cell")) g.cell = vec(v["cell"], Where(where, k, ".cell"));
                if (v.contains("spacing"))
                    g.spacing = vec(v["spacing"], Where(where, k, ".spacing"));
                // num keeps the value within a million, so it fits an int. The fraction is cut
                // off: 2.9 becomes 2, and 0.5 becomes 0, which the check below refuses.
                if (v.contains("columns")) g.columns = static_cast<int>(num(v["columns"], w));
                if (v.contains("fitHeight"))
                    g.fitHeight = flag(v["fitHeight"], Where(where, k, ".fitHeight"));
                if (v.contains("enabled"))
                    g.enabled = flag(v["enabled"], Where(where, k, ".enabled"));
                // The layout step divides by columns to find a child's row and column.
                if (g.columns < 1) fail(w, "columns must be at least 1");
                o->grid = g;
            } else if (k == "scaler") {
                Scaler s;
                if (!v.is_object()) fail(w, "expected an object");
                if (v.contains("reference"))
                    s.reference = vec(v["reference"], Where(where, k, ".reference"));
                // The layout step would pass over such a scaler in silence and keep the outer
                // scale; here it is an error.
                if (s.reference.x <= 0 || s.reference.y <= 0) fail(w, "reference must be positive");
                o->scaler = s;
            } else if (k == "camera") {
                o->cameraBackground = color(v, w);
            } else if (k == "scripts") {
                if (!v.is_array()) fail(w, "expected a list of script names");
                for (const auto& s : v) {
                    std::string n = str(s, w);
                    o->scriptNames.push_back(n);
                    // Templates keep only the names: each copy gets scripts of its own.
                    if (!bindFields) continue;
                    // The factory gets the name alone, and the object is set afterwards, so a
                    // script cannot reach its object while it is being constructed. Keys that sort
                    // after "scripts", such as "size" and "text", are not read yet, nor is the
                    // parent set.
                    auto b = scripts ? scripts(n) : nullptr;
                    if (!b) fail(w, "unknown script " + n);
                    b->object = o.get();
                    o->scripts.push_back(std::move(b));
                }
            } else if (k == "bind") {
                if (!bindFields) fail(w, "a template cannot bind controller fields");
                if (v.is_string()) {
                    bind(v.get<std::string>(), o.get(), w);
                } else if (v.is_array()) {
                    for (const auto& b : v)
                        bind(str(b, w), o.get(), w);
                } else {
                    fail(w, "expected a field name or a list of them");
                }
            } else if (k == "children") {
                if (!v.is_array()) fail(w, "expected a list");
                std::size_t i = 0;
                for (const auto& c : v) {
                    // The index goes into the path, as in "root (Menu)/2 (Play)". The parent is
                    // set only once the child and all below it have been read.
                    auto child = object(c, where + "/" + std::to_string(i++), bindFields);
                    child->parent = o.get();
                    o->children.push_back(std::move(child));
                }
            } else {
                // A misspelt key stops the load instead of being ignored.
                fail(w, "unknown property");
            }
        }
        return o;
    }
};

}  // namespace

namespace {
// The library's exceptions become LayoutError here, with the file's name added.
json parseJson(const std::string& text, const std::string& fileName) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number past a double's range ("1e400") is an error of its own.
        throw LayoutError("layout " + fileName + ": not valid JSON: " + e.what());
    }
}

LoadedLayout build(const json& doc, const std::string& fileName, const ScriptFactory& scripts);
}  // namespace

// Reads the text afresh at each call and keeps no copy of the JSON; fileName serves only to name
// the layout.
LoadedLayout parseLayout(const std::string& text, const std::string& fileName,
                         const ScriptFactory& scripts) {
    return build(parseJson(text, fileName), fileName, scripts);
}

namespace {
// Leaves doc unchanged, so one parsed document can be built from again and again, with new objects
// each time.
LoadedLayout build(const json& doc, const std::string& fileName, const ScriptFactory& scripts) {
    Parser p{fileName, scripts, {}};
    if (!doc.is_object()) p.fail("top level", "expected an object");
    LoadedLayout out;
    out.file = fileName;
    // On a const json, operator[] with an absent key is undefined behaviour, so the lookups by key
    // here come after a contains.
    if (!doc.contains("controller")) p.fail("top level", "no controller named");
    out.controller = p.str(doc["controller"], "controller");
    if (!doc.contains("root")) p.fail("top level", "no root object");
    out.root = p.object(doc["root"], "root", true);
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
    if (doc.contains("values")) {
        const json& v = doc["values"];
        if (!v.is_object()) p.fail("values", "expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Texts and numbers are kept apart, with no conversion: a value written as "5" is
            // found by text() and not by number().
            if (it.value().is_string())
                texts[it.key()] = it.value().get<std::string>();
            else if (it.value().is_number())
                numbers[it.key()] = it.value().get<double>();
            else
                p.fail("values." + it.key(), "expected a text or a number");
        }
    }
    if (doc.contains("templates")) {
        const json& t = doc["templates"];
        if (!t.is_object()) p.fail("templates", "expected an object");
        for (auto it = t.begin(); it != t.end(); ++it)
            out.templates[it.key()] = p.object(it.value(), "templates." + it.key(), false);
    }
    // Comes after the root has been read, since that is what fills p.fields. The binder's pointers
    // lead into out.root, so it can be used only while that tree lives.
    out.binder = std::make_unique<LayoutBinder>(fileName, std::move(p.fields), std::move(texts),
                                                std::move(numbers));
    return out;
}
}  // namespace

LoadedLayout loadLayout(const std::string& path, const ScriptFactory& scripts) {
    // A screen is loaded again every time the player comes back to it: read and parse its
    // file once per process.
    static std::map<std::string, json> parsed;
    // Only the JSON is shared between loads. A change to the file while the program runs goes
    // unseen, but a failed read or parse stores nothing, so the next call tries again.
    auto it = parsed.find(path);
    if (it == parsed.end()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw LayoutError("layout " + path + ": cannot be read");
        std::string text;
        char buf[1 << 14];
        // The last, short chunk makes read fail yet still counts its bytes. A file of 20000 bytes
        // gives 16384, then 3616 from a failed read, then 0, which ends the loop.
        while (in.read(buf, sizeof buf) || in.gcount() > 0)
            text.append(buf, static_cast<std::size_t>(in.gcount()));
        it = parsed.emplace(path, parseJson(text, path)).first;
    }
    return build(it->second, path, scripts);
}

namespace {
// Builds scripts from the stored names, an object's own before its children's. It appends, so it
// expects a tree with no scripts yet. A template's unknown script name comes to light here, when
// the template is copied, and not when the layout is loaded.
void makeScripts(Object& o, const ScriptFactory& scripts) {
    for (const auto& n : o.scriptNames) {
        auto b = scripts ? scripts(n) : nullptr;
        if (!b) throw LayoutError("template object " + o.name + ": unknown script " + n);
        b->object = &o;
        o.scripts.push_back(std::move(b));
    }
    for (auto& c : o.children)
        makeScripts(*c, scripts);
}
}  // namespace

// The template stays as it was and can be copied any number of times. The caller owns the copy; if
// a script is unknown, the half-made copy is freed by the throw.
std::unique_ptr<Object> instantiate(const Object& templ, const ScriptFactory& scripts) {
    auto o = templ.clone();
    makeScripts(*o, scripts);
    return o;
}

[[noreturn]] void LayoutBinder::fail(std::string_view field, std::string_view what) const {
    throw LayoutError("layout " + file_ + ": field " + std::string(field) + ": " +
                      std::string(what));
}

// Marks the field as used, which finish relies on, then takes slot -1. The pointer is never owned
// by the caller.
Object* LayoutBinder::object(std::string_view field) {
    used_[std::string(field)] = true;
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) fail(field, "is not bound to any object");
    auto one = it->second.find(-1);
    if (one == it->second.end()) fail(field, "is bound as an array, expected one object");
    return one->second;
}

// Returns the elements in index order. A count of 0 accepts any length, though the field must
// still be bound.
std::vector<Object*> LayoutBinder::objects(std::string_view field, std::size_t count) {
    used_[std::string(field)] = true;
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) fail(field, "is not bound to any object");
    if (it->second.count(-1)) fail(field, "is bound as one object, expected an array");
    std::vector<Object*> out;
    int expect = 0;
    for (auto& [i, o] : it->second) {
        // The slots come in ascending order, so the first mismatch is the lowest gap: with 0, 1
        // and 3 bound, expect is 2 when 3 turns up, and "[2]" is reported missing.
        if (i != expect)
            fail(std::string(field) + "[" + std::to_string(expect) + "]", "is missing");
        out.push_back(o);
        ++expect;
    }
    if (count && out.size() != count)
        fail(field,
             "has " + std::to_string(out.size()) + " elements, expected " + std::to_string(count));
    return out;
}

std::string LayoutBinder::text(std::string_view field) {
    used_[std::string(field)] = true;
    auto it = texts_.find(std::string(field));
    if (it == texts_.end()) fail(field, "has no text value");
    return it->second;
}

double LayoutBinder::number(std::string_view field) {
    used_[std::string(field)] = true;
    auto it = numbers_.find(std::string(field));
    if (it == numbers_.end()) fail(field, "has no number value");
    return it->second;
}

// Call it after the controller has asked for all its fields, or those still to come are reported
// as unknown. It throws at the first unused name, looking through objects, then texts, then
// numbers.
void LayoutBinder::finish() const {
    for (auto& [name, slots] : fields_)
        if (!used_.count(name)) fail(name, "is bound but the controller has no such field");
    for (auto& [name, v] : texts_)
        if (!used_.count(name)) fail(name, "is set but the controller has no such field");
    for (auto& [name, v] : numbers_)
        if (!used_.count(name)) fail(name, "is set but the controller has no such field");
}

}  // namespace kv
