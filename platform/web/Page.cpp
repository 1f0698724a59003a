// The game in a web page: the page (app.js) feeds input and animation frames to the front end,
// and shows the rectangles of its picture that changed on a canvas.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Console.h"
#include "app/FrontEnd.h"
#include "platform/paint/Painter.h"
#include "platform/web/Js.h"
#include "platform/web/WebPlatform.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"
#include "state/Utf8.h"

namespace kv {
namespace {

// The game's chance, from the browser's entropy.
class BrowserRandom : public Random {
  public:
    BrowserRandom() : gen_(std::random_device{}()) {}
    int range(int lo, int hi) override {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }

  private:
    std::mt19937 gen_;
};

// Layouts and word lists sit in the in-memory file system where the page put them.
const std::string kLayouts = "/layouts", kData = "/data", kFonts = "/fonts";

std::vector<unsigned char> readBytes(const std::string& path) {
    const std::string text = SiteFiles::read(path).value_or("");
    return {text.begin(), text.end()};
}

// A file of the site ("data/cs_all.txt") is where the page put it.
bool here(const std::string& path) {
    struct stat st {};
    return ::stat(("/" + path).c_str(), &st) == 0;
}

class WebGame {
  public:
    WebGame()
        : store_(log_),
          notifications_(log_),
          front_(App::Services{store_, clock_, device_, files_, log_, random_, share_, share_,
                               &notifications_},
                 kLayouts, [this](bool on) { device_.setBack(on); }),
          app_(front_.app()),
          console_(app_, store_, out_) {
        console_.takeLog = [this] { return log_.take(); };
        console_.describeShown = [this] { return front_.describe(); };
        console_.focusedItem = [this] { return front_.focused(); };
        console_.keyDown = [this](const std::string& k) { return front_.keyDown(k); };
        std::vector<std::vector<unsigned char>> faces;
        for (const auto& f : Painter::kFontFiles)
            faces.push_back(readBytes(kFonts + "/" + f.name));
        front_.setPainter(std::make_unique<Painter>(std::move(faces)));
        readLists();
        // A screen opens once its files are here; until then the game plays on and waits.
        app_.readyToLoad = [this](int n) { return filesHere(needs(n)); };
    }

    // False when the game cannot run (a broken layout or word list): the page says so.
    bool start() {
        try {
            app_.start(app_.hasLayout(screens::start) ? screens::start : screens::daily);
            return true;
        } catch (const std::exception& e) {
            log_.error(e.what());
            return false;
        }
    }

    void resize(int w, int h, float unit) {
        device_.setSize(std::max(1, w), std::max(1, h));
        console_.rectUnit = unit > 0 ? unit : 1;
        front_.setDensity(console_.rectUnit);
        front_.resized();
    }

    // One turn of the page's loop: runs a frame, shows it if anything changed, and returns the
    // seconds until the next turn is needed (0: the next animation frame).
    double tick(double dt) {
        try {
            return turn(dt);
        } catch (const std::exception& e) {
            // Only what the game cannot run without reaches here (a word list that cannot be
            // read): the page shows the message.
            log_.error(e.what());
            failed_ = true;
            return -1;
        }
    }

    void pointer(int kind, double device, double id, float x, float y) {
        Gesture::Pointer p{static_cast<std::int64_t>(device), static_cast<std::int64_t>(id)};
        if (!app_.screen() || failed_) return;
        switch (kind) {
            case 0:
                front_.pointerDown(p, x, y);
                break;
            case 1:
                front_.pointerMove(p, x, y);
                break;
            case 2:
                guarded([&] { front_.pointerUp(p); });
                mirrorDue_ = true;
                break;
            default:  // the browser took the pointer (a system gesture)
                front_.pointerCancel();
                break;
        }
    }

    void wheel(float x, float y, float pixels) { front_.wheel(x, y, pixels); }

    void key(const std::string& name) {
        if (!app_.screen() || failed_) return;
        const bool named = name.size() > 1 && std::all_of(name.begin(), name.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                           });
        const std::string k = named ? name : utf8::toUpper(name);
        guarded([&] { front_.keyDown(k); });
        mirrorDue_ = true;
    }

    // The page's mirror: a screen reader pressed item i of what it was last handed, or moved
    // its focus there.
    void activate(int i) {
        if (!app_.screen() || failed_ || i < 0) return;
        guarded([&] {
            const Description d = front_.describe();
            if (static_cast<std::size_t>(i) < d.items.size() &&
                d.items[static_cast<std::size_t>(i)].object)
                front_.press(*d.items[static_cast<std::size_t>(i)].object);
        });
        mirrorDue_ = true;
    }
    void reduceMotion(bool on) {
        front_.setSystemReducesMotion(on);
        front_.resized();
    }
    void focus(int i) {
        if (!app_.screen() || failed_ || i < 0) return;
        front_.focusOn(static_cast<std::size_t>(i));
        mirrorDue_ = true;
    }

    // Hands the page what changed in the description since the last one it was handed: its
    // head ("page", the language, the title, and "all" or "some"), then with "all" every
    // item's line (another screen or panel: the roles differ), with "some" only the lines that
    // changed, each after its index and a tab; last "focus" and the focused item's index.
    void mirror(double now) {
        mirrorDue_ = false;
        mirroredAt_ = now;
        const double t0 = emscripten_get_now();
        Description d = front_.describe();
        const int at = front_.focusIndex(d);
        const float u = console_.rectUnit > 0 ? console_.rectUnit : 1;
        shownNow_.resize(d.items.size());
        bool same = shownNow_.size() == shown_.size();
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            Described& item = d.items[i];
            item.rect = {item.rect.x / u, item.rect.y / u, item.rect.w / u, item.rect.h / u};
            shownNow_[i].clear();
            appendLine(item, shownNow_[i]);
            if (same && roleOf(shownNow_[i]) != roleOf(shown_[i])) same = false;
        }
        std::string& text = mirrorText_;
        text.clear();
        text += "page\t";
        text += d.language;
        text += '\t';
        text += d.title;
        text += same ? "\tsome\n" : "\tall\n";
        bool changed =
            !same || d.language != shownLanguage_ || d.title != shownTitle_ || at != shownFocus_;
        char index[16];
        for (std::size_t i = 0; i < shownNow_.size(); ++i) {
            if (same) {
                if (shownNow_[i] == shown_[i]) continue;
                changed = true;
                const auto r = std::to_chars(index, index + sizeof index, i);
                text.append(index, r.ptr);
                text += '\t';
            }
            text += shownNow_[i];
        }
        text += "focus\t";
        const auto r = std::to_chars(index, index + sizeof index, at);
        text.append(index, r.ptr);
        text += '\n';
        mirroredScreen_ = app_.currentScreen();
        mirrorChanged_ = changed;
        if (!changed) {
            kv_mirror(nullptr, emscripten_get_now() - t0);
            return;
        }
        shown_.swap(shownNow_);
        shownLanguage_ = d.language;
        shownTitle_ = d.title;
        shownFocus_ = at;
        kv_mirror(text.c_str(), emscripten_get_now() - t0);
    }
    static std::string_view roleOf(std::string_view line) {
        return line.substr(0, line.find('\t'));
    }

    // The phone's back gesture may leave the page, as an app's back does; Escape never does.
    void back(bool gesture) {
        if (!app_.screen() || failed_) return;
        guarded([&] { front_.back(gesture); });
        mirrorDue_ = true;
    }
    int screen() const { return app_.currentScreen(); }

    // A friend's code from the page address: the menu's code panel opens with it typed, on a
    // menu opened afresh for it, whatever screen is on show.
    void openCode(const std::string& code) {
        code_ = code;
        menuAsked_ = false;
    }

    // Another device's progress from the page address: the daily screen asks what it will
    // change before it takes it.
    void openProgress(const std::string& code) { progress_ = code; }
    // The browser would not read the clipboard for PASTE A CODE.
    void pasteRefused() {
        if (app_.currentScreen() == screens::daily) app_.call("ProgressPasteRefused");
    }

    // Another tab wrote the store, or took it over.
    void storeChanged() {
        store_.othersWrote();
        mirrorDue_ = true;
    }

    // The driver's query and set-up commands, answered as the driver prints them.
    const std::string& run(const std::string& line) {
        out_.s.clear();
        // The command word, then the rest of the line after one space.
        const std::string_view blank = " \t\n\r\f\v";
        const std::string_view all(line);
        const std::size_t from = std::min(all.find_first_not_of(blank), all.size());
        const std::size_t to = std::min(all.find_first_of(blank, from), all.size());
        const std::string cmd(all.substr(from, to - from));
        std::string rest(all.substr(to, all.find('\n', to) - to));
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (!cmd.empty() && cmd[0] != '#')
            guarded([&] {
                if (!console_.dispatch(cmd, rest)) console_.error("unknown command " + cmd);
            });
        if (Screen* s = app_.screen()) s->dirty = true;
        reply_ = out_.s;
        return reply_;
    }

  private:
    template <typename F>
    void guarded(F f) {
        try {
            f();
        } catch (const std::exception& e) {
            console_.error(e.what());
            log_.error(e.what());
        }
    }

    double turn(double dt) {
        if (failed_) return -1;
        // The start screen waits, "loading the dictionary", until the day's files are here.
        const bool waiting =
            app_.currentScreen() == screens::start && !filesHere(needs(screens::daily));
        if (!waiting) {
            // The page sleeps a second at a time when nothing moves, as the window does.
            const double early = front_.frameBeforeDue(dt);
            front_.frame(dt - early);
            followCode();
            followProgress();
        }
        if (!app_.screen()) return -1;
        if (fitBannerRoom(*app_.screen())) app_.screen()->dirty = true;
        // Only what changed goes to the canvas; a new size repaints it whole.
        const std::vector<PixelRect> changed = front_.draw();
        const paint::Image& f = front_.painter()->frame();
        for (const PixelRect& d : changed)
            if (!d.empty())
                kv_present(f.pixels.data(), f.width, f.height, d.x0, d.y0, d.width(), d.height());
        const bool moving = front_.movedAtDraw();
        // The mirror follows what a player sees change: after input, a few times a second while
        // something moves and once it stops, and on a quiet screen (the countdown redrawn each
        // second, which it reads to the minute) every few seconds, not at every redraw.
        const double now = emscripten_get_now();
        // A quiet redraw waits only once the last one told nothing new on the same screen.
        const bool settled = (!moving && movedSinceMirror_) || mirrorChanged_ ||
                             app_.currentScreen() != mirroredScreen_;
        const double every = moving ? 100 : settled ? 0 : 5000;
        // Once what moved has stopped (a panel faded out) it is told, with or without a redraw.
        const bool stopped = !moving && movedSinceMirror_;
        if (mirrorDue_ || stopped || (!changed.empty() && now - mirroredAt_ > every)) mirror(now);
        movedSinceMirror_ = moving || (movedSinceMirror_ && now != mirroredAt_);
        // Nothing is fetched before the first frame is on the canvas but what it needs; the
        // other screens and lists come once the day is there to play.
        const std::optional<int> load = app_.waitingToLoad();
        const int waitFor = waiting ? screens::daily : load ? *load : -1;
        want(waitFor, !waiting);
        if (app_.currentScreen() == screens::daily) fetchTheRest();
        // A screen whose files are here opens at the next frame; one still waiting for them
        // runs no frames for it: their arrival wakes the page.
        if (moving || (load && !waiting && filesHere(needs(*load)))) return 0;
        return front_.idleWait();
    }

    // The page's list of the site's files by when they are needed ("group path" a line), made
    // when the site was built from the layouts' values.
    void readLists() {
        const std::string list = SiteFiles::read("/files.txt").value_or("");
        for (std::size_t at = 0; at < list.size();) {
            std::size_t end = list.find('\n', at);
            if (end == std::string::npos) end = list.size();
            const std::string line = list.substr(at, end - at);
            at = end + 1;
            const std::size_t space = line.find(' ');
            if (space == std::string::npos) continue;
            const std::string group = line.substr(0, space), path = line.substr(space + 1);
            if (group == "cz")
                czech_.push_back(path);
            else if (group == "en")
                english_.push_back(path);
            else if (group == "later")
                later_.push_back(path);
            else if (group.rfind("reads:", 0) == 0)
                reads_[group.substr(6)].push_back(path);
        }
    }

    bool czech() const { return language::playsCzech(store_); }

    // The files screen n reads: its layout, and the lists the layout names, but those of the
    // other language (the daily screen reads only the player's).
    std::vector<std::string> needs(int n) const {
        const std::string file = App::layoutFor(n);
        if (file.empty()) return {};
        std::vector<std::string> out{"layouts/" + file};
        const auto lists = reads_.find(out[0]);
        const std::vector<std::string>& other = czech() ? english_ : czech_;
        if (lists != reads_.end())
            for (const auto& path : lists->second)
                if (std::find(other.begin(), other.end(), path) == other.end()) out.push_back(path);
        return out;
    }

    static bool filesHere(const std::vector<std::string>& paths) {
        return std::all_of(paths.begin(), paths.end(), here);
    }

    // Asks for what screen n (-1: none) waits for, shows the page's short wait meanwhile (the
    // start screen says itself that it is loading), and has the page say so when the files
    // could not be had. A new wait fetches again files that failed before, in the background.
    void want(int n, bool showWait) {
        const bool fresh = n != wantedFor_;
        wantedFor_ = n;
        bool failed = false, offline = false;
        const std::vector<std::string> paths = n >= 0 ? needs(n) : std::vector<std::string>{};
        for (const auto& path : paths) {
            if (here(path)) continue;
            const int f = fresh ? 0 : kv_fetch_failed(path.c_str());
            failed = failed || f != 0;
            offline = offline || f == 2;
            if (!f) kv_fetch_ahead(path.c_str());
        }
        if (failed) kv_load_failed(czech(), offline);
        const bool shown = showWait && !failed && !filesHere(paths);
        if (shown != waitShown_) kv_waiting(shown);
        waitShown_ = shown;
    }

    void fetchTheRest() {
        if (restAsked_) return;
        restAsked_ = true;
        for (const auto* group : {&later_, &czech_, &english_})
            for (const auto& path : *group)
                if (!here(path)) kv_fetch_ahead(path.c_str());
    }

    // A code opens on a menu loaded for it (its files may be on their way: the load waits for
    // them), once the start screen has handed over.
    void followCode() {
        if (!code_ || app_.currentScreen() == screens::start) return;
        if (!menuAsked_) {
            menuAsked_ = true;
            app_.loadScreen(screens::menu);
            return;
        }
        if (app_.waitingToLoad()) return;
        const std::string code = *std::exchange(code_, std::nullopt);
        menuAsked_ = false;
        // A menu that could not be built leaves the player where they were.
        if (app_.currentScreen() != screens::menu || !app_.call("JoinGame")) return;
        // At most a code's length of letters, each through its key: the panel takes only its
        // own letters, whatever the address held.
        std::size_t typed = 0;
        for (const auto& c : utf8::chars(code))
            if (typed < 5 && app_.screen()) {
                Object* k = app_.screen()->shownButton(utf8::toUpper(c));
                if (k && k->button) {
                    front_.press(*k);
                    ++typed;
                }
            }
    }

    void followProgress() {
        if (!progress_ || app_.currentScreen() == screens::start || app_.waitingToLoad()) return;
        if (app_.currentScreen() != screens::daily) {
            // A daily screen that could not be built leaves the player where they were.
            if (std::exchange(progressAsked_, true)) progress_.reset();
            if (progress_) app_.loadScreen(screens::daily);
            if (!progress_) progressAsked_ = false;
            return;
        }
        progressAsked_ = false;
        // A code's rows are read against both languages' lists: it waits for them, unless
        // one could not be had (the panel says what it cannot read).
        fetchTheRest();
        for (const auto* group : {&czech_, &english_})
            for (const auto& path : *group)
                if (!here(path) && !kv_fetch_failed(path.c_str())) return;
        store_.setText(keys::progressIn, *std::exchange(progress_, std::nullopt));
        app_.call("ProgressFromLink");
    }

    WebLog log_;
    LocalStorageStore store_;
    WebClock clock_;
    WebDevice device_;
    SiteFiles files_{kData};
    WebShare share_;
    WebNotifications notifications_;
    BrowserRandom random_;
    FrontEnd front_;
    App& app_;
    // What the console prints for the command being answered.
    struct StringOut : ConsoleOut {
        void write(std::string_view text) override { s.append(text); }
        std::string s;
    } out_;
    Console console_;
    std::vector<std::string> czech_, english_, later_;
    std::map<std::string, std::vector<std::string>> reads_;  // a layout's path: the lists it reads
    std::optional<std::string> code_, progress_;
    std::string reply_;
    int wantedFor_ = -1;  // the screen whose files the page is asked for
    bool failed_ = false, restAsked_ = false, menuAsked_ = false, waitShown_ = false;
    bool progressAsked_ = false;
    bool mirrorDue_ = true;
    bool movedSinceMirror_ = false, mirrorChanged_ = true;
    int mirroredScreen_ = -1;
    double mirroredAt_ = 0;
    // The item lines the page was last handed, and those of the description being made (kept
    // to reuse their buffers).
    std::vector<std::string> shown_, shownNow_;
    std::string shownLanguage_, shownTitle_, mirrorText_;
    int shownFocus_ = -2;
};

std::unique_ptr<WebGame> game;

}  // namespace
}  // namespace kv

extern "C" {

// The fonts and layouts are in place: builds the game. False when it cannot start.
EMSCRIPTEN_KEEPALIVE bool kv_start(int width, int height, float cssPixel) {
    try {
        kv::game = std::make_unique<kv::WebGame>();
    } catch (const std::exception& e) {
        kv_log(1, e.what());
        return false;
    }
    kv::game->resize(width, height, cssPixel);
    return kv::game->start();
}

EMSCRIPTEN_KEEPALIVE double kv_tick(double dt) {
    return kv::game ? kv::game->tick(dt) : -1;
}

EMSCRIPTEN_KEEPALIVE void kv_resize(int width, int height, float cssPixel) {
    if (kv::game) kv::game->resize(width, height, cssPixel);
}

// kind: 0 down, 1 move, 2 up, 3 cancelled; x, y in canvas pixels.
EMSCRIPTEN_KEEPALIVE void kv_pointer(int kind, double device, double id, float x, float y) {
    if (kv::game) kv::game->pointer(kind, device, id, x, y);
}

EMSCRIPTEN_KEEPALIVE void kv_wheel(float x, float y, float pixels) {
    if (kv::game) kv::game->wheel(x, y, pixels);
}

EMSCRIPTEN_KEEPALIVE void kv_reduce_motion(int on) {
    if (kv::game) kv::game->reduceMotion(on != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_activate(int item) {
    if (kv::game) kv::game->activate(item);
}

EMSCRIPTEN_KEEPALIVE void kv_focus(int item) {
    if (kv::game) kv::game->focus(item);
}

EMSCRIPTEN_KEEPALIVE void kv_key(const char* name) {
    if (kv::game && name) kv::game->key(name);
}

// The screen the game shows (-1 before it runs): the page notes when the day can be played.
EMSCRIPTEN_KEEPALIVE int kv_screen() {
    return kv::game ? kv::game->screen() : -1;
}

// gesture: 1 for the phone's back gesture, 0 for the Escape key.
EMSCRIPTEN_KEEPALIVE void kv_back(int gesture) {
    if (kv::game) kv::game->back(gesture != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_open_code(const char* code) {
    if (kv::game && code) kv::game->openCode(code);
}

EMSCRIPTEN_KEEPALIVE void kv_open_progress(const char* code) {
    if (kv::game && code) kv::game->openProgress(code);
}

EMSCRIPTEN_KEEPALIVE void kv_paste_refused() {
    if (kv::game) kv::game->pasteRefused();
}

// Another tab wrote the store or took it over (a storage event, or the lock taken away).
EMSCRIPTEN_KEEPALIVE void kv_store_changed() {
    if (kv::game) kv::game->storeChanged();
}

EMSCRIPTEN_KEEPALIVE const char* kv_run(const char* line) {
    static const std::string none = "error: the game has not started\n";
    return kv::game && line ? kv::game->run(line).c_str() : none.c_str();
}

// A file of the site, put where the game reads it ("data/cs_all.txt", "layouts/daily.json").
EMSCRIPTEN_KEEPALIVE void kv_put_file(const char* path, const unsigned char* data, int size) {
    if (path && data && size >= 0)
        kv::SiteFiles::put(std::string("/") + path, data, static_cast<std::size_t>(size));
}
}

int main() {
    // The page starts the game once its files are in place.
    return 0;
}
