#pragma once
// Timed routines: C++20 coroutines run by the frame loop after the every-frame hooks.
//
//   Routine SP_Script::flash() {
//       light.setVisible(true);
//       co_await wait_game_seconds(0.5);   // stops while the time scale is 0
//       light.setVisible(false);
//   }
//   startRoutine(flash());
//
// A routine runs to its first wait at once when started. Waits resume in the routine phase of a later frame:
// wait_frames(n) n frames later, wait_game_seconds(s) on the first frame whose game clock has moved s on,
// wait_real_seconds(s) likewise on the real clock. Routines stop when their component's object is destroyed or
// deactivated, or when the component stops them.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace korvalo {

struct WaitState {
    enum class Kind { None, Frames, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    std::int64_t targetFrame = 0;
    std::int64_t startFrame = 0;
    double targetTime = 0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        bool finished = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the runner.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// The awaitables. Each sets the routine's wait and suspends it.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
WaitAwaiter wait_frames(int frames);
WaitAwaiter wait_game_seconds(double seconds);
WaitAwaiter wait_real_seconds(double seconds);
// Resumes on the first routine phase in which the condition holds (checked once a frame).
WaitAwaiter wait_until(std::function<bool()> condition);

class Component;

// Identifies a started routine, to stop it early.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// Runs every started routine; owned by the engine.
class RoutineRunner {
public:
    RoutineId start(Routine routine, Component* owner);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    // Resumes every routine whose wait is over, in the order they were started.
    void resumeReady();
    // Drops every routine (scene switch).
    void clear();
    std::size_t running() const;
    ~RoutineRunner();

private:
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        std::shared_ptr<Life> ownerLife;
        bool stopped = false;
        bool running = false;
    };
    bool ready(const Entry& entry) const;
    void resume(Entry& entry);
    void sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace korvalo
