// Resumable routines: C++20 coroutines run by the World. A routine waits seconds of game time
// (co_await WaitSeconds{s}) or one frame (co_await NextFrame{}), and ends with its object.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class RoutineScheduler;
class Component;

// Routine frames come and go by the thousand (a rifleman under fire starts one every frame):
// they are recycled by size here instead of going back to the heap, so a steady frame that
// starts routines allocates nothing once the first ones have finished.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* p, std::size_t size) noexcept;

class Routine {
public:
    // Kept small: with the frame's own two pointers, the owner's `this` and a wait, a routine
    // like a rifleman's attack fits one cache line, which its start writes and its end reads.
    // Its owner is in the scheduler's record; its waits and a failure go to the scheduler
    // resuming it (a routine's body only ever runs inside its scheduler's resume).
    struct promise_type {
        const char* name = "routine";
        uint32_t slot = 0; // the scheduler's record of it

        static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept { freeRoutineFrame(p, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// co_await WaitSeconds{1.5f}: resume once that much game time has passed (never in this frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace platform
