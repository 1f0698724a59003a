// The desktop window: SDL's events become the front end's calls, and the rectangles it gives
// back are copied to the window.
#include "platform/desktop/Window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Scripts/Settings.h"
#include "app/FrontEnd.h"
#include "platform/core/FileResources.h"
#include "platform/desktop/HouseServices.h"
#include "platform/desktop/LocalPage.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlPlatform.h"
#include "platform/desktop/SessionReminder.h"
#include "platform/desktop/SharePanel.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/paint/Painter.h"
#include "state/Keys.h"
#include "state/Language.h"
#include "state/Screens.h"

namespace kv {

namespace {

struct SdlSession {
    bool on = false;
    ~SdlSession() {
        if (on) SDL_Quit();
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// The game's chance, from the system's entropy.
class SystemRandom : public Random {
  public:
    SystemRandom() : gen_(std::random_device{}()) {}
    int range(int lo, int hi) override {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }

  private:
    std::mt19937 gen_;
};

// The share panel as the front end's overlay, in the game's language and theme.
class ShareOverlay : public Overlay {
  public:
    ShareOverlay(SharePanel& panel, SettingsStore& store) : panel_(panel), store_(store) {}
    bool shown() const override { return panel_.shown(); }
    Screen& screen() override { return panel_.screen(); }
    void layout(int w, int h) override {
        panel_.setLanguage(language::playsCzech(store_));
        panel_.setDark(store_.getInt(keys::dark, 0) != 0);
        panel_.layout(w, h);
    }
    void tap(float x, float y) override { panel_.tap(x, y); }
    void back() override { panel_.close(); }

  private:
    SharePanel& panel_;
    SettingsStore& store_;
};

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Loop {
  public:
    // Builds the panels of its own and every screen, which needs no window yet. Throws
    // LayoutError.
    Loop(const WindowOptions& o, std::unique_ptr<SettingsStore> store)
        : options_(o),
          store_(std::move(store)),
          resources_(o.dataDir),
          log_(std::cerr, std::getenv("KVELMO_DEBUG") != nullptr),
          share_(
              o.layoutDir + "/share_sheet.json",
              [](std::string_view t) { SDL_SetClipboardText(std::string(t).c_str()); },
              [this, dir = o.dataDir](std::string_view a) {
                  std::string url = browserAddress(a, dir);
                  if (url.empty())
                      log_.error("browser: no page " + std::string(a) + " in " + dir);
                  else if (SDL_OpenURL(url.c_str()) != 0)
                      log_.error("browser: cannot open " + url + ": " + SDL_GetError());
              }),
          reminder_(log_, o.dataDir + "/icons"),
          consent_(*store_),
          ads_(o.dataDir + "/icons/icon_en.png"),
          front_(App::Services{*store_, clock_, device_, resources_, log_, random_, share_, share_,
                               &reminder_, &consent_, &ads_},
                 o.layoutDir, [this](bool on) { device_.setBack(on); }),
          shareOverlay_(share_, *store_) {
        share_.paste = [] {
            char* t = SDL_GetClipboardText();
            std::string text = t ? t : "";
            SDL_free(t);
            return text;
        };
        // Every screen of the list is built once here, so a broken layout is reported before
        // a window opens rather than when the player first goes there. The launch screen is
        // built last and is the one kept for the start.
        App& app = front_.app();
        for (int n : {screens::menu, screens::challenge, screens::daily, screens::start})
            if (n == screens::daily || app.hasLayout(n)) app.build(n);
        consentCard_ = std::make_unique<LayoutOverlay>(o.layoutDir + "/consent.json");
        auto czech = [this] { return language::playsCzech(*store_); };
        consentCard_->isShown = [this] { return consent_.formShown(); };
        consentCard_->czech = czech;
        consentCard_->operations = {
            {"Agree", [this] { answer(true); }},
            {"Decline", [this] { answer(false); }},
            {"Privacy", [this] { share_.open(settings::privacyPolicyUrl); }}};
        // The card has no close button: back is the answer that shows nothing.
        consentCard_->backOperation = "Decline";
        auto banner = std::make_unique<BannerStrip>(o.layoutDir + "/banner.json");
        banner->czech = czech;
        banner->picture = [this]() -> const Picture* {
            const PixelImage* p = consent_.declined() ? nullptr : ads_.shown();
            if (!p) return nullptr;
            picture_ = {p->rgba.data(), p->width, p->height};
            return &picture_;
        };
        front_.setBanner(std::move(banner));
        front_.addOverlay(shareOverlay_);
        front_.addOverlay(*consentCard_);
    }

    int run(SDL_Window* window, std::unique_ptr<Painter> painter) {
        window_ = window;
        device_.setWindow(window);
        front_.setPainter(std::move(painter));
        front_.setDensity(density());
        front_.stillDown = [](const Gesture::Pointer& p) { return stillDown(p); };
        // Only what the game cannot run without reaches here (a word list that cannot be read):
        // a message and a clear exit, never a crash.
        try {
            App& app = front_.app();
            // The app launches on the start screen, which hands over to the daily game.
            app.start(app.hasLayout(screens::start) ? screens::start : screens::daily);
            return loop();
        } catch (const std::exception& e) {
            std::cerr << "kvelmo: " << e.what() << "\n";
            return 2;
        }
    }

  private:
    void answer(bool agree) {
        consent_.answer(agree);
        store_->commit();
    }

    int loop() {
        SDL_StartTextInput();
        double start = seconds(), last = start;
        // For the idle benchmark: how often the loop wakes and how often that showed a change,
        // kept in a file as it goes.
        const char* wakesFile = std::getenv("KVELMO_COUNT_WAKES");
        long wakes = 0;
        for (;;) {
            if (wakesFile && *wakesFile)
                if (std::FILE* f = std::fopen(wakesFile, "w")) {
                    std::fprintf(f, "%ld %ld\n", wakes++, shown_);
                    std::fclose(f);
                }
            double now = seconds();
            // The time up to a timed call inside this wake-up's frame first (see
            // frameBeforeDue); the input came at its end, so it goes with the rest.
            last += front_.frameBeforeDue(now - last);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) return 0;
                handle(e);
            }
            front_.frame(now - last);
            last = now;
            reminder_.poll();
            if (device_.quitRequested()) return 0;

            const bool shoot = !options_.screenshot.empty() && now - start >= options_.after;
            show(front_.draw(shoot));
            if (shoot) return screenshot();

            double wait;
            if (front_.movedAtDraw()) {
                wait = 1.0 / 60 - (seconds() - now);
            } else {
                wait = front_.idleWait();
                if (!options_.screenshot.empty())
                    wait = std::min(wait, start + options_.after - seconds());
            }
            if (wait > 0.0005)
                SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
        }
    }

    // Copies the changed rectangles of the front end's picture to the window.
    void show(const std::vector<PixelRect>& changed) {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target || changed.empty() || !front_.painter()) return;
        const paint::Image& f = front_.painter()->frame();
        ++shown_;
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(f.pixels.data()), f.width,
                                               f.height, 32, f.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!picture) return;
        // Copied as it is: the picture's alpha is not for blending there.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        std::vector<SDL_Rect> rects;
        for (const PixelRect& c : changed) {
            SDL_Rect r{c.x0, c.y0, c.width(), c.height()};
            SDL_Rect to = r;
            SDL_BlitSurface(picture, &r, target, &to);
            rects.push_back(r);
        }
        SDL_FreeSurface(picture);
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }

    int screenshot() {
        std::string error;
        if (!front_.painter() || !savePng(front_.painter()->frame(), options_.screenshot, error)) {
            std::cerr << "kvelmo: cannot write the screenshot " << error << "\n";
            return 1;
        }
        return 0;
    }

    // Window points to pixels (they differ on high-density displays).
    void toPixels(float& x, float& y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            x *= static_cast<float>(device_.screenWidth()) / static_cast<float>(ww);
            y *= static_cast<float>(device_.screenHeight()) / static_cast<float>(wh);
        }
    }

    // Pixels per window point: more than 1 on a high-density display.
    float density() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float d = ww > 0 ? static_cast<float>(device_.screenWidth()) / static_cast<float>(ww) : 1;
        return d > 0 ? d : 1;
    }

    // Whether the followed pointer is still held: a release lost to another window would
    // otherwise spoil every later press as a second pointer.
    static bool stillDown(const Gesture::Pointer& p) {
        if (p == kMouse) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
        int n = SDL_GetNumTouchFingers(p.device);
        for (int i = 0; i < n; ++i)
            if (const SDL_Finger* f = SDL_GetTouchFinger(p.device, i); f && f->id == p.id)
                return true;
        return false;
    }

    void wheel(const SDL_MouseWheelEvent& w) {
        if (w.which == SDL_TOUCH_MOUSEID) return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        float notches = w.preciseY;
#else
        auto notches = static_cast<float>(w.y);
#endif
        if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        auto x = static_cast<float>(w.mouseX), y = static_cast<float>(w.mouseY);
#else
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        auto x = static_cast<float>(mx), y = static_cast<float>(my);
#endif
        toPixels(x, y);
        // The wheel turned away from the player shows what lies above.
        front_.wheel(x, y, -notches * kWheelStep * density());
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            // Touches arrive as finger events; their mouse copies would count twice.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                    toPixels(x, y);
                    front_.pointerDown(kMouse, x, y);
                } else {
                    front_.pointerInterrupt();
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    auto x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                    toPixels(x, y);
                    front_.pointerMove(kMouse, x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    front_.pointerUp(kMouse);
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel);
                break;
            // Where the mouse is also reported as a finger, that copy would count twice too.
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                front_.pointerDown(fingerOf(e.tfinger), fingerX(e.tfinger), fingerY(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                front_.pointerMove(fingerOf(e.tfinger), fingerX(e.tfinger), fingerY(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                front_.pointerUp(fingerOf(e.tfinger));
                break;
            case SDL_WINDOWEVENT:
                // The window may have lost what it showed, or changed size.
                front_.resized();
                front_.setDensity(density());
                // A press the window no longer follows cannot end in a tap.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) front_.pointerCancel();
                // Back from another program, which may have put another store file in place
                // (a sync tool): read it before the next press acts on the old values.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    if (auto* file = dynamic_cast<SqliteStore*>(store_.get()))
                        file->reloadIfReplaced();
                break;
            case SDL_TEXTINPUT:
            case SDL_KEYDOWN:
                for (const KeyPress& k : keyPressesOf(e)) {
                    if (k.back)
                        front_.back();
                    else
                        front_.keyDown(k.name);
                }
                break;
            default:
                break;
        }
    }

    static Gesture::Pointer fingerOf(const SDL_TouchFingerEvent& f) {
        return {static_cast<std::int64_t>(f.touchId), static_cast<std::int64_t>(f.fingerId)};
    }
    float fingerX(const SDL_TouchFingerEvent& f) const {
        return f.x * static_cast<float>(device_.screenWidth());
    }
    float fingerY(const SDL_TouchFingerEvent& f) const {
        return f.y * static_cast<float>(device_.screenHeight());
    }

    static constexpr float kWheelStep = 60;  // window points a notch
    // No touch device has this number.
    static constexpr Gesture::Pointer kMouse{INT64_MIN, 0};

    const WindowOptions& options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SettingsStore> store_;
    FileResources resources_;
    RealClock clock_;
    SdlDevice device_;
    StreamLog log_;
    SystemRandom random_;
    SharePanel share_;
    SessionReminder reminder_;
    StoredConsent consent_;
    HouseAds ads_;
    FrontEnd front_;
    ShareOverlay shareOverlay_;
    std::unique_ptr<LayoutOverlay> consentCard_;
    Picture picture_;
    long shown_ = 0;  // frames that changed what the window shows
};

// The launcher's entry, named as its .desktop file.
constexpr const char* kAppId = "app.kvelmo.Kvelmo";

// The launcher's picture on the window too, for a taskbar that takes it from the window; a
// missing file leaves the system's default.
void setIcon(SDL_Window* window, const std::string& path) {
    PixelImage icon;
    std::string why;
    if (!readPng(path, icon, why)) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height,
                                                        32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

// SDL picks a driver that draws nowhere when it finds no display; only a user who names one
// gets it.
bool drawsNowhere(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

int runWindow(const WindowOptions& o) {
    SdlSession sdl;  // ends last, after everything that holds SDL objects
    // All that can go wrong without a display is found before one is looked for, so a missing
    // or broken layout reads the same with or without one.
    std::unique_ptr<Loop> loop;
    std::unique_ptr<Painter> painter;
    try {
        loop = std::make_unique<Loop>(
            o,
            SqliteStore::open(o.storePath.empty() ? defaultStorePath() : o.storePath, std::cerr));
    } catch (const std::exception& e) {
        std::cerr << "kvelmo: " << e.what() << "\n";
        return 2;
    }
    try {
        painter = std::make_unique<Painter>();
    } catch (const FontError& e) {
        std::cerr << "kvelmo: " << e.what() << "\n";
        return 1;
    }
    // The painter draws in software; the native window surface (MIT-SHM on X11) shows its
    // frames without loading an OpenGL driver, which costs tens of megabytes.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's class (X11) and app id (Wayland) name the launcher's entry, whose icon and
    // name the taskbar shows; a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    const char* noDisplay = "kvelmo: the window needs a display";
    const char* instead = " (kvelmo --headless runs without one)\n";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << noDisplay << ": " << SDL_GetError() << instead;
        return 2;
    }
    sdl.on = true;
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        std::cerr << noDisplay << ", and none was found" << instead;
        return 2;
    }
    // A phone shape, made smaller on a display that cannot hold it.
    int w = o.width, h = o.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
        int fitted = usable.h * 9 / 10;
        w = std::max(1, w * fitted / h);
        h = fitted;
    }
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow("Kvelmo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::cerr << "kvelmo: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), 240, 320);
    setIcon(window.get(), o.dataDir + "/icons/icon_cz.png");
    int code = loop->run(window.get(), std::move(painter));
    loop.reset();  // the game ends before its window
    return code;
}

}  // namespace kv
