#pragma once
// Timed sequences: C++20 coroutines that a behaviour owns. The first step runs at once when the
// coroutine is called; `co_await WaitSeconds{s}` resumes it once s game seconds have passed
// (it stands still while the time scale is 0), `co_await NextFrame{}` in the next frame.
// A sequence ends when its body returns, when its behaviour stops it, or with its behaviour.
//
//     engine::Task Blink() {
//         for (;;) { label->SetActive(!label->activeSelf()); co_await engine::WaitSeconds{0.5f}; }
//     }
//     StartCoroutine(Blink());

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Task {
public:
    struct promise_type {
        /// Game time at which a wait ends; a negative value means "next frame".
        double resumeAt = -1.0;
        /// Frame in which the coroutine suspended: it never resumes in that same frame.
        std::int64_t suspendedFrame = 0;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Coroutine frames are recycled memory (RecycledMemory): starting a sequence in a
        // frame of play does not touch the heap once a frame of its size was used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    /// The body has returned (or the task is empty).
    bool done() const { return !handle_ || handle_.done(); }
    /// Resumes the body if its wait is over at game time `now` in frame `frame`.
    /// Returns true once the body has finished.
    bool Tick(double now, std::int64_t frame);

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

/// Wait for a number of game seconds.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Wait until the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine
