#include "app/Driver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MemoryStore.h"
#include "platform/headless/Services.h"
#include "state/Format.h"
#include "state/Utf8.h"

namespace kv {

namespace {

std::string escape(const std::string& s) {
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

std::string number(float v) {
    return format::general(v);
}

bool parseInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool parseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// A float for the store from any number text, "nan", "inf" and "-inf" included: a value past a
// float's range becomes an infinity (the plain cast of one is undefined).
bool parseFloat(const std::string& s, float& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);  // past a double's range: ±HUGE_VAL
    if (end != s.c_str() + s.size()) return false;
    if (std::isnan(d))
        out = std::numeric_limits<float>::quiet_NaN();
    else if (std::fabs(d) > std::numeric_limits<float>::max())
        out = std::copysign(std::numeric_limits<float>::infinity(),
                            static_cast<float>(d > 0 ? 1 : -1));
    else
        out = static_cast<float>(d);
    return true;
}

class Session;

struct Command {
    const char* name;
    const char* args;  // as --help shows them; "" when it takes none
    const char* help;  // "": listed with the next command, on its line; a line break continues
    void (Session::*run)(const std::string& arg);
};

class Session {
  public:
    Session(const DriverOptions& o, std::ostream& out, std::ostream& err)
        : out_(out), err_(err), resources_(o.dataDir), random_(20220101u), clock_(elapsed_) {
        if (o.storePath.empty()) {
            store_ = std::make_unique<MemoryStore>();
        } else {
            store_ = SqliteStore::open(o.storePath, err);
        }
        app_ =
            std::make_unique<App>(App::Services{*store_, clock_, device_, resources_, log_, random_,
                                                share_, share_, &notifications_, &consent_, &ads_},
                                  o.layoutDir);
    }

    // false: stop reading.
    bool run(const std::string& line) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (cmd.empty() || cmd[0] == '#') return true;
        try {
            dispatch(cmd, rest);
            out_.flush();
            return !quit_;
        } catch (const ResourceError& e) {
            err_ << "kvelmo: " << e.what() << "\n";
            exitCode_ = 2;
            return false;
        } catch (const LayoutError& e) {
            err_ << "kvelmo: " << e.what() << "\n";
            exitCode_ = 2;
            return false;
        }
    }
    int exitCode() const { return exitCode_; }
    void dispatch(const std::string& cmd, const std::string& arg);

  private:
    void error(const std::string& what) { out_ << "error: " << what << "\n"; }

    Object* fieldObject(const std::string& name) {
        Object* o = resolve(name);
        if (!o) error("no field " + name);
        return o;
    }

    // The first script of that kind on the screen, in draw order.
    static Behaviour* findScript(Object& o, std::string_view kind) {
        for (std::size_t i = 0; i < o.scripts.size() && i < o.scriptNames.size(); ++i)
            if (o.scriptNames[i] == kind) return o.scripts[i].get();
        for (auto& c : o.children)
            if (Behaviour* s = findScript(*c, kind)) return s;
        return nullptr;
    }
    Behaviour* script(std::string_view kind) {
        Screen* sc = app_->screen();
        return sc && sc->root ? findScript(*sc->root, kind) : nullptr;
    }

    // The calendar grid's cells, day 1 first; none before the calendar is built.
    std::vector<std::unique_ptr<Object>>* cells() {
        Behaviour* s = script("Spawner");
        return s && s->object ? &s->object->children : nullptr;
    }

    // "cell[N]" or "cell[last]" (tomorrow's cell): the cell; the rest of the name after it.
    Object* cellOf(const std::string& name, std::string& rest) {
        auto close = name.find(']');
        auto* all = cells();
        if (name.rfind("cell[", 0) != 0 || close == std::string::npos || !all) return nullptr;
        rest = name.substr(close + 1);
        std::string which = name.substr(5, close - 5);
        if (all->empty()) return nullptr;
        if (which == "last") return all->back().get();
        int n = 0;
        if (!parseInt(which, n) || n < 1 || static_cast<std::size_t>(n) > all->size())
            return nullptr;
        return (*all)[static_cast<std::size_t>(n - 1)].get();
    }

    // The script a component path names, and the field after it: "Spawner.rok",
    // "cell[N].text". Null when the name is a plain controller field.
    Behaviour* scriptField(const std::string& name, std::string& field, bool& isPath) {
        isPath = false;
        if (name.rfind("cell[", 0) == 0) {
            isPath = true;
            std::string rest;
            Object* cell = cellOf(name, rest);
            if (!cell || rest.size() < 2 || rest[0] != '.') return nullptr;
            field = rest.substr(1);
            return findScript(*cell, "Calendar");
        }
        auto dot = name.find('.');
        if (dot == std::string::npos) return nullptr;
        isPath = true;
        field = name.substr(dot + 1);
        return script(name.substr(0, dot));
    }

    Object* resolve(const std::string& name) {
        if (name.rfind("cell[", 0) == 0 && name.back() == ']') {
            std::string rest;
            Object* cell = cellOf(name, rest);
            return rest.empty() ? cell : nullptr;
        }
        std::string field;
        bool isPath = false;
        if (Behaviour* s = scriptField(name, field, isPath)) return s->boundObject(field);
        if (isPath) return nullptr;
        Controller* c = app_->controller();
        if (!c) return nullptr;
        // The day arrows are the buttons around their themed icons.
        if (name == "arrowPrev" || name == "arrowNext") {
            Object* icon = c->boundObject(name == "arrowPrev" ? "beforeIm" : "nextIm");
            return icon ? icon->parent : nullptr;
        }
        return c->boundObject(name);
    }

    void step() {
        constexpr double dt = 1.0 / 60.0;
        // The clock reads elapsed_: whatever the frame runs sees the frame's own time.
        elapsed_ = app_->elapsed() + dt;
        app_->frame(dt);
        device_.setBack(false);
        if (device_.quitRequested()) quit_ = true;
    }

  public:
    // The commands' handlers; kCommands names them.
    void quit(const std::string&) { quit_ = true; }
    void clock(const std::string& arg) {
        DateTime t;
        if (!DateTime::parse(arg, t)) return error("clock takes YYYY-MM-DD HH:MM:SS");
        clock_.set(t);
    }
    void deviceLanguage(const std::string& arg) { device_.setLanguage(arg); }
    void screenSize(const std::string& arg) {
        std::istringstream a(arg);
        int w = 0, h = 0;
        // The painter allocates the whole picture: a side beyond this is a mistake, not a phone.
        constexpr int kMaxSide = 8192;
        if (!(a >> w >> h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return error("screen-size takes W H in pixels, up to 8192 each");
        device_.setSize(w, h);
    }
    void load(const std::string& arg) {
        int n = 0;
        if (!parseInt(arg, n) || App::layoutFor(n).empty()) return error("no screen " + arg);
        // Without the daily screen there is no game to drive, so its layout going missing stays
        // fatal; the other screens of the list arrive with their layout files.
        if (n != kDailyScreen && !app_->hasLayout(n))
            return error("screen " + arg + " is not built yet");
        app_->start(n);
    }
    void screen(const std::string&) { out_ << app_->currentScreen() << "\n"; }
    void press(const std::string& name) {
        Screen* sc = app_->screen();
        Object* target = nullptr;
        if (name.rfind("cell[", 0) == 0 || name.find('.') != std::string::npos ||
            name == "arrowPrev" || name == "arrowNext") {
            Object* o = resolve(name);
            if (o && o->button && o->activeInHierarchy()) target = o;
        } else {
            target = sc ? sc->shownButton(name) : nullptr;
        }
        if (!target) return error("no shown button " + name);
        app_->press(*target);
        if (device_.quitRequested()) quit_ = true;
    }
    void type(const std::string& arg) {
        for (const auto& c : utf8::chars(arg))
            press(c);
    }
    void call(const std::string& arg) {
        std::string op;
        bool isPath = false;
        if (Behaviour* s = scriptField(arg, op, isPath)) {
            if (!s->call(op)) error("no operation " + arg);
            store_->commit();
            return;
        }
        if (isPath || !app_->controller() || !app_->call(arg)) error("no operation " + arg);
    }
    void cellCount(const std::string&) {
        auto* all = cells();
        std::size_t shown = 0;
        if (all)
            for (const auto& c : *all)
                shown += c->activeSelf() ? 1 : 0;
        out_ << (all ? all->size() : 0) << " " << shown << "\n";
    }
    void back(const std::string&) { device_.setBack(true); }
    void culture(const std::string& arg) {
        // Only the decimal separator matters to the game.
        static const char* const comma[] = {"cs", "sk", "de", "fr", "es", "it", "pl", "ru"};
        std::string lang = arg.substr(0, arg.find_first_of("-_"));
        bool isComma = false;
        for (const char* c : comma)
            isComma = isComma || lang == c;
        device_.setSeparator(isComma ? "," : ".");
    }
    void shared(const std::string&) { out_ << escape(share_.shared) << "\n"; }
    void clipboard(const std::string&) { out_ << escape(share_.clipboard) << "\n"; }
    void opened(const std::string&) { out_ << escape(share_.opened) << "\n"; }
    void resolution(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
            if (!o->scaler) return error(arg + " has no scaler");
            out_ << number(o->scaler->reference.x) << "," << number(o->scaler->reference.y) << "\n";
        }
    }
    void position(const std::string& arg) {
        if (Object* o = fieldObject(arg))
            out_ << number(o->position.x) << "," << number(o->position.y) << "\n";
    }
    void wait(const std::string& arg) {
        double secs = 0;
        if (!parseDouble(arg, secs) || secs < 0 || secs > 86400 * 3)
            return error("wait takes seconds");
        long frames = std::lround(secs * 60);
        for (long i = 0; i < frames && !quit_; ++i)
            step();
    }
    void storeInt(const std::string& key) {
        if (present(key)) out_ << store_->getInt(key, 0) << "\n";
    }
    void storeFloat(const std::string& key) {
        if (present(key)) out_ << number(store_->getFloat(key, 0)) << "\n";
    }
    void storeText(const std::string& key) {
        if (present(key)) out_ << escape(store_->getText(key, "")) << "\n";
    }
    void setInt(const std::string& arg) {
        std::string key, v;
        int iv = 0;
        if (!keyValue("set-int", arg, key, v)) return;
        if (!parseInt(v, iv)) return error("not an integer: " + v);
        store_->setInt(key, iv);
        store_->commit();
    }
    void setFloat(const std::string& arg) {
        std::string key, v;
        float fv = 0;
        if (!keyValue("set-float", arg, key, v)) return;
        if (!parseFloat(v, fv)) return error("not a number: " + v);
        store_->setFloat(key, fv);
        store_->commit();
    }
    void setText(const std::string& arg) {
        std::string key, v;
        if (!keyValue("set-text", arg, key, v)) return;
        store_->setText(key, v);
        store_->commit();
    }
    void deleteKey(const std::string& key) {
        store_->deleteKey(key);
        store_->commit();
    }
    void deleteAll(const std::string&) {
        store_->deleteAll();
        store_->commit();
    }
    void text(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
            Text* t = o->firstText();
            if (!t) return error(arg + " has no text");
            out_ << escape(t->value) << "\n";
        }
    }
    void color(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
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
    void shown(const std::string& arg) {
        if (Object* o = fieldObject(arg)) out_ << (o->activeInHierarchy() ? 1 : 0) << "\n";
    }
    void interactable(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
            if (!o->button) return error(arg + " is not a button");
            out_ << (o->button->interactable ? 1 : 0) << "\n";
        }
    }
    void value(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
            if (!o->slider) return error(arg + " is not a slider");
            out_ << number(o->slider->value) << "\n";
        }
    }
    void sprite(const std::string& arg) {
        if (Object* o = fieldObject(arg)) {
            if (!o->image) return error(arg + " has no image");
            out_ << o->image->sprite << "\n";
        }
    }
    void field(const std::string& arg) {
        Controller* c = app_->controller();
        std::string name;
        bool isPath = false;
        std::optional<std::string> v;
        if (Behaviour* s = scriptField(arg, name, isPath))
            v = s->plainField(name);
        else if (!isPath && c)
            v = c->plainField(arg);
        if (!v) return error("no field " + arg);
        out_ << escape(*v) << "\n";
    }
    void triggers(const std::string&) {
        if (Screen* sc = app_->screen()) {
            for (const auto& f : sc->fired)
                out_ << fieldName(*f.object) << " " << f.trigger << "\n";
            sc->fired.clear();
        }
        out_ << "end\n";
    }
    void log(const std::string&) {
        for (const auto& l : log_.take())
            out_ << escape(l) << "\n";
        out_ << "end\n";
    }
    void notifications(const std::string&) {
        for (const auto& [channel, n] : notifications_.scheduled)
            out_ << escape(channel) << "|" << escape(n.title) << "|" << escape(n.text) << "|"
                 << escape(n.largeIcon) << "|" << n.fireTime.str() << "\n";
        out_ << "end\n";
    }
    void channels(const std::string&) {
        static const char* const levels[] = {"none", "min", "low", "default", "high"};
        for (const auto& c : notifications_.channels)
            out_ << escape(c.id) << "|" << escape(c.name) << "|" << escape(c.description) << "|"
                 << levels[static_cast<int>(c.importance)] << "\n";
        out_ << "end\n";
    }
    void consent(const std::string& arg) {
        for (ConsentStatus st : {ConsentStatus::Unknown, ConsentStatus::NotRequired,
                                 ConsentStatus::Required, ConsentStatus::Obtained})
            if (arg == consentStatusName(st)) return consent_.setStatus(st);
        error("consent takes unknown, not-required, required or obtained");
    }
    void consentError(const std::string& arg) {
        auto sp = arg.find(' ');
        std::string which = arg.substr(0, sp);
        std::string text = sp == std::string::npos ? "" : arg.substr(sp + 1);
        if (text.empty() || (which != "update" && which != "form"))
            return error("consent-error takes update TEXT or form TEXT");
        (which == "update" ? consent_.updateError : consent_.formError) = text;
    }
    void consentForm(const std::string&) {
        out_ << (consent_.formShown() ? "shown" : "hidden") << "\n";
    }
    void consentAnswer(const std::string&) {
        if (!consent_.answer()) return error("no consent form is shown");
        store_->commit();
    }
    void adsError(const std::string& arg) { ads_.nextError = arg; }
    void banner(const std::string&) {
        switch (ads_.state()) {
            case FakeAds::State::Loaded:
                out_ << "loaded\n";
                break;
            case FakeAds::State::Requested:
                out_ << "requested\n";
                break;
            case FakeAds::State::Off:
                out_ << "off\n";
                break;
        }
    }
    void screenshot(const std::string& arg) { picture("screenshot", arg); }
    void rect(const std::string& arg) { picture("rect", arg); }
    // What a tap at a pixel lands on (the topmost object that takes taps: a button or a
    // backdrop), as the names from the root down, or "none": what lies on top there takes the
    // tap, whatever else is open.
    void hit(const std::string& arg) {
        Screen* sc = app_->screen();
        if (!sc) return error("no screen loaded");
        std::istringstream in(arg);
        double x = 0, y = 0;
        std::string rest;
        if (!(in >> x >> y) || (in >> rest) || !std::isfinite(x) || !std::isfinite(y))
            return error("hit takes X Y");
        app_->layout();
        const Object* o = sc->tapTargetAt(static_cast<float>(x), static_cast<float>(y));
        if (!o) {
            out_ << "none\n";
            return;
        }
        std::string path = o->name;
        for (const Object* p = o->parent; p; p = p->parent)
            path = p->name + "/" + path;
        out_ << path << "\n";
    }

  private:
    static constexpr int kDailyScreen = 1;

    bool present(const std::string& key) {
        if (store_->has(key)) return true;
        out_ << "absent\n";
        return false;
    }

    // KEY VALUE: the value is the rest of the line, so a text may hold spaces or be empty
    // ("set-text KEY " with the space).
    bool keyValue(const char* cmd, const std::string& arg, std::string& key, std::string& v) {
        auto sp = arg.find(' ');
        key = arg.substr(0, sp);
        if (key.empty() || sp == std::string::npos) {
            error(std::string(cmd) + " takes KEY V");
            return false;
        }
        v = arg.substr(sp + 1);
        return true;
    }

    // The picture the window would show, drawn offscreen (no display needed).
    void picture(const std::string& cmd, const std::string& arg) {
        Screen* sc = app_->screen();
        if (!sc) return error("no screen loaded");
        app_->layout();
        if (cmd == "rect") {
            if (Object* o = fieldObject(arg))
                out_ << std::lround(o->world.x) << "," << std::lround(o->world.y) << ","
                     << std::lround(o->world.w) << "," << std::lround(o->world.h) << "\n";
            return;
        }
        if (arg.empty()) return error("screenshot takes FILE");
        try {
            if (!painter_) painter_ = std::make_unique<Painter>();
            painter_->paint(*sc, device_.screenWidth(), device_.screenHeight());
        } catch (const std::exception& e) {
            return error(e.what());
        }
        std::string why;
        if (!painter_->savePng(arg, why)) error(why);
    }

    // The controller field an object is bound to, else its name.
    std::string fieldName(const Object& o) {
        Controller* c = app_->controller();
        std::string f = c ? c->fieldNameOf(o) : "";
        return f.empty() ? o.name : f;
    }

    std::ostream& out_;
    std::ostream& err_;
    double elapsed_ = 0;
    FileResources resources_;
    SeededRandom random_;
    VirtualClock clock_;
    HeadlessDevice device_;
    BufferLog log_;
    RecordingShare share_;
    RecordingNotifications notifications_;
    FakeConsent consent_;
    FakeAds ads_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Painter> painter_;
    bool quit_ = false;
    int exitCode_ = 0;
};

const Command kCommands[] = {
    {"clock", "YYYY-MM-DD HH:MM:SS", "set the local date and time; virtual time runs on from there",
     &Session::clock},
    {"device-language", "CODE", "system language for later starts: cs, sk, en, de, ...",
     &Session::deviceLanguage},
    {"screen-size", "W H", "screen size in pixels, up to 8192 a side", &Session::screenSize},
    {"load", "N",
     "load screen N (0 menu, 1 daily, 2 challenge, 3 start) and start\n"
     "it; a screen not built yet is an error",
     &Session::load},
    {"screen", "", "the number of the screen on show, -1 before the first load", &Session::screen},
    {"press", "NAME",
     "tap the button of the shown object NAME, as a finger would (keys\n"
     "are named by their values: A, Č, Backspace, Enter), or the FIELD\n"
     "that is a button: cell[N], Spawner.prev, arrowNext",
     &Session::press},
    {"type", "WORD", "press each letter of WORD in turn", &Session::type},
    {"call", "OPERATION",
     "run a public operation of the current controller, or one of a\n"
     "script: Spawner.PrevWords, cell[N].GoToLevel",
     &Session::call},
    {"back", "", "press the back key during the next frame", &Session::back},
    {"culture", "CODE", "the device's culture for number formats: cs-CZ, en-US, ...",
     &Session::culture},
    {"shared", "", "", &Session::shared},
    {"clipboard", "", "", &Session::clipboard},
    {"opened", "", "the last text shared, copied, or address opened, or \"none\"",
     &Session::opened},
    {"resolution", "FIELD", "a scaler's reference resolution as x,y", &Session::resolution},
    {"position", "FIELD", "an object's anchored position as x,y", &Session::position},
    {"wait", "SECONDS", "advance virtual time frame by frame, running everything due",
     &Session::wait},
    {"store-int", "KEY", "", &Session::storeInt},
    {"store-float", "KEY", "", &Session::storeFloat},
    {"store-text", "KEY", "the stored value, or \"absent\"", &Session::storeText},
    {"set-int", "KEY V", "", &Session::setInt},
    {"set-float", "KEY V", "", &Session::setFloat},
    {"set-text", "KEY V",
     "store V under KEY; a float may be nan, inf or -inf (past a float's\n"
     "range: an infinity); a text is the rest of the line, spaces and all",
     &Session::setText},
    {"delete", "KEY", "", &Session::deleteKey},
    {"delete-all", "", "delete one key, or every key", &Session::deleteAll},
    {"text", "FIELD", "text of a controller field: textDay, word1[0], rightWord", &Session::text},
    {"color", "FIELD", "colour of the field's image (or text) as R,G,B,A bytes", &Session::color},
    {"shown", "FIELD", "", &Session::shown},
    {"interactable", "FIELD", "1 or 0", &Session::interactable},
    {"value", "FIELD", "", &Session::value},
    {"sprite", "FIELD", "a slider's value; an image's sprite name", &Session::sprite},
    {"field", "NAME",
     "a plain field: slovo, gameOver, cas, timer, ...; Class.field of a\n"
     "script: Spawner.rok, Spawner.slovo2, Spawner.ano, cell[N].c",
     &Session::field},
    {"cells", "", "the calendar's cells made and cells shown, as two numbers", &Session::cellCount},
    {"triggers", "",
     "animation triggers fired since the last call, \"FIELD TRIGGER\"\n"
     "a line, then \"end\"",
     &Session::triggers},
    {"log", "", "debug log lines since the last call, then \"end\"", &Session::log},
    {"notifications", "",
     "the scheduled reminders, \"channel|title|text|icon|YYYY-MM-DD HH:MM:SS\"\n"
     "a line, then \"end\"",
     &Session::notifications},
    {"channels", "",
     "the registered notification channels, \"id|name|description|importance\"\n"
     "a line, then \"end\"",
     &Session::channels},
    {"consent", "STATUS",
     "what the consent service reports from now on: unknown, not-required,\n"
     "required or obtained (unknown at first)",
     &Session::consent},
    {"consent-error", "update|form TEXT",
     "make the next consent update, or the next form load, fail with TEXT", &Session::consentError},
    {"consent-form", "", "\"shown\" while the consent form waits for an answer, else \"hidden\"",
     &Session::consentForm},
    {"consent-answer", "", "the user answers the shown form: consent obtained",
     &Session::consentAnswer},
    {"ads-error", "TEXT", "make the next banner load fail with TEXT", &Session::adsError},
    {"banner", "",
     "the bottom banner: \"off\" (none), \"requested\" (asked for, no ad shown:\n"
     "its load failed) or \"loaded\"",
     &Session::banner},
    {"screenshot", "FILE", "write a PNG of what the window would show now, at the screen size",
     &Session::screenshot},
    {"rect", "FIELD", "the field's on-screen rectangle in the screenshot's pixels as x,y,w,h",
     &Session::rect},
    {"hit", "X Y",
     "what a tap at that pixel lands on (a button or a backdrop), as its names from\n"
     "the root, or \"none\"",
     &Session::hit},
    {"quit", "", "end", &Session::quit},
};

void Session::dispatch(const std::string& cmd, const std::string& arg) {
    for (const Command& c : kCommands) {
        if (cmd != c.name) continue;
        if (*c.args && arg.empty()) return error(cmd + " takes " + c.args);
        return (this->*c.run)(arg);
    }
    error("unknown command " + cmd);
}

std::string helpText() {
    std::string out = R"(kvelmo --headless [--store PATH] [--data DIR] [--layouts DIR]

Runs the real game, layouts and store on virtual time (a frame is 1/60 s) and reads one
command per line from standard input. Queries print one line; lists end with a line "end".
Unknown commands or fields, and missing arguments, print "error: ..." and the driver goes on.

)";
    constexpr std::size_t kColumn = 28;  // where the help starts, after two spaces
    std::string head;
    for (const Command& c : kCommands) {
        if (!head.empty()) head += " | ";
        head += c.name;
        if (*c.args) head += std::string(" ") + c.args;
        if (!*c.help) continue;
        out += "  " + head;
        if (head.size() + 2 > kColumn)
            out += "\n" + std::string(kColumn + 2, ' ');
        else
            out += std::string(kColumn - head.size(), ' ');
        for (const char* h = c.help; *h; ++h) {
            out += *h;
            if (*h == '\n') out += std::string(kColumn + 2, ' ');
        }
        out += "\n";
        head.clear();
    }
    out += R"(
FIELD is a controller field name; name[i] is element i of an array field; keyboard[A] is the
key whose value is A. Class.field is a field of the first script of that kind on the screen:
Spawner.calYear, Spawner.prev, Spawner.next, Spawner.slider, Spawner.loadingScreen. The day
arrows are arrowPrev and arrowNext, the calendar panel Calendar. cell[N] is the calendar's
cell of day N (cell[last]: tomorrow's locked cell), with its parts cell[N].text (the day
number), cell[N].textslovo (the word), cell[N].im and cell[N].im2 (its two colours),
cell[N].Date and cell[N].Clock.
Texts print on one line, a line break as \n and a backslash as \\.
)";
    return out;
}

}  // namespace

int runDriver(const DriverOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
    Session session(options, out, err);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!session.run(line)) break;
    }
    return session.exitCode();
}

const char* driverHelp() {
    static const std::string text = helpText();
    return text.c_str();
}

}  // namespace kv
