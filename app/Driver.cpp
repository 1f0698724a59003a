#include "app/Driver.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/App.h"
#include "platform/core/FileResources.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MemoryStore.h"
#include "state/Format.h"
#include "state/Utf8.h"

namespace kv {

const char* driverHelp() {
    return R"(kvelmo --headless [--store PATH] [--data DIR] [--layouts DIR]

Runs the real game, layouts and store on virtual time (a frame is 1/60 s) and reads one
command per line from standard input. Queries print one line; lists end with a line "end".
Unknown commands or fields print "error: ..." and the driver goes on.

  clock YYYY-MM-DD HH:MM:SS   set the local date and time; virtual time runs on from there
  device-language CODE        system language for later starts: cs, sk, en, de, ...
  screen-size W H             screen size in pixels
  load N                      load screen N (0 menu, 1 daily, 2 challenge, 3 start) and start it
  press NAME                  tap the button of the shown object NAME, as a finger would (keys
                              are named by their values: A, Č, Backspace, Enter)
  type WORD                   press each letter of WORD in turn
  call OPERATION              run a public operation of the current controller
  back                        press the back key during the next frame
  culture CODE                the device's culture for number formats: cs-CZ, en-US, ...
  shared | clipboard | opened the last text shared, copied, or address opened, or "none"
  resolution FIELD            a scaler's reference resolution as x,y
  position FIELD              an object's anchored position as x,y
  wait SECONDS                advance virtual time frame by frame, running everything due
  store-int KEY | store-float KEY | store-text KEY    the stored value, or "absent"
  set-int KEY V | set-float KEY V | set-text KEY V | delete KEY | delete-all
  text FIELD                  text of a controller field: textDay, word1[0], rightWord
  color FIELD                 colour of the field's image (or text) as R,G,B,A bytes
  shown FIELD | interactable FIELD                   1 or 0
  value FIELD | sprite FIELD  a slider's value; an image's sprite name
  field NAME                  a plain controller field: slovo, gameOver, cas, timer, ...
  triggers                    animation triggers fired since the last call, "FIELD TRIGGER"
                              a line, then "end"
  log                         debug log lines since the last call, then "end"
  screenshot FILE             write a PNG of what the window would show now, at the screen size
  rect FIELD                  the field's on-screen rectangle in the screenshot's pixels as x,y,w,h
  quit                        end

FIELD is a controller field name; name[i] is element i of an array field; keyboard[A] is the
key whose value is A. Texts print on one line, a line break as \n and a backslash as \\.
)";
}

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

class Session {
  public:
    Session(const DriverOptions& o, std::ostream& out, std::ostream& err)
        : out_(out), err_(err), resources_(o.dataDir), random_(20220101u), clock_(elapsed_) {
        if (o.storePath.empty()) {
            store_ = std::make_unique<MemoryStore>();
        } else {
            store_ = SqliteStore::open(o.storePath, err);
        }
        app_ = std::make_unique<App>(
            App::Services{*store_, clock_, device_, resources_, log_, random_, share_, share_},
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
            return dispatch(cmd, rest);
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

  private:
    void error(const std::string& what) { out_ << "error: " << what << "\n"; }

    Object* fieldObject(const std::string& name) {
        Controller* c = app_->controller();
        Object* o = c ? c->boundObject(name) : nullptr;
        if (!o) error("no field " + name);
        return o;
    }

    void step() {
        app_->frame(1.0 / 60.0);
        elapsed_ = app_->elapsed();
        device_.setBack(false);
        if (device_.quitRequested()) quit_ = true;
    }

    bool dispatch(const std::string& cmd, const std::string& arg) {
        SettingsStore& s = *store_;
        if (cmd == "quit") return false;
        if (cmd == "clock") {
            DateTime t;
            if (!DateTime::parse(arg, t)) {
                error("clock takes YYYY-MM-DD HH:MM:SS");
            } else {
                clock_.set(t);
            }
        } else if (cmd == "device-language") {
            device_.setLanguage(arg);
        } else if (cmd == "screen-size") {
            std::istringstream a(arg);
            int w = 0, h = 0;
            if (!(a >> w >> h) || w <= 0 || h <= 0 || w > 100000 || h > 100000)
                error("screen-size takes W H in pixels");
            else
                device_.setSize(w, h);
        } else if (cmd == "load") {
            int n = 0;
            if (!parseInt(arg, n) || App::layoutFor(n).empty()) {
                error("no screen " + arg);
            } else {
                app_->start(n);
            }
        } else if (cmd == "press") {
            press(arg);
        } else if (cmd == "type") {
            for (const auto& c : utf8::chars(arg))
                press(c);
        } else if (cmd == "call") {
            if (!app_->controller() || !app_->call(arg)) error("no operation " + arg);
        } else if (cmd == "culture") {
            // Only the decimal separator matters to the game.
            static const char* const comma[] = {"cs", "sk", "de", "fr", "es", "it", "pl", "ru"};
            std::string lang = arg.substr(0, arg.find_first_of("-_"));
            bool isComma = false;
            for (const char* c : comma)
                isComma = isComma || lang == c;
            device_.setSeparator(isComma ? "," : ".");
        } else if (cmd == "shared") {
            out_ << escape(share_.shared) << "\n";
        } else if (cmd == "clipboard") {
            out_ << escape(share_.clipboard) << "\n";
        } else if (cmd == "opened") {
            out_ << escape(share_.opened) << "\n";
        } else if (cmd == "resolution") {
            if (Object* o = fieldObject(arg)) {
                if (o->scaler)
                    out_ << number(o->scaler->reference.x) << "," << number(o->scaler->reference.y)
                         << "\n";
                else
                    error(arg + " has no scaler");
            }
        } else if (cmd == "position") {
            if (Object* o = fieldObject(arg))
                out_ << number(o->position.x) << "," << number(o->position.y) << "\n";
        } else if (cmd == "back") {
            device_.setBack(true);
        } else if (cmd == "wait") {
            double secs = 0;
            if (!parseDouble(arg, secs) || secs < 0 || secs > 86400 * 3) {
                error("wait takes seconds");
            } else {
                long frames = std::lround(secs * 60);
                for (long i = 0; i < frames && !quit_; ++i)
                    step();
            }
        } else if (cmd == "store-int" || cmd == "store-float" || cmd == "store-text") {
            if (!s.has(arg)) {
                out_ << "absent\n";
            } else if (cmd == "store-int") {
                out_ << s.getInt(arg, 0) << "\n";
            } else if (cmd == "store-float") {
                out_ << number(s.getFloat(arg, 0)) << "\n";
            } else {
                out_ << escape(s.getText(arg, "")) << "\n";
            }
        } else if (cmd == "set-int" || cmd == "set-float" || cmd == "set-text") {
            auto sp = arg.find(' ');
            std::string key = arg.substr(0, sp);
            std::string v = sp == std::string::npos ? "" : arg.substr(sp + 1);
            int iv = 0;
            double dv = 0;
            if (key.empty()) {
                error(cmd + " takes KEY VALUE");
            } else if (cmd == "set-int") {
                if (parseInt(v, iv))
                    s.setInt(key, iv);
                else
                    error("not an integer: " + v);
            } else if (cmd == "set-float") {
                if (parseDouble(v, dv))
                    s.setFloat(key, static_cast<float>(dv));
                else
                    error("not a number: " + v);
            } else {
                s.setText(key, v);
            }
            s.commit();
        } else if (cmd == "delete") {
            s.deleteKey(arg);
            s.commit();
        } else if (cmd == "delete-all") {
            s.deleteAll();
            s.commit();
        } else if (cmd == "text") {
            if (Object* o = fieldObject(arg)) {
                if (Text* t = o->firstText())
                    out_ << escape(t->value) << "\n";
                else
                    error(arg + " has no text");
            }
        } else if (cmd == "color") {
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
        } else if (cmd == "shown") {
            if (Object* o = fieldObject(arg)) out_ << (o->activeInHierarchy() ? 1 : 0) << "\n";
        } else if (cmd == "interactable") {
            if (Object* o = fieldObject(arg)) {
                if (o->button)
                    out_ << (o->button->interactable ? 1 : 0) << "\n";
                else
                    error(arg + " is not a button");
            }
        } else if (cmd == "value") {
            if (Object* o = fieldObject(arg)) {
                if (o->slider)
                    out_ << number(o->slider->value) << "\n";
                else
                    error(arg + " is not a slider");
            }
        } else if (cmd == "sprite") {
            if (Object* o = fieldObject(arg)) {
                if (o->image)
                    out_ << o->image->sprite << "\n";
                else
                    error(arg + " has no image");
            }
        } else if (cmd == "field") {
            Controller* c = app_->controller();
            auto v = c ? c->plainField(arg) : std::nullopt;
            if (v)
                out_ << escape(*v) << "\n";
            else
                error("no field " + arg);
        } else if (cmd == "triggers") {
            if (Screen* sc = app_->screen()) {
                for (const auto& f : sc->fired)
                    out_ << fieldName(*f.object) << " " << f.trigger << "\n";
                sc->fired.clear();
            }
            out_ << "end\n";
        } else if (cmd == "log") {
            for (const auto& l : log_.take())
                out_ << escape(l) << "\n";
            out_ << "end\n";
        } else if (cmd == "screenshot" || cmd == "rect") {
            picture(cmd, arg);
        } else {
            error("unknown command " + cmd);
        }
        out_.flush();
        return !quit_;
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

    void press(const std::string& name) {
        Screen* sc = app_->screen();
        Object* target = sc ? sc->shownButton(name) : nullptr;
        if (!target) {
            error("no shown button " + name);
            return;
        }
        app_->press(*target);
        if (device_.quitRequested()) quit_ = true;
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
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Painter> painter_;
    bool quit_ = false;
    int exitCode_ = 0;
};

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

}  // namespace kv
