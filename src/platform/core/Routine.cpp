/*
 * Runs coroutines in steps: a wait function builds a WaitState, awaiting it stores that state in
 * the promise, and resumeReady() compares it with the engine's clocks to decide whether to go on.
 * Stopping only marks an entry; sweep() later destroys the coroutine and drops the entry. depth_
 * counts the nested resumes, and stop(), stopAll(), clear() and start() sweep only when it is 0,
 * so that a routine can call them without entries vanishing under the pass that is running it.
 */
#include "platform/core/Routine.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {
// Clocks are sums of frame times; a wait compares with a little slack so that 100 frames of 0.01 s make 1 s.
constexpr double kWaitClockSlack = 1e-7;
}  // namespace

// Rethrows the current exception to learn its type. Returning normally sends the coroutine to its
// final suspend, so the error ends this routine and does not leave resume().
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("a routine stopped on an exception: ") + e.what());
    } catch (...) {
        logError("a routine stopped on an unknown exception");
    }
    finished = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }

WaitAwaiter wait_frames(int frames) {
    WaitState s;
    s.kind = WaitState::Kind::Frames;
    // Counts below 1 become 1: called in frame 10, wait_frames(0) is due in frame 11.
    s.targetFrame = engine().time().frameCount + (frames < 1 ? 1 : frames);
    return {std::move(s)};
}

WaitAwaiter wait_game_seconds(double seconds) {
    WaitState s;
    s.kind = WaitState::Kind::GameSeconds;
    // Lets ready() hold even a wait of 0 seconds until a later frame.
    s.startFrame = engine().time().frameCount;
    s.targetTime = engine().time().gameTime + seconds;
    return {std::move(s)};
}

WaitAwaiter wait_real_seconds(double seconds) {
    WaitState s;
    s.kind = WaitState::Kind::RealSeconds;
    s.startFrame = engine().time().frameCount;
    s.targetTime = engine().time().realTime + seconds;
    return {std::move(s)};
}

WaitAwaiter wait_until(std::function<bool()> condition) {
    WaitState s;
    s.kind = WaitState::Kind::Until;
    s.startFrame = engine().time().frameCount;
    s.until = std::move(condition);
    return {std::move(s)};
}

RoutineId RoutineRunner::start(Routine routine, Component* owner) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = routine.release();
    // An empty Routine gives the id 0, which names no entry because nextId_ starts at 1.
    if (!entry->handle) return {};
    entry->owner = owner;
    if (owner) entry->ownerLife = owner->life();
    // Entries live on the heap, so this reference holds even if the routine starts others and
    // entries_ grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineId id{e.id};
    // The first part runs at once, as a started routine should.
    resume(e);
    if (depth_ == 0) sweep();
    return id;
}

void RoutineRunner::stop(RoutineId id) {
    // A routine may stop itself: it runs on to its next wait and is not resumed after that.
    for (auto& e : entries_)
        if (e->id == id.value) e->stopped = true;
    if (depth_ == 0) sweep();
}

void RoutineRunner::stopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    if (depth_ == 0) sweep();
}

bool RoutineRunner::ready(const Entry& entry) const {
    const Time& t = engine().time();
    const WaitState& w = entry.handle.promise().wait;
    switch (w.kind) {
        case WaitState::Kind::None: return true;
        case WaitState::Kind::Frames: return t.frameCount >= w.targetFrame;
        case WaitState::Kind::GameSeconds:
            return t.frameCount > w.startFrame && t.gameTime + kWaitClockSlack >= w.targetTime;
        case WaitState::Kind::RealSeconds:
            return t.frameCount > w.startFrame && t.realTime + kWaitClockSlack >= w.targetTime;
        // The condition is not called in the frame that began the wait. An empty one counts as
        // true.
        case WaitState::Kind::Until: return t.frameCount > w.startFrame && (!w.until || w.until());
    }
    return true;
}

void RoutineRunner::resume(Entry& entry) {
    // Resuming a coroutine that is already running is undefined, so a nested call turns back here.
    if (entry.stopped || entry.running) return;
    if (entry.ownerLife && !entry.ownerLife->alive) {
        entry.stopped = true;
        return;
    }
    entry.running = true;
    ++depth_;
    // Cleared before the resume, because the next co_await stores its wait during it; clearing
    // afterwards would lose that wait.
    entry.handle.promise().wait = {};
    entry.handle.resume();
    --depth_;
    entry.running = false;
    if (entry.handle.promise().finished) entry.stopped = true;
}

void RoutineRunner::resumeReady() {
    // Routines started during this pass wait for the next frame's pass (their first part has already run).
    std::size_t count = entries_.size();
    // New entries go to the end, beyond count. The second test covers a list that has shrunk.
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        // Must come before the owner is used: owner is a plain pointer, and only ownerLife tells
        // whether it still has a live target.
        if (e.ownerLife && !e.ownerLife->alive) {
            e.stopped = true;
            continue;
        }
        if (e.owner && !e.owner->object().activeInHierarchy()) {
            // A routine of a deactivated object ends, as the object's other routines do.
            e.stopped = true;
            continue;
        }
        if (ready(e)) resume(e);
    }
    sweep();
}

void RoutineRunner::sweep() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        // A running coroutine must not be destroyed, so its entry stays for a later sweep. The
        // others keep their starting order.
        if (!e->stopped || e->running) return false;
        e->handle.destroy();
        return true;
    });
}

void RoutineRunner::clear() {
    for (auto& e : entries_) e->stopped = true;
    // Called from inside a routine, this only marks the entries; the sweep that ends resumeReady()
    // removes them.
    if (depth_ == 0) sweep();
}

std::size_t RoutineRunner::running() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e->stopped ? 0 : 1;
    return n;
}

RoutineRunner::~RoutineRunner() {
    // Stopped entries not yet swept still own their coroutine, so every one in the list is
    // destroyed here.
    for (auto& e : entries_) e->handle.destroy();
}

}  // namespace korvalo
