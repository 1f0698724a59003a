#pragma once
// Frame timing: timed calls of operations by name and routines that wait (coroutines).
// Everything runs on one thread and on the screen's own clock, so headless runs use
// virtual time and nothing ever sleeps.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/coro.h"

namespace kv {

// A routine: a coroutine that waits with `co_await WaitSeconds{s}` or `co_await EndOfFrame{}`.
class Routine {
  public:
    struct promise_type {
        double resumeAt = 0;  // scheduler time at which to resume
        bool atEndOfFrame = false;
        const void* owner = nullptr;  // what it belongs to, for stop()
        bool stopped = false;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    coro::coroutine_handle<promise_type> handle() const { return handle_; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    coro::coroutine_handle<promise_type> handle_{};
};

class Scheduler;

// Awaitables. The scheduler sets the current time before resuming, so a wait is measured
// from the moment the routine suspended.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

class Scheduler {
  public:
    using Resolver = std::function<void(const std::string&)>;

    explicit Scheduler(Resolver runOperation) : run_(std::move(runOperation)) {}

    double now() const { return now_; }
    double deltaTime() const { return delta_; }

    void invoke(std::string_view operation, double delay);
    void invokeRepeating(std::string_view operation, double delay, double period);
    void cancelInvoke(std::string_view operation);
    void cancelAll();
    bool isInvoking(std::string_view operation) const;

    // Runs the routine up to its first wait, then keeps it until it finishes or its owner
    // stops it.
    void start(Routine routine, const void* owner = nullptr);
    // Ends every routine of `owner` at its current wait: it never resumes. Safe from inside a
    // routine, its own included.
    void stop(const void* owner);
    bool running(const void* owner) const;

    // Frame steps, driven by the app in this order.
    void beginFrame(double dt);
    void runDueCalls();
    void resumeRoutines();
    void endOfFrame();

    // When the next timed call or routine is due (for a loop that sleeps), or a negative
    // number when nothing waits.
    double nextDue() const;

    static double currentTime();  // the time awaitables read while a routine suspends

  private:
    struct Call {
        std::string name;
        double due;
        double period;  // <= 0: once
        unsigned long long seq;
    };
    void resume(Routine& r);

    Resolver run_;
    double now_ = 0;
    double delta_ = 0;
    unsigned long long seq_ = 0;
    std::vector<Call> calls_;
    std::vector<Routine> routines_;
};

}  // namespace kv
