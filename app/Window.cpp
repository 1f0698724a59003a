#include "app/Window.h"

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
#include "app/App.h"
#include "app/Gesture.h"
#include "platform/core/FileResources.h"
#include "platform/desktop/HouseServices.h"
#include "platform/desktop/LocalPage.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlPlatform.h"
#include "platform/desktop/SessionReminder.h"
#include "platform/desktop/SharePanel.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/headless/Headless.h"
#include "platform/paint/Painter.h"
#include "state/Utf8.h"

namespace kv {

namespace {

// The app launches on the start screen, which hands over to the daily game.
constexpr int kLaunchScreen = 3;

struct SdlSession {
    bool on = false;
    ~SdlSession() {
        if (on) SDL_Quit();
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

std::unique_ptr<Object> part(std::string name, std::array<float, 4> anchor, Vec2 pos, Vec2 size) {
    auto o = std::make_unique<Object>();
    o->name = std::move(name);
    o->anchor = anchor;
    o->position = pos;
    o->size = size;
    return o;
}

Text label(std::string value, float size, bool bold = false) {
    Text t;
    t.value = std::move(value);
    t.size = size;
    t.bold = bold;
    t.color = Color::bytes(255, 255, 255, 255);
    return t;
}

Image fill(Color c, float radius = 0) {
    Image i;
    i.color = c;
    if (radius > 0) {
        i.shape = "rounded";
        i.radius = radius;
    }
    return i;
}

constexpr std::array<float, 4> kCentre{0.5f, 0.5f, 0.5f, 0.5f};
constexpr std::array<float, 4> kStretch{0, 0, 1, 1};

// Our consent form for the banner, over the game until answered: both languages at once,
// as on the start screen, since the form may come before any language is chosen.
void buildConsentForm(Screen& s) {
    s.root = part("ConsentForm", kStretch, {}, {0, 0});
    s.root->scaler = Scaler{{600, 600}};
    auto back = part("Backdrop", kStretch, {}, {0, 0});
    back->image = fill(Color::bytes(0, 0, 0, 160));
    s.root->addChild(std::move(back));
    auto card = part("Card", kCentre, {}, {500, 380});
    card->image = fill(Color::bytes(40, 40, 40, 255), 18);
    auto add = [&](std::string name, float y, Vec2 size, Text t, const char* op = nullptr,
                   Color c = Color::bytes(0, 0, 0, 0)) {
        auto o = part(std::move(name), kCentre, {0, -y}, size);
        o->text = std::move(t);
        if (op) {
            o->image = fill(c, 12);
            o->button = Button{true, op};
        }
        card->addChild(std::move(o));
    };
    add("Title", -150, {440, 40}, label("Reklama · Ads", 26, true));
    add("Body", -75, {440, 100},
        label("Pod hrou se ukazuje náš vlastní banner, bez sledování.\n"
              "Below the game we show our own banner, with no tracking.",
              18));
    add("Agree", 20, {400, 56}, label("SOUHLASÍM · I AGREE", 20, true), "agree",
        Color::bytes(43, 140, 87, 255));
    add("Decline", 88, {400, 50}, label("NESOUHLASÍM · I DECLINE", 18), "decline",
        Color::bytes(80, 80, 80, 255));
    add("Privacy", 148, {440, 44}, label("Zásady ochrany soukromí · Privacy policy", 16),
        "privacy");
    s.root->addChild(std::move(card));
    s.forEach([&s](Object& o) { o.screen = &s; });
}

// The house banner's strip; its icon is drawn beside the text from the banner's picture.
void buildBanner(Screen& s) {
    s.root = part("HouseBanner", kStretch, {}, {0, 0});
    auto strip = part("Strip", {0, 1, 1, 1}, {}, {0, 0});
    strip->image = fill(Color::bytes(30, 38, 46, 255));
    auto t = part("Text", kStretch, {}, {0, 0});
    t->text = label("Vyzvi kamaráda · Challenge a friend", 20, true);
    strip->addChild(std::move(t));
    s.root->addChild(std::move(strip));
    s.forEach([&s](Object& o) { o.screen = &s; });
}

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Loop {
  public:
    // Builds the share panel and the daily screen, which needs no window yet. Throws
    // LayoutError.
    Loop(const WindowOptions& o, std::unique_ptr<SettingsStore> store)
        : options_(o),
          store_(std::move(store)),
          resources_(o.dataDir),
          log_(std::cerr, std::getenv("KVELMO_DEBUG") != nullptr),
          random_(std::random_device{}()),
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
          app_(App::Services{*store_, clock_, device_, resources_, log_, random_, share_, share_,
                             &reminder_, &consent_, &ads_},
               o.layoutDir) {
        buildConsentForm(consentForm_);
        buildBanner(banner_);
        // Every screen of the list is built once here, so a broken layout is reported before
        // a window opens rather than when the player first goes there. The launch screen is
        // built last and is the one kept for the start.
        for (int n : {0, 2, 1, kLaunchScreen})
            if (n == 1 || app_.hasLayout(n)) app_.build(n);
    }

    int run(SDL_Window* window, Painter& painter) {
        window_ = window;
        painter_ = &painter;
        device_.setWindow(window);
        // Only what the game cannot run without reaches here (a word list that cannot be read):
        // a message and a clear exit, never a crash.
        try {
            app_.start(app_.hasLayout(kLaunchScreen) ? kLaunchScreen : 1);
            return loop();
        } catch (const std::exception& e) {
            std::cerr << "kvelmo: " << e.what() << "\n";
            return 2;
        }
    }

  private:
    int loop() {
        SDL_StartTextInput();
        double start = seconds(), last = start;
        bool exposed = true;
        bool wasMoving = false;  // an animation ran last frame: draw once more, at its end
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
            last += app_.frameBeforeDue(now - last);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) return 0;
                if (e.type == SDL_WINDOWEVENT) exposed = true;
                handle(e);
            }
            app_.frame(now - last);
            last = now;
            reminder_.poll();
            // The form and the banner are the services' own: they change without the screen.
            bool form = consent_.formShown();
            bool banner = ads_.shown() != nullptr;
            if (form != formShown_ || banner != bannerShown_)
                if (Screen* s = app_.screen()) s->dirty = true;
            formShown_ = form;
            bannerShown_ = banner;
            // A press on a screen that has since gone does not tap the next one.
            if (app_.currentScreen() != pressScreen_) gesture_.cancel();
            device_.setBack(false);
            if (device_.quitRequested()) return 0;

            Screen* screen = app_.screen();
            bool moving = screen && (painter_->animating(*screen) ||
                                     (share_.shown() && painter_->animating(share_.screen())));
            if (share_.screen().dirty && screen) screen->dirty = true;
            bool shoot = !options_.screenshot.empty() && now - start >= options_.after;
            if (screen && (screen->dirty || moving || wasMoving || exposed || shoot)) {
                if (exposed) wholeWindow_ = true;
                draw(*screen);
                exposed = false;
            }
            wasMoving = moving;
            // Nothing reads the fired triggers here; the animators keep what is shown.
            if (screen) screen->fired.clear();
            if (shoot) return screenshot();

            double wait;
            if (moving) {
                wait = 1.0 / 60 - (seconds() - now);
            } else {
                wait = app_.idleWait();
                if (!options_.screenshot.empty())
                    wait = std::min(wait, start + options_.after - seconds());
            }
            if (wait > 0.0005)
                SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
        }
    }

    void draw(Screen& screen) {
        app_.layout();
        painter_->paint(screen, device_.screenWidth(), device_.screenHeight());
        screen.dirty = false;
        drawBanner(screen);
        if (share_.shown()) {
            share_.setLanguage(store_->getText("jazyk", "en") == "cz");
            share_.setDark(store_->getInt("dark", 0) != 0);
            share_.screen().time = screen.time;
            share_.layout(device_.screenWidth(), device_.screenHeight());
            painter_->paintOver(share_.screen());
            share_.screen().dirty = false;
        }
        if (consent_.formShown()) {
            layoutScreen(consentForm_, static_cast<float>(device_.screenWidth()),
                         static_cast<float>(device_.screenHeight()));
            painter_->paintOver(consentForm_);
        }
        show();
    }

    // Copies what the painter changed to the window, or all of it when the window lost what
    // it showed.
    void show() {
        std::vector<PixelRect> changed = painter_->takeDamage();
        const paint::Image& f = painter_->frame();
        if (std::exchange(wholeWindow_, false)) changed = {{0, 0, f.width, f.height}};
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target || changed.empty()) return;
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

    // In the room the layout leaves for it along the bottom edge: the object carrying the
    // banner, once it is switched on.
    void drawBanner(const Screen& screen) {
        const PixelImage* picture = ads_.shown();
        if (!picture) return;
        const Object* room = nullptr;
        screen.forEach([&](Object& o) {
            for (const auto& n : o.scriptNames)
                if (!room && n == "Banner" && o.activeInHierarchy()) room = &o;
        });
        if (!room || room->world.h < 1) return;
        const Rect r = room->world;
        Object& strip = *banner_.root->children.front();
        strip.position = {0, r.h / 2};
        strip.size = {0, r.h};
        Object& text = *strip.children.front();
        text.text->size = r.h * 0.3f;
        text.position = {r.h / 2, 0};
        text.size = {-r.h, 0};
        layoutScreen(banner_, static_cast<float>(device_.screenWidth()),
                     static_cast<float>(device_.screenHeight()));
        painter_->paintOver(banner_);
        const int side = static_cast<int>(r.h * 0.8f);
        const int x = static_cast<int>(r.x + r.h * 0.1f), y = static_cast<int>(r.y + r.h * 0.1f);
        painter_->paintPicture(picture->rgba.data(), picture->width, picture->height,
                               {x, y, x + side, y + side});
    }

    // While the consent form is up it takes every tap.
    void tapConsent(float x, float y) {
        layoutScreen(consentForm_, static_cast<float>(device_.screenWidth()),
                     static_cast<float>(device_.screenHeight()));
        Object* b = consentForm_.buttonAt(x, y);
        if (!b || !b->button) return;
        const std::string& op = b->button->onClick;
        if (op == "privacy")
            share_.open(settings::privacyPolicyUrl);
        else if (op == "agree" || op == "decline")
            consent_.answer(op == "agree");
        store_->commit();
        if (Screen* s = app_.screen()) s->dirty = true;
    }

    int screenshot() {
        std::string error;
        if (!savePng(painter_->frame(), options_.screenshot, error)) {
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

    void tap(float x, float y) {
        if (consent_.formShown()) return tapConsent(x, y);
        if (share_.shown()) {
            share_.layout(device_.screenWidth(), device_.screenHeight());
            share_.tap(x, y);
            return;
        }
        app_.tap(x, y);
    }

    // Pixels per window point: more than 1 on a high-density display.
    float density() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float d = ww > 0 ? static_cast<float>(device_.screenWidth()) / static_cast<float>(ww) : 1;
        return d > 0 ? d : 1;
    }

    // The screen that pointer input reaches, laid out: the share panel takes it while shown.
    Screen* pointerScreen() {
        if (share_.shown()) {
            share_.layout(device_.screenWidth(), device_.screenHeight());
            return &share_.screen();
        }
        app_.layout();
        return app_.screen();
    }

    // Whether the followed pointer is still held: a release lost to another window would
    // otherwise spoil every later press as a second pointer.
    bool stillDown(const Gesture::Pointer& p) const {
        if (p == kMouse) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
        int n = SDL_GetNumTouchFingers(p.device);
        for (int i = 0; i < n; ++i)
            if (const SDL_Finger* f = SDL_GetTouchFinger(p.device, i); f && f->id == p.id)
                return true;
        return false;
    }

    void pointerDown(Gesture::Pointer p, float x, float y) {
        if (consent_.formShown()) return tapConsent(x, y);
        if (gesture_.following() && !(p == gesture_.pointer()) && !stillDown(gesture_.pointer()))
            gesture_.cancel();
        gesture_.setSlop(kSlop * density());
        if (!gesture_.press(p, x, y)) return;
        pressScreen_ = app_.currentScreen();
        // The press shows at once; whether it taps is known when it is released.
        if (!share_.shown())
            if (Screen* s = pointerScreen()) painter_->pressAt(*s, x, y);
    }

    void pointerMove(Gesture::Pointer p, float x, float y) {
        if (!gesture_.following() || !(p == gesture_.pointer())) return;
        bool couldTap = gesture_.canTap();
        Screen* s = pointerScreen();
        gesture_.move(s, p, x, y);
        // A drag shows no press: the content moving under the press point would light up
        // whichever button comes there.
        if (couldTap && !gesture_.canTap() && !share_.shown()) painter_->cancelPress();
    }

    void pointerUp(Gesture::Pointer p) {
        if (gesture_.release(p)) tap(gesture_.pressX(), gesture_.pressY());
    }

    void wheel(const SDL_MouseWheelEvent& w) {
        if (w.which == SDL_TOUCH_MOUSEID || share_.shown()) return;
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
        Screen* s = pointerScreen();
        // The wheel turned away from the player shows what lies above.
        if (s) scrollAt(*s, x, y, -notches * kWheelStep * density());
    }

    // A physical key presses the on-screen key of that name, so every rule of a tap holds.
    void pressKey(const std::string& name) {
        // The panels over the game take the input.
        if (share_.shown() || consent_.formShown()) return;
        Screen* s = app_.screen();
        if (!s) return;
        Object* key = s->shownButton(name);
        if (!key) return;
        app_.layout();
        painter_->pressAt(*s, key->world.x + key->world.w / 2, key->world.y + key->world.h / 2);
        app_.press(*key);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            // Touches arrive as finger events; their mouse copies would count twice.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                    toPixels(x, y);
                    pointerDown(kMouse, x, y);
                } else {
                    gesture_.interrupt();
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && gesture_.following()) {
                    auto x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                    toPixels(x, y);
                    pointerMove(kMouse, x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerUp(kMouse);
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel);
                break;
            // Where the mouse is also reported as a finger, that copy would count twice too.
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointerDown(fingerOf(e.tfinger), fingerX(e.tfinger), fingerY(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointerMove(fingerOf(e.tfinger), fingerX(e.tfinger), fingerY(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                pointerUp(fingerOf(e.tfinger));
                break;
            case SDL_WINDOWEVENT:
                // A press the window no longer follows cannot end in a tap.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) gesture_.cancel();
                // Back from another program, which may have put another store file in place
                // (a sync tool): read it before the next press acts on the old values.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    if (auto* file = dynamic_cast<SqliteStore*>(store_.get()))
                        file->reloadIfReplaced();
                break;
            case SDL_TEXTINPUT:
                for (const auto& c : utf8::chars(e.text.text))
                    pressKey(keyNameOf(c));
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_BACKSPACE:
                        pressKey("Backspace");
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        if (!e.key.repeat) pressKey("Enter");
                        break;
                    case SDLK_ESCAPE:
                        if (share_.shown())
                            share_.close();
                        else
                            device_.setBack(true);
                        break;
                    default:
                        break;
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

    // In window points, made pixels by the display's density.
    static constexpr float kSlop = 10;
    static constexpr float kWheelStep = 60;
    // No touch device has this number.
    static constexpr Gesture::Pointer kMouse{INT64_MIN, 0};

    const WindowOptions& options_;
    SDL_Window* window_ = nullptr;
    Painter* painter_ = nullptr;
    std::unique_ptr<SettingsStore> store_;
    FileResources resources_;
    RealClock clock_;
    SdlDevice device_;
    StreamLog log_;
    SeededRandom random_;
    SharePanel share_;
    SessionReminder reminder_;
    StoredConsent consent_;
    HouseAds ads_;
    Screen consentForm_, banner_;
    bool formShown_ = false, bannerShown_ = false;
    bool wholeWindow_ = true;
    long shown_ = 0;  // frames that changed what the window shows
    App app_;
    Gesture gesture_;
    int pressScreen_ = -1;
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
    int code = loop->run(window.get(), *painter);
    loop.reset();  // the game ends before its window
    return code;
}

}  // namespace kv
