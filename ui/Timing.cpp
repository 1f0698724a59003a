/*
 * Runs named calls and coroutines against one clock that moves only in beginFrame(). Calls wait in
 * a list ordered by due time, then by order of scheduling. Routines store their wake-up condition
 * in their promise when they suspend, and the resume passes read it back. Operations and routines
 * may change these lists while they run, so the loops use indexes or search afresh.
 */
#include "ui/Timing.h"

#include <algorithm>

namespace kv {

namespace {
// Timing is one-threaded; the time a suspending routine measures from.
thread_local double gSuspendTime = 0;
// Summed frame times can fall just short of a due time: ten steps of 0.1 add up to
// 0.9999999999999999, which must still count as 1.
constexpr double kEpsilon = 1e-9;
}  // namespace

double Scheduler::currentTime() {
    return gSuspendTime;
}

void WaitSeconds::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().resumeAt = Scheduler::currentTime() + seconds;
    h.promise().atEndOfFrame = false;
}

void EndOfFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().atEndOfFrame = true;
}

// A negative delay counts as 0. The period of 0 marks a call that runs once.
void Scheduler::invoke(std::string_view operation, double delay) {
    calls_.push_back({std::string(operation), now_ + std::max(0.0, delay), 0, seq_++});
}

void Scheduler::invokeRepeating(std::string_view operation, double delay, double period) {
    calls_.push_back({std::string(operation), now_ + std::max(0.0, delay), period, seq_++});
}

// Drops every pending call of that name, single or repeating.
void Scheduler::cancelInvoke(std::string_view operation) {
    std::erase_if(calls_, [&](const Call& c) { return c.name == operation; });
}

void Scheduler::cancelAll() {
    calls_.clear();
}

bool Scheduler::isInvoking(std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.name == operation; });
}

void Scheduler::start(Routine routine, const void* owner) {
    if (routine.done()) return;
    // Set before the first resume, so stop() and running() already recognise the routine while its
    // first stretch runs.
    routine.handle().promise().owner = owner;
    routines_.push_back(std::move(routine));
    // Resume by index: the routine may start others, which grows the vector.
    std::size_t index = routines_.size() - 1;
    gSuspendTime = now_;
    // The routine runs up to its first suspension before start() returns.
    routines_[index].handle().resume();
    // The index still fits: nested starts append behind this entry and erase only their own, and
    // stop() erases nothing.
    if (routines_[index].done()) routines_.erase(routines_.begin() + static_cast<long>(index));
}

namespace {
bool finished(const Routine& r) {
    return r.done() || r.handle().promise().stopped;
}
}  // namespace

void Scheduler::stop(const void* owner) {
    // Marked, not destroyed: the routine being resumed may be one of them. The next pass of
    // the frame drops them.
    for (auto& r : routines_)
        if (!r.done() && r.handle().promise().owner == owner) r.handle().promise().stopped = true;
}

bool Scheduler::running(const void* owner) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const Routine& r) {
        return !finished(r) && r.handle().promise().owner == owner;
    });
}

void Scheduler::beginFrame(double dt) {
    delta_ = dt;
    now_ += dt;
}

void Scheduler::runDueCalls() {
    // Calls due now run in the order they fall due; a call may schedule or cancel others.
    for (;;) {
        auto it = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it == calls_.end() || it->due > now_ + kEpsilon) return;
        // Copied because the entry may be erased below, and the operation may change the list.
        std::string name = it->name;
        if (it->period > 0) {
            // Steps from the old due time, not from now, so missed runs are made up. With period
            // 0.5 and first due at 1.0, a frame at 2.1 runs it for 1.0, 1.5 and 2.0. Updating
            // before the run lets the operation cancel itself.
            it->due += it->period;
        } else {
            calls_.erase(it);
        }
        run_(name);
    }
}

void Scheduler::resume(Routine& r) {
    gSuspendTime = now_;
    r.handle().resume();
}

void Scheduler::resumeRoutines() {
    // The size is read each turn, so routines started during the pass are visited too.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (finished(routines_[i])) continue;
        auto& p = routines_[i].handle().promise();
        if (!p.atEndOfFrame && p.resumeAt <= now_ + kEpsilon) resume(routines_[i]);
    }
    // Erased only after the loop, because removal would shift the indexes it uses.
    std::erase_if(routines_, finished);
}

void Scheduler::endOfFrame() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (finished(routines_[i])) continue;
        auto& p = routines_[i].handle().promise();
        if (p.atEndOfFrame) {
            // Cleared before resuming: a routine that awaits the end of the frame again sets it
            // anew and waits for the next call of this pass.
            p.atEndOfFrame = false;
            p.resumeAt = now_;
            resume(routines_[i]);
        }
    }
    std::erase_if(routines_, finished);
}

// Gives an absolute clock time, or -1 when nothing is pending. A routine waiting for the end of
// the frame counts as due now.
double Scheduler::nextDue() const {
    double next = -1;
    for (const auto& c : calls_)
        if (next < 0 || c.due < next) next = c.due;
    for (const auto& r : routines_) {
        if (finished(r)) continue;
        const auto& p = r.handle().promise();
        double due = p.atEndOfFrame ? now_ : p.resumeAt;
        if (next < 0 || due < next) next = due;
    }
    return next;
}

}  // namespace kv
