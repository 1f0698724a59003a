#pragma once
// The screen list, the frame loop and input routing, shared by every front end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/Context.h"
#include "ui/Layout.h"

namespace kv {

class App : public Navigator {
  public:
    struct Services {
        SettingsStore& store;
        Clock& clock;
        Device& device;
        Resources& resources;
        Log& log;
        Random& random;
        ShareSheet& share;
        Browser& browser;
        // Left out: no reminders, consent not required, no banner to show.
        Notifications* notifications = nullptr;
        ConsentService* consent = nullptr;
        AdsService* ads = nullptr;
    };

    App(Services services, std::string layoutDir);
    ~App() override;

    // Navigator: loading from game code happens after the current frame.
    void loadScreen(int n) override { pending_ = n; }
    int currentScreen() const override;

    // Builds screen n from its layout and runs its start-up now. Throws LayoutError or
    // ResourceError when the screen cannot be built.
    void start(int n);
    // Builds screen n without starting it, so a front end can report a missing or broken
    // layout before it opens anything; the next start(n) starts this build. Throws LayoutError.
    void build(int n);
    // Whether screen n's layout file is there: screens of the list are added one at a time.
    bool hasLayout(int n) const;

    // One frame: due timed calls, routines, per-frame work, end-of-frame routines, then a
    // pending screen load. The store commits the frame's writes as one event.
    void frame(double dt);

    // A tap at a pixel of the screen: hit-testing in draw order, so whatever lies on top
    // takes it. Returns true when a button ran.
    bool tap(float x, float y);
    // The same on the screen as it was last laid out, for a front end that knows nothing
    // moved since.
    bool tapLaidOut(float x, float y);
    // A tap at the centre of the object, as a finger would do it.
    bool press(Object& o);
    // Runs a public operation of the current controller by name, as one event.
    bool call(const std::string& operation);

    void layout();  // places the objects for the device's screen size
    // Layout passes so far, for the benchmarks.
    std::uint64_t layoutPasses() const { return layoutPasses_; }
    Screen* screen();
    Controller* controller();
    double elapsed() const { return elapsed_; }
    // Seconds until the live screen's next timed call or routine is due, or a negative number
    // when nothing waits (for a loop that sleeps).
    double nextDue() const;
    // For loops that sleep until the next change and so run long frames: when a timed call
    // falls inside the next `dt` seconds, runs a frame up to just before it and returns its
    // length (else 0, and runs nothing). The loop then runs the rest with the input that
    // came at its end, so what runs after the call sees the time since the call, not since
    // a wake-up a second before, and a countdown the call sets does not lose a second.
    double frameBeforeDue(double dt);
    // For the same loops: seconds to sleep when nothing moves, until the next timed call or
    // the next countdown second. The countdowns count whole seconds from when a timed call
    // last set them, not from the wall clock's second: waking on those shows each change as
    // it comes, with no wake-up between.
    double idleWait() const;
    Platform& platform() { return platform_; }

    // A front end whose files arrive over time (the web page) says whether screen n can be
    // built now; until it can, the load stays pending and is tried again after each event.
    std::function<bool(int)> readyToLoad;
    // The screen waiting for readyToLoad, if any.
    std::optional<int> waitingToLoad() const { return pending_; }

    static std::string layoutFor(int n);

  private:
    struct Live;
    struct Inert;
    std::unique_ptr<Live> make(int n);
    void finishLoad();
    // Builds the screen again when the store was read again since it was built; true if so.
    bool rebuildIfStale();
    Services services_;
    std::unique_ptr<Inert> inert_;
    Platform platform_;
    std::string layoutDir_;
    std::unique_ptr<Live> live_;
    std::unique_ptr<Live> built_;  // from build(), not started yet
    std::optional<int> pending_;
    double elapsed_ = 0;
    double lastCallAt_ = -1;  // elapsed_ when frameBeforeDue last stopped at a timed call
    std::uint64_t storeGeneration_ = 0;
    std::uint64_t layoutPasses_ = 0;  // of the values the screen on show was built from
};

}  // namespace kv
