#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Scene;

// Wait this many seconds of scaled game time. Zero or less still waits for the next frame.
struct WaitSeconds {
    float seconds;
};
// Wait for the next frame.
struct WaitFrame {};

// A multi-frame sequence written as a C++20 coroutine:
//
//     Routine Blink() { Show(); co_await WaitSeconds{0.3f}; Hide(); }
//
// A Routine does nothing until a component starts it with StartRoutine; from then on the scene
// owns the coroutine frame, runs the body at once up to its first wait, and resumes it on the
// first frame at which that wait has elapsed.
class Routine {
public:
    struct promise_type {
        Scene* scene = nullptr;
        double wakeTime = 0;    // game clock at which the wait has elapsed
        int64_t wakeFrame = 0;  // the earliest frame that may resume it
        std::exception_ptr error;

        // Frames are recycled blocks (see Blocks.h).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Awaiter {
            promise_type& p;
            double seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w) noexcept { return {*this, w.seconds}; }
        Awaiter await_transform(WaitFrame) noexcept { return {*this, 0.0}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to its new owner (the scene).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

// Identifies a started routine, for StopRoutine. A default handle refers to nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
