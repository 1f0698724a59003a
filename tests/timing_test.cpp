// Timed calls by name and routines that wait, on virtual time.
#include <gtest/gtest.h>

#include "ui/Timing.h"

namespace kv {
namespace {

struct Clocked {
    std::vector<std::string> ran;
    // The callback captures this, so a Clocked must stay where it was built. An entry is the
    // operation and the frame it ran in, such as early@3.
    Scheduler s{[this](const std::string& op) { ran.push_back(op + "@" + now()); }};
    // Adding half before the cast rounds to the nearest frame; summed steps of 1/60 can land just
    // under a whole number, which a bare cast would cut to the frame before.
    std::string now() const { return std::to_string(static_cast<int>(s.now() * 60 + 0.5)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            s.beginFrame(1.0 / 60);
            s.runDueCalls();
            s.resumeRoutines();
            s.endOfFrame();
        }
    }
};

TEST(Timing, CallsRunInDueOrderRepeatAndCancelByName) {
    Clocked c;
    c.s.invoke("late", 0.1);                          // frame 6
    c.s.invoke("early", 0.05);                        // frame 3
    c.s.invokeRepeating("tick", 1.0 / 60, 2.0 / 60);  // frames 1, 3, 5, ...
    c.s.invoke("gone", 0.02);
    c.s.cancelInvoke("gone");
    c.frames(6);
    EXPECT_EQ(c.ran, (std::vector<std::string>{"tick@1", "early@3", "tick@3", "tick@5", "late@6"}));
    EXPECT_TRUE(c.s.isInvoking("tick"));
    c.s.cancelInvoke("tick");
    EXPECT_FALSE(c.s.isInvoking("tick"));
    EXPECT_LT(c.s.nextDue(), 0);
}

Routine waits(std::vector<std::string>& log, const Scheduler& s) {
    auto at = [&] { return std::to_string(static_cast<int>(s.now() * 60 + 0.5)); };
    log.push_back("start@" + at());
    co_await WaitSeconds{0.2};
    log.push_back("waited@" + at());
    // Resumes in the same frame, 12, because frames() calls endOfFrame after resumeRoutines.
    co_await EndOfFrame{};
    log.push_back("end-of-frame@" + at());
}

TEST(Timing, RoutinesRunToTheirFirstWaitThenResumeOnTime) {
    Clocked c;
    std::vector<std::string> log;
    c.s.start(waits(log, c.s));
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    EXPECT_NEAR(c.s.nextDue(), 0.2, 1e-9);
    // Eleven frames make about 0.183 s, short of 0.2; the twelfth reaches it.
    c.frames(11);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    c.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "waited@12", "end-of-frame@12"}));
    EXPECT_LT(c.s.nextDue(), 0);  // finished routines are gone
}

// name is taken by value so the routine keeps its own copy: the caller's temporary string is gone
// before the first resume.
Routine ticks(std::vector<std::string>& log, std::string name, Scheduler& s, const void* stops) {
    for (int i = 0;; ++i) {
        log.push_back(name + std::to_string(i));
        // Called from inside the running routine, which ends at the co_await below, so self0 is
        // logged and self1 never is.
        if (stops) s.stop(stops);  // its own owner's, itself among them
        co_await WaitSeconds{1.0 / 60};
    }
}

TEST(Timing, StoppingAnOwnerEndsItsRoutinesAtTheirWaitAndNoOthers) {
    Clocked c;
    std::vector<std::string> log;
    // The addresses serve as owners, not the values, so three equal zeros still name three owners.
    const int day = 0, panel = 0, self = 0;
    c.s.start(ticks(log, "day", c.s, nullptr), &day);
    c.s.start(ticks(log, "panel", c.s, nullptr), &panel);
    c.s.start(ticks(log, "self", c.s, &self), &self);
    c.frames(1);
    EXPECT_TRUE(c.s.running(&day));
    EXPECT_FALSE(c.s.running(&self));
    c.s.stop(&day);
    EXPECT_FALSE(c.s.running(&day));
    c.frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"day0", "panel0", "self0", "day1", "panel1", "panel2",
                                             "panel3"}));
    EXPECT_TRUE(c.s.running(&panel));
}

}  // namespace
}  // namespace kv
