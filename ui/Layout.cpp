/*
 * Turns a JSON layout into a tree of objects, a set of templates and a binder that hands bound
 * objects and values to a controller. Both entry points, one for a file and one for text, go
 * through build, which runs a single Parser over the root and the templates. The Parser collects
 * bound fields as it descends, and build moves them into the LayoutBinder at the end. Lookups
 * there mark names as used, so finish belongs after the last lookup. Templates hold only script
 * names until instantiate clones one and makes its scripts. Drawing components have to be
 * registered before a layout that uses them is parsed.
 */
#include "ui/Layout.h"

#include "platform/core/FileResources.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kv {

using json = rapidjson::Value;

namespace {

// Where an object sits in the layout: "root (name)/2 (child)". Kept as a chain of parents
// and spelt out only when something is wrong: most layouts are right, and building the text
// for every object would cost more than reading it.
struct Path {
    // Points at the Path in the calling object()'s frame, so a chain is valid only while the
    // objects above are still being parsed.
    const Path* parent = nullptr;
    std::string_view base;  // where the chain starts: "root", "templates.Cell"
    // Counts from 0, so the third child shows as 2.
    std::size_t index = 0;  // among the parent's children
    std::string_view name;
    std::string str() const {
        std::string out = parent ? parent->str() + "/" + std::to_string(index) : std::string(base);
        if (!name.empty()) out.append(" (").append(name).append(")");
        return out;
    }
};

// Where a value sits: an object's path and the keys under it.
struct Where {
    // Where holds only views and pointers. One made from a temporary string lasts until the end of
    // the full expression, which is enough for a call to fail but not for keeping it.
    std::string_view base;
    const Path* path = nullptr;
    std::string_view key;
    const char* sub = "";
    std::string_view leaf;
    // Not explicit: a plain path is a place too.
    Where(const char* b) : base(b) {}
    Where(const std::string& b) : base(b) {}
    Where(const Path& p, std::string_view k = {}, const char* s = "", std::string_view l = {})
        : path(&p), key(k), sub(s), leaf(l) {}
    // sub brings its own leading dot, while key and leaf get theirs here: key "text" with sub
    // ".color" ends in ".text.color", and key "animator" with leaf "open" ends in
    // ".animator.open".
    std::string str() const {
        std::string out = path ? path->str() : std::string(base);
        if (!key.empty()) out.append(".").append(key);
        out += sub;
        if (!leaf.empty()) out.append(".").append(leaf);
        return out;
    }
};

// Goes by the stored length, so a text with an escaped NUL in it stays whole. The value must
// already be known to be a string, and the view lasts as long as the document.
std::string_view nameOf(const json& j) {
    return {j.GetString(), j.GetStringLength()};
}

// An object's members in the order of their names, a name given twice counting once with its
// last value: the order that binds array fields and reports errors does not follow how a file
// happens to list them.
struct Members {
    // Names and values stay in the document, so a Members must not outlive the JSON it was made
    // from.
    std::vector<std::pair<std::string_view, const json*>> list;
    explicit Members(const json& j) {
        list.reserve(j.MemberCount());
        // Objects have a handful of keys: an insertion sort, stable, beats a general one. By
        // index: the library's member iterators compare ambiguously under C++20.
        for (rapidjson::SizeType i = 0; i < j.MemberCount(); ++i) {
            const auto it = j.MemberBegin() + i;
            const std::string_view name = nameOf(it->name);
            auto at = list.end();
            // Steps back over greater names only, so an equal one ends up just before `at`, where
            // the next test looks for it. With a and c in the list, b passes c, stops at a and
            // goes between them.
            while (at != list.begin() && std::prev(at)->first > name)
                --at;
            if (at != list.begin() && std::prev(at)->first == name)
                std::prev(at)->second = &it->value;  // of equal names the last stays
            else
                list.emplace(at, name, &it->value);
        }
    }
    // The binary search relies on the sorted, duplicate-free list the constructor leaves. Null
    // means the key is absent; a JSON null in the file comes back as a value and fails the type
    // check of its reader.
    const json* find(std::string_view key) const {
        auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [](const auto& m, std::string_view k) { return m.first < k; });
        return it != list.end() && it->first == key ? it->second : nullptr;
    }
};

// Deeper than any screen needs, and shallow enough that walking the tree cannot exhaust the
// stack.
constexpr int kMaxDepth = 100;

// The keys an object's entry may hold besides the components that draw themselves.
constexpr std::string_view kOwnKeys[] = {
    "name",   "tag",    "active",  "anchor", "pos",      "size",     "scale",  "keepInside",
    "wide",   "text",   "image",   "button", "slider",   "animator", "scroll", "grid",
    "scaler", "camera", "scripts", "bind",   "children", "maxAspect"};

// Built on first use, so a registration made during static initialisation finds the map ready.
// std::less<> lets a string_view be looked up without making a string.
std::map<std::string, DrawingReader, std::less<>>& drawingReaders() {
    static std::map<std::string, DrawingReader, std::less<>> readers;
    return readers;
}

struct Parser {
    std::string file;
    // Borrowed from the caller, and possibly empty; then no script name is known.
    const ScriptFactory& scripts;
    // From field name to slots: an array element sits under its index, a single object under -1. A
    // field never mixes the two, and the order of the inner map is what lets bind find the highest
    // index and objects() find a gap.
    std::map<std::string, std::map<int, Object*>> fields;

    [[noreturn]] void fail(const Where& where, const std::string& what) const {
        throw LayoutError("layout " + file + ": " + where.str() + ": " + what);
    }

    Color color(const json& j, const Where& where) const {
        if (!j.IsArray() || j.Size() != 4) fail(where, "a colour is [R,G,B,A] bytes");
        int v[4];
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            // A number written with a fraction is refused even if whole, such as 255.0. The 64-bit
            // read lets a value like 5000000000 reach the range check instead of being cut to an
            // int.
            if (!j[i].IsInt64()) fail(where, "colour bytes");
            const std::int64_t b = j[i].GetInt64();
            if (b < 0 || b > 255) fail(where, "colour bytes are 0..255");
            v[i] = static_cast<int>(b);
        }
        return Color::bytes(v[0], v[1], v[2], v[3]);
    }
    float num(const json& j, const Where& where) const {
        if (!j.IsNumber()) fail(where, "expected a number");
        // Far beyond any screen, and past it the pixel arithmetic would overflow.
        double d = j.GetDouble();
        // Negated so that a NaN, for which every comparison is false, fails too. The limit also
        // keeps later casts to int in range.
        if (!(std::abs(d) <= 1e6)) fail(where, "numbers are within -1000000..1000000");
        return static_cast<float>(d);
    }
    Vec2 vec(const json& j, const Where& where) const {
        if (!j.IsArray() || j.Size() != 2) fail(where, "expected [x, y]");
        return {num(j[0], where), num(j[1], where)};
    }
    std::string str(const json& j, const Where& where) const {
        if (!j.IsString()) fail(where, "expected a text");
        return std::string(nameOf(j));
    }
    bool flag(const json& j, const Where& where) const {
        if (!j.IsBool()) fail(where, "expected true or false");
        return j.GetBool();
    }
    // The checked way to a Members, whose constructor relies on being given an object.
    const Members members(const json& j, const Where& where) const {
        if (!j.IsObject()) fail(where, "expected an object");
        return Members(j);
    }

    // "menu" takes the single slot, "key[3]" takes slot 3 and "key[]" the one after the highest so
    // far. An object's keys are read in name order, so "bind" comes before "children": with
    // "key[]" a parent is numbered before its descendants, and siblings follow their order in the
    // list.
    void bind(const std::string& spec, Object* o, const Where& where) {
        auto open = spec.find('[');
        // Without a bracket `open` is npos, and substr takes the whole spec.
        std::string field = spec.substr(0, open);
        if (field.empty()) fail(where, "empty field name in bind");
        auto& slots = fields[field];
        if (open == std::string::npos) {
            // Slots of an array count here too, so a plain name clashes with an earlier "key[0]"
            // as well as with an earlier plain bind.
            if (!slots.empty()) fail(where, "field " + field + " is bound twice");
            slots[-1] = o;
            return;
        }
        if (spec.back() != ']') fail(where, "bad bind " + spec);
        // The brackets are at least two characters, so the length cannot wrap below zero.
        // "key[12]" has size 7 and `open` 3, which leaves 7 - 3 - 2 = 2 characters: "12".
        std::string idx = spec.substr(open + 1, spec.size() - open - 2);
        if (slots.count(-1))
            fail(where, "field " + field + " is bound as one object and as an array");
        if (idx.empty()) {
            // After "key[3]" this gives 4; slots 0 to 2 must still be filled elsewhere, or
            // objects() reports the first gap.
            int next = slots.empty() ? 0 : slots.rbegin()->first + 1;
            slots[next] = o;
            return;
        }
        int i = 0;
        for (char c : idx) {
            // The size is tested before each digit is added, so the index can reach 1000009 at
            // most and i * 10 cannot overflow. Leading zeros pass: "key[03]" is slot 3.
            if (c < '0' || c > '9' || i > 100000) fail(where, "bad index in bind " + spec);
            i = i * 10 + (c - '0');
        }
        if (slots.count(i)) fail(where, "field " + spec + " is bound twice");
        slots[i] = o;
    }

    // Builds one object and, by recursion, all below it. `here` is a copy because the object's
    // name is written into it, and the children's paths then point at that copy. bindFields is
    // true under the root and false under templates, where no scripts are made and a bind is
    // refused. The root has depth 0, so 100 levels may lie below it.
    std::unique_ptr<Object> object(const json& j, Path here, bool bindFields, int depth = 0) {
        if (!j.IsObject()) fail(here, "an object is a JSON object");
        if (depth > kMaxDepth) fail(here, "objects nest deeper than " + std::to_string(kMaxDepth));
        const Members m(j);
        auto o = std::make_unique<Object>();
        // Read ahead of the loop so that errors in keys sorting before "name", such as "anchor",
        // can show it too. The path only views o->name, which must stay unchanged until this call
        // ends.
        if (const json* n = m.find("name")) {
            o->name = str(*n, Where(here, "name"));
            here.name = o->name;
        }
        for (const auto& [k, vp] : m.list) {
            const json& v = *vp;
            const Where w(here, k);
            // Handled above; the empty branch keeps it from being refused as an unknown property.
            if (k == "name") {
            } else if (k == "tag") {
                o->tag = str(v, w);
            } else if (k == "active") {
                o->setActive(flag(v, w));
            } else if (k == "anchor") {
                // Fractions of the parent, with y counted down from its top edge, whereas the y of
                // "pos" points up. Layout adds "size" to the anchored span: [0, 0, 1, 1] with size
                // [-20, 0] gives the parent's height and 20 units less than its width.
                if (!v.IsArray() || v.Size() != 4) fail(w, "expected [minX, minY, maxX, maxY]");
                for (rapidjson::SizeType i = 0; i < 4; ++i)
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
                // Layout applies the limit only above zero. With 1.5, a box of 900 by 400 is
                // narrowed to 600 about its centre.
                if (!(o->maxAspect > 0)) fail(w, "maxAspect (width to height) must be positive");
            } else if (k == "wide") {
                // Replaces the object's own anchor, pos, size and maxAspect together once the
                // parent is at least `from` times as wide as high: 1.5 covers 1500 by 1000 but not
                // 1400 by 1000. A key left out here therefore takes WidePlacement's default, not
                // the object's own value.
                WidePlacement wp;
                const Members p = members(v, w);
                if (auto* x = p.find("from")) wp.from = num(*x, Where(here, k, ".from"));
                if (!(wp.from > 0)) fail(w, "from (width to height) must be positive");
                if (auto* x = p.find("anchor")) {
                    if (!x->IsArray() || x->Size() != 4)
                        fail(Where(here, k, ".anchor"), "expected [minX, minY, maxX, maxY]");
                    for (rapidjson::SizeType i = 0; i < 4; ++i)
                        wp.anchor[i] = num((*x)[i], Where(here, k, ".anchor"));
                }
                if (auto* x = p.find("pos")) wp.position = vec(*x, Where(here, k, ".pos"));
                if (auto* x = p.find("size")) wp.size = vec(*x, Where(here, k, ".size"));
                if (auto* x = p.find("maxAspect")) {
                    wp.maxAspect = num(*x, Where(here, k, ".maxAspect"));
                    if (!(wp.maxAspect > 0)) fail(Where(here, k, ".maxAspect"), "must be positive");
                }
                // Optional: without it the scaler's own reference holds in the wide placement too.
                if (auto* x = p.find("reference")) {
                    wp.reference = vec(*x, Where(here, k, ".reference"));
                    if (wp.reference->x <= 0 || wp.reference->y <= 0)
                        fail(Where(here, k, ".reference"), "reference must be positive");
                }
                o->wide = wp;
            } else if (k == "text") {
                // Like the other components, starts from its struct's defaults, takes over the
                // keys present and is stored once complete.
                Text t;
                const Members p = members(v, w);
                if (auto* x = p.find("value")) t.value = str(*x, Where(here, k, ".value"));
                if (auto* x = p.find("color")) t.color = color(*x, Where(here, k, ".color"));
                if (auto* x = p.find("size")) t.size = num(*x, Where(here, k, ".size"));
                if (auto* x = p.find("bold")) t.bold = flag(*x, Where(here, k, ".bold"));
                if (auto* x = p.find("align")) t.align = str(*x, Where(here, k, ".align"));
                if (auto* x = p.find("font")) t.font = str(*x, Where(here, k, ".font"));
                o->text = t;
            } else if (k == "image") {
                Image im;
                const Members p = members(v, w);
                if (auto* x = p.find("color")) im.color = color(*x, Where(here, k, ".color"));
                if (auto* x = p.find("sprite")) im.sprite = str(*x, Where(here, k, ".sprite"));
                if (auto* x = p.find("enabled")) im.enabled = flag(*x, Where(here, k, ".enabled"));
                if (auto* x = p.find("shape")) im.shape = str(*x, Where(here, k, ".shape"));
                if (auto* x = p.find("radius")) im.radius = num(*x, Where(here, k, ".radius"));
                if (auto* x = p.find("border")) im.border = num(*x, Where(here, k, ".border"));
                if (auto* x = p.find("raycast")) im.raycast = flag(*x, Where(here, k, ".raycast"));
                o->image = im;
            } else if (k == "button") {
                Button b;
                const Members p = members(v, w);
                if (auto* x = p.find("onClick")) b.onClick = str(*x, Where(here, k, ".onClick"));
                if (auto* x = p.find("interactable"))
                    b.interactable = flag(*x, Where(here, k, ".interactable"));
                o->button = b;
            } else if (k == "slider") {
                Slider sl;
                const Members p = members(v, w);
                if (auto* x = p.find("value")) sl.value = num(*x, Where(here, k, ".value"));
                if (auto* x = p.find("min")) sl.min = num(*x, Where(here, k, ".min"));
                if (auto* x = p.find("max")) sl.max = num(*x, Where(here, k, ".max"));
                if (auto* x = p.find("fill")) sl.fill = color(*x, Where(here, k, ".fill"));
                o->slider = sl;
            } else if (k == "animator") {
                Animator a;
                if (!v.IsObject()) fail(w, "expected trigger: animation");
                // The loop's hidden reference to `list` keeps the temporary Members alive until
                // the loop ends. Trigger names are free, so they go into the error's place as the
                // leaf.
                for (const auto& [t, x] : Members(v).list)
                    a.animations[std::string(t)] = str(*x, Where(here, k, "", t));
                o->animator = a;
            } else if (k == "scroll") {
                ScrollView sv;
                // true is short for a view with default settings. false is refused; a view that
                // starts switched off is written {"enabled": false}.
                if (v.IsObject()) {
                    // The pointer leads into the document, so it outlives the temporary Members.
                    if (auto* x = Members(v).find("enabled"))
                        sv.enabled = flag(*x, Where(here, k, ".enabled"));
                } else if (!v.IsBool() || !v.GetBool()) {
                    fail(w, "expected true or {\"enabled\": ...}");
                }
                o->scroll = sv;
            } else if (k == "grid") {
                GridLayout g;
                const Members p = members(v, w);
                if (auto* x = p.find("cell")) g.cell = vec(*x, Where(here, k, ".cell"));
                if (auto* x = p.find("spacing")) g.spacing = vec(*x, Where(here, k, ".spacing"));
                // num's range makes the cast to int well defined. A fraction is dropped: 3.9 gives
                // 3, and 0.5 gives 0, which the test below refuses.
                if (auto* x = p.find("columns")) g.columns = static_cast<int>(num(*x, w));
                if (auto* x = p.find("fitHeight"))
                    g.fitHeight = flag(*x, Where(here, k, ".fitHeight"));
                if (auto* x = p.find("enabled")) g.enabled = flag(*x, Where(here, k, ".enabled"));
                // gridWalk limits a chosen column to columns - 1, which would be negative for 0.
                if (g.columns < 1) fail(w, "columns must be at least 1");
                o->grid = g;
            } else if (k == "scaler") {
                // Layout divides the object's pixels by the reference and takes the smaller ratio:
                // 800 by 600 in 1600 by 900 pixels gives min(2, 1.5) = 1.5.
                Scaler sc;
                const Members p = members(v, w);
                if (auto* x = p.find("reference"))
                    sc.reference = vec(*x, Where(here, k, ".reference"));
                if (sc.reference.x <= 0 || sc.reference.y <= 0)
                    fail(w, "reference must be positive");
                o->scaler = sc;
            } else if (k == "camera") {
                o->cameraBackground = color(v, w);
            } else if (k == "scripts") {
                if (!v.IsArray()) fail(w, "expected a list of script names");
                for (const auto& sv : v.GetArray()) {
                    std::string n = str(sv, w);
                    o->scriptNames.push_back(n);
                    // Templates keep only the names: each copy gets scripts of its own.
                    if (!bindFields) continue;
                    auto b = scripts ? scripts(n) : nullptr;
                    if (!b) fail(w, "unknown script " + n);
                    // The plain pointer stays good when the tree is put together, because moving a
                    // unique_ptr does not move the object it owns.
                    b->object = o.get();
                    o->scripts.push_back(std::move(b));
                }
            } else if (k == "bind") {
                // A bound field would point at the template itself, not at the copies made from
                // it.
                if (!bindFields) fail(w, "a template cannot bind controller fields");
                if (v.IsString()) {
                    bind(std::string(nameOf(v)), o.get(), w);
                } else if (v.IsArray()) {
                    // One object may serve several fields, or several slots of one array.
                    for (const auto& b : v.GetArray())
                        bind(str(b, w), o.get(), w);
                } else {
                    fail(w, "expected a field name or a list of them");
                }
            } else if (k == "children") {
                if (!v.IsArray()) fail(w, "expected a list");
                std::size_t i = 0;
                o->children.reserve(v.Size());
                for (const auto& c : v.GetArray()) {
                    auto child = object(c, Path{&here, {}, i++, {}}, bindFields, depth + 1);
                    // Ownership runs downwards through `children`; `parent` is only a way back up.
                    child->parent = o.get();
                    o->children.push_back(std::move(child));
                }
            } else if (const auto r = drawingReaders().find(k); r != drawingReaders().end()) {
                // Reached only by keys that none of the branches above takes. The Fields borrows
                // this parser, path and key, so a reader must finish with it before returning.
                const Fields f{*this, members(v, w), here, k};
                // A reader that returns null adds nothing. Items are appended in name order of
                // their keys, so rearranging the file does not change their order.
                if (auto d = r->second(f)) o->drawings.items.push_back(std::move(d));
            } else {
                fail(w, "unknown property");
            }
        }
        return o;
    }

    // A component's own keys, read with the checks of the rest of the layout.
    struct Fields : ComponentFields {
        const Parser& parser;
        const Members m;
        const Path& here;
        std::string_view component;
        Fields(const Parser& p, Members members, const Path& h, std::string_view c)
            : parser(p), m(std::move(members)), here(h), component(c) {}
        Where at(std::string_view key) const { return Where(here, component, "", key); }
        bool has(std::string_view key) const override { return m.find(key) != nullptr; }
        // `otherwise` stands in for an absent key only; a value of the wrong type still fails.
        float number(std::string_view key, float otherwise) const override {
            const json* x = m.find(key);
            return x ? parser.num(*x, at(key)) : otherwise;
        }
        Color color(std::string_view key, Color otherwise) const override {
            const json* x = m.find(key);
            return x ? parser.color(*x, at(key)) : otherwise;
        }
        std::string text(std::string_view key, std::string otherwise) const override {
            const json* x = m.find(key);
            return x ? parser.str(*x, at(key)) : otherwise;
        }
        // For values of the right type that the component cannot accept; the error names its place
        // as the parser's own checks do.
        [[noreturn]] void refuse(std::string_view key, const std::string& why) const override {
            parser.fail(at(key), why);
        }
    };
};

// The returned document owns the memory that the parser's views point into, so it must be held
// until build returns. JSON errors are rethrown as LayoutError, giving callers one type to catch.
std::unique_ptr<Json> parseJson(std::string_view text, const std::string& fileName) {
    try {
        return readJson(text);
    } catch (const JsonError& e) {
        throw LayoutError("layout " + fileName + ": not valid JSON: " + e.what());
    }
}

LoadedLayout build(const json& doc, const std::string& fileName, const ScriptFactory& scripts) {
    Parser p{fileName, scripts, {}};
    if (!doc.IsObject()) p.fail("top level", "expected an object");
    const Members top(doc);
    LoadedLayout out;
    out.file = fileName;
    const json* controller = top.find("controller");
    if (!controller) p.fail("top level", "no controller named");
    out.controller = p.str(*controller, "controller");
    const json* root = top.find("root");
    if (!root) p.fail("top level", "no root object");
    // Binding is on for this tree alone, so each object in the field table belongs to out.root.
    out.root = p.object(*root, Path{nullptr, "root", 0, {}}, true);
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
    if (const json* v = top.find("values")) {
        for (const auto& [k, x] : p.members(*v, "values").list) {
            // The JSON type picks the map, so a quoted "12" is a text and LayoutBinder::number
            // will not find it.
            if (x->IsString())
                texts[std::string(k)] = std::string(nameOf(*x));
            else if (x->IsNumber())
                numbers[std::string(k)] = x->GetDouble();
            else
                p.fail(std::string("values.").append(k), "expected a text or a number");
        }
    }
    if (const json* t = top.find("templates")) {
        for (const auto& [k, x] : p.members(*t, "templates").list) {
            // The Path only views this string, hence a named local that lives through the call.
            const std::string base = std::string("templates.").append(k);
            out.templates[std::string(k)] = p.object(*x, Path{nullptr, base, 0, {}}, false);
        }
    }
    // The table is complete only now that the root is parsed, and moving it empties the parser's
    // copy. The binder's object pointers do not own anything: they hold for as long as the tree in
    // out.root does.
    out.binder = std::make_unique<LayoutBinder>(fileName, std::move(p.fields), std::move(texts),
                                                std::move(numbers));
    return out;
}

}  // namespace

LoadedLayout parseLayout(const std::string& text, const std::string& fileName,
                         const ScriptFactory& scripts) {
    // The temporary document lives to the end of this statement, and so through the whole of
    // build.
    return build(parseJson(text, fileName)->root, fileName, scripts);
}

LoadedLayout loadLayout(const std::string& path, const ScriptFactory& scripts) {
    // Read again each time a screen is loaded: reading costs about a millisecond, and a tree
    // kept for every screen would stay in memory for as long as the game runs.
    std::string why;
    const std::string text = readWholeFile(path, why);
    // Failure is told by the reason and not by an empty text, which an empty file gives as well.
    if (!why.empty()) throw LayoutError("layout " + path + ": cannot be read: " + why);
    return build(parseJson(text, path)->root, path, scripts);
}

namespace {
// Makes the scripts that parsing left out, an object's own before its children's. It appends, so a
// second run over the same tree would double them.
void makeScripts(Object& o, const ScriptFactory& scripts) {
    for (const auto& n : o.scriptNames) {
        // A template's unknown script name comes to light here, when a copy is made, and not while
        // the layout loads.
        auto b = scripts ? scripts(n) : nullptr;
        if (!b) throw LayoutError("template object " + o.name + ": unknown script " + n);
        b->object = &o;
        o.scripts.push_back(std::move(b));
    }
    for (auto& c : o.children)
        makeScripts(*c, scripts);
}
}  // namespace

// Scripts are made after cloning so that each one's `object` is the copy, not the template. If one
// cannot be made, the unfinished copy is freed as the exception leaves.
std::unique_ptr<Object> instantiate(const Object& templ, const ScriptFactory& scripts) {
    auto o = templ.clone();
    makeScripts(*o, scripts);
    return o;
}

[[noreturn]] void LayoutBinder::fail(std::string_view field, std::string_view what) const {
    throw LayoutError("layout " + file_ + ": field " + std::string(field) + ": " +
                      std::string(what));
}

// Takes only fields bound by a plain name. The pointer returned still belongs to the layout's
// tree.
Object* LayoutBinder::object(std::string_view field) {
    used_[std::string(field)] = true;
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) fail(field, "is not bound to any object");
    auto one = it->second.find(-1);
    if (one == it->second.end()) fail(field, "is bound as an array, expected one object");
    return one->second;
}

// Returns the elements in index order and insists on an unbroken run from 0: slots 0, 1 and 3 fail
// with "[2] is missing". A count of 0 accepts any length.
std::vector<Object*> LayoutBinder::objects(std::string_view field, std::size_t count) {
    used_[std::string(field)] = true;
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) fail(field, "is not bound to any object");
    if (it->second.count(-1)) fail(field, "is bound as one object, expected an array");
    std::vector<Object*> out;
    int expect = 0;
    for (auto& [i, o] : it->second) {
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

// Objects, texts and numbers share used_, so a name asked for as one kind counts as used for the
// others as well.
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

// Call it once the controller has taken all it needs, since a field not yet asked for is reported
// as unknown. It throws at the first leftover, looking at objects, then texts, then numbers.
void LayoutBinder::finish() const {
    for (auto& [name, slots] : fields_)
        if (!used_.count(name)) fail(name, "is bound but the controller has no such field");
    for (auto& [name, v] : texts_)
        if (!used_.count(name)) fail(name, "is set but the controller has no such field");
    for (auto& [name, v] : numbers_)
        if (!used_.count(name)) fail(name, "is set but the controller has no such field");
}

// Returns false for an empty key or reader, a key the parser handles itself, or one already
// registered, whose first reader stays.
bool addDrawingComponent(std::string key, DrawingReader read) {
    if (!read || key.empty()) return false;
    // Parser::object tests its own keys first, so a reader under one of them would never run. A
    // key added there belongs in kOwnKeys too.
    for (std::string_view own : kOwnKeys)
        if (key == own) return false;
    return drawingReaders().emplace(std::move(key), std::move(read)).second;
}

}  // namespace kv
