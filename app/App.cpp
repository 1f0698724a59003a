#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/Registry.h"
#include "state/Screens.h"

namespace kv {

namespace {

// A script's view of the layout's bindings: its fields are "Kind.field".
class ScriptBinder : public Binder {
  public:
    ScriptBinder(Binder& layout, std::string kind) : layout_(layout), prefix_(kind + ".") {}
    Object* object(std::string_view field) override {
        return layout_.object(prefix_ + std::string(field));
    }
    std::vector<Object*> objects(std::string_view field, std::size_t count) override {
        return layout_.objects(prefix_ + std::string(field), count);
    }
    std::string text(std::string_view field) override {
        return layout_.text(prefix_ + std::string(field));
    }
    double number(std::string_view field) override {
        return layout_.number(prefix_ + std::string(field));
    }

  private:
    Binder& layout_;
    std::string prefix_;
};

}  // namespace

// Stand-ins for the services a front end leaves out.
struct App::Inert {
    struct : Notifications {
        void registerChannel(const NotificationChannel&) override {}
        void cancelAll() override {}
        void schedule(const LocalNotification&, std::string_view) override {}
    } notifications;
    struct : ConsentService {
        void update(const ConsentRequest&, ServiceDone done) override { done({}); }
        bool formAvailable() const override { return false; }
        void loadForm(
            std::function<void(std::shared_ptr<ConsentForm>, const ServiceError&)> done) override {
            done(nullptr, "no consent form here");
        }
        ConsentStatus status() const override { return ConsentStatus::NotRequired; }
    } consent;
    struct : AdsService {
        void initialize(std::function<void()> done) override {
            if (done) done();
        }
        AdSize anchoredAdaptiveSize(int width) override { return {width, 0}; }
        std::unique_ptr<BannerView> createBanner(std::string_view, AdSize, AdPosition) override {
            return nullptr;
        }
    } ads;
};

struct App::Live {
    Screen screen;
    Scheduler scheduler;
    ScreenContext ctx;
    std::unique_ptr<Controller> controller;

    Live(Platform& p, Log& log)
        : scheduler([this, &log](const std::string& op) {
              if (controller && controller->call(op)) return;
              // Then the screen's scripts, in draw order: the consent watch is one of theirs.
              bool ran = false;
              screen.forEach([&](Object& o) {
                  for (auto& s : o.scripts)
                      if (!ran && s->started) ran = s->call(op);
              });
              if (!ran) log.error("no operation named " + op);
          }),
          ctx{p, screen, scheduler} {}
};

App::App(Services s, std::string layoutDir)
    : services_(s),
      inert_(std::make_unique<Inert>()),
      platform_{s.store,
                s.clock,
                s.device,
                s.resources,
                s.log,
                s.random,
                s.share,
                s.browser,
                *this,
                s.notifications ? *s.notifications : inert_->notifications,
                s.consent ? *s.consent : inert_->consent,
                s.ads ? *s.ads : inert_->ads},
      layoutDir_(std::move(layoutDir)) {}

App::~App() = default;

std::string App::layoutFor(int n) {
    switch (n) {
        case screens::menu:
            return "menu.json";
        case screens::daily:
            return "daily.json";
        case screens::challenge:
            return "challenge.json";
        case screens::start:
            return "start.json";
        default:
            return "";
    }
}

int App::currentScreen() const {
    return live_ ? live_->screen.number : -1;
}
Screen* App::screen() {
    return live_ ? &live_->screen : nullptr;
}
Controller* App::controller() {
    return live_ ? live_->controller.get() : nullptr;
}

bool App::hasLayout(int n) const {
    std::string file = layoutFor(n);
    if (file.empty()) return false;
    // Opened rather than looked up: std::filesystem's error reporting alone weighs a kilobyte
    // in the web module.
    std::FILE* f = std::fopen((layoutDir_ + "/" + file).c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

void App::build(int n) {
    built_ = make(n);
}

std::unique_ptr<App::Live> App::make(int n) {
    std::string file = layoutFor(n);
    if (file.empty())
        throw LayoutError("screen " + std::to_string(n) + " is not in the screen list");
    auto live = std::make_unique<Live>(platform_, services_.log);
    ScreenContext& ctx = live->ctx;
    ScriptFactory scripts = [&ctx](std::string_view name) { return makeScript(name, ctx); };
    LoadedLayout loaded = loadLayout(layoutDir_ + "/" + file, scripts);
    Screen& screen = live->screen;
    screen.makeScript = scripts;
    screen.number = n;
    screen.root = std::move(loaded.root);
    screen.templates = std::move(loaded.templates);
    std::function<void(Object&)> adopt = [&](Object& o) {
        o.screen = &screen;
        for (auto& c : o.children)
            adopt(*c);
    };
    adopt(*screen.root);
    live->controller = makeController(loaded.controller, ctx, *loaded.binder);
    if (!live->controller)
        throw LayoutError("layout " + loaded.file + ": unknown controller " + loaded.controller);
    screen.forEach([&](Object& o) {
        for (std::size_t i = 0; i < o.scripts.size() && i < o.scriptNames.size(); ++i) {
            ScriptBinder b(*loaded.binder, o.scriptNames[i]);
            o.scripts[i]->bind(b);
        }
    });
    loaded.binder->finish();
    screen.controller = live->controller.get();
    return live;
}

void App::start(int n) {
    pending_.reset();
    // The new screen is built before the old one ends, so a screen whose layout is missing or
    // broken leaves the player where they were.
    std::unique_ptr<Live> live = built_ && built_->screen.number == n ? std::move(built_) : make(n);
    built_.reset();
    storeGeneration_ = services_.store.generation();
    live_ = std::move(live);  // the old screen ends: its routines and pending calls go with it
    live_->controller->Start();
    // Scripts start as their objects are first shown: those shown now start here, those of a
    // hidden panel when it opens.
    live_->screen.live = true;
    live_->screen.activated(*live_->screen.root);
    // What a screen sets every frame (the day label, the countdown) is set before its first
    // picture too: a screen is never drawn without it.
    live_->scheduler.beginFrame(0);
    live_->controller->Update();
    live_->screen.updateScripts();
    layout();
    services_.store.commit();
}

double App::nextDue() const {
    if (!live_) return -1;
    double due = live_->scheduler.nextDue();
    return due < 0 ? due : std::max(0.0, due - live_->scheduler.now());
}

void App::frame(double dt) {
    elapsed_ += dt;
    if (live_) {
        Live& l = *live_;
        l.screen.time += dt;
        l.scheduler.beginFrame(dt);
        l.scheduler.runDueCalls();
        l.scheduler.resumeRoutines();
        if (l.controller) l.controller->Update();
        l.screen.updateScripts();
        l.scheduler.endOfFrame();
    }
    services_.store.commit();
    finishLoad();
}

double App::frameBeforeDue(double dt) {
    const double before = nextDue() - 1e-6;
    if (before <= 0 || before >= dt) return 0;
    frame(before);
    lastCallAt_ = elapsed_;
    return before;
}

double App::idleWait() const {
    double tick;
    if (lastCallAt_ >= 0) {
        tick = 1.002 - std::fmod(elapsed_ - lastCallAt_, 1.0);
    } else {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
        tick = static_cast<double>(1000 - ms) / 1000.0 + 0.002;
    }
    const double due = nextDue();
    // A call due a few milliseconds from a tick runs with it: one wake-up for both, at the
    // call's time. Held back to the tick, each call would run a little later than the last,
    // and the countdown, which counts from it, with it, until the two came too far apart and
    // woke the loop twice.
    if (due >= 0 && std::fabs(due - tick) < 0.01) return due;
    return due >= 0 ? std::min(due, tick) : tick;
}

bool App::rebuildIfStale() {
    if (!live_ || services_.store.generation() == storeGeneration_) return false;
    const int before = live_->screen.number;
    const Live* old = live_.get();
    pending_ = pending_.value_or(before);
    finishLoad();
    return live_.get() != old;
}

void App::finishLoad() {
    // The store was read again (a take-over, a file replaced): the screen's copies are stale.
    if (live_ && services_.store.generation() != storeGeneration_ && !pending_)
        pending_ = live_->screen.number;
    if (!pending_) return;
    int n = *pending_;
    if (readyToLoad && !readyToLoad(n)) return;
    pending_.reset();
    // A screen that cannot be built is reported and the current one stays; a missing word
    // list (ResourceError) is fatal and goes up to the front end.
    try {
        start(n);
    } catch (const LayoutError& e) {
        services_.log.error(e.what());
    }
}

void App::layout() {
    ++layoutPasses_;
    if (live_)
        layoutScreen(live_->screen, static_cast<float>(services_.device.screenWidth()),
                     static_cast<float>(services_.device.screenHeight()));
}

bool App::tap(float x, float y) {
    layout();
    return tapLaidOut(x, y);
}

bool App::tapLaidOut(float x, float y) {
    if (!live_) return false;
    // A press must not reach a screen built from values the store has since read again: it
    // would act on stale copies (and write them back).
    if (rebuildIfStale()) layout();
    if (!live_) return false;
    Object* target = live_->screen.buttonAt(x, y);
    bool ran = false;
    if (target && target->button->interactable && !target->button->onClick.empty()) {
        const std::string& op = target->button->onClick;
        // The button's own scripts first, then those of the objects it sits in: a notice's
        // button reaches the script that runs the notice.
        for (Object* o = target; o && !ran; o = o->parent)
            for (auto& s : o->scripts)
                if (s->call(op)) {
                    ran = true;
                    break;
                }
        if (!ran && live_->controller) ran = live_->controller->call(op);
        if (!ran) services_.log.error("button " + target->name + ": no operation named " + op);
        live_->screen.dirty = true;
    }
    services_.store.commit();
    finishLoad();
    return ran;
}

bool App::press(Object& o) {
    layout();
    return tapLaidOut(o.world.x + o.world.w / 2, o.world.y + o.world.h / 2);
}

bool App::call(const std::string& operation) {
    rebuildIfStale();
    bool ran = live_ && live_->controller && live_->controller->call(operation);
    services_.store.commit();
    finishLoad();
    return ran;
}

}  // namespace kv
