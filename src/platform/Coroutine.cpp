#include "platform/Coroutine.h"

#include "platform/RecycledMemory.h"
#include "platform/Time.h"

namespace engine {

void* Task::promise_type::operator new(std::size_t size) {
    return RecycledMemory::Take(size);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RecycledMemory::Give(frame, size);
}

bool Task::Tick(double now, std::int64_t frame) {
    if (done()) return true;
    promise_type& p = handle_.promise();
    if (frame <= p.suspendedFrame) return false;
    if (p.resumeAt >= 0.0 && now + Time::kEpsilon < p.resumeAt) return false;
    // The body may start other sequences of the same behaviour and so move this Task object:
    // use only the local handle from here on.
    auto h = handle_;
    h.resume();
    return h.done();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
    h.promise().resumeAt = Time::time() + static_cast<double>(seconds);
    h.promise().suspendedFrame = Time::frameCount();
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
    h.promise().resumeAt = -1.0;
    h.promise().suspendedFrame = Time::frameCount();
}

} // namespace engine
