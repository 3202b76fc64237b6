#include "platform/Coroutine.h"

#include <new>

#include "platform/Time.h"

namespace engine {

namespace {

// Free coroutine frames, one list per 64-byte size class up to 4 KiB; larger frames go straight
// to the heap. Each thread keeps its own lists (sequences run on the thread of their scene).
class FramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 64;

    ~FramePool() {
        alive_ = false;
        for (Node*& head : free_) {
            while (head) {
                Node* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
    static FramePool* Current() {
        thread_local FramePool pool;
        return alive_ ? &pool : nullptr;
    }
    static std::size_t ClassOf(std::size_t size) { return size > kGrain ? (size + kGrain - 1) / kGrain : 1; }

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (Node* n = free_[c]) {
            free_[c] = n->next;
            return n;
        }
        return ::operator new(c * kGrain);
    }
    void Give(void* frame, std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(frame);
            return;
        }
        auto* n = static_cast<Node*>(frame);
        n->next = free_[c];
        free_[c] = n;
    }

private:
    struct Node {
        Node* next;
    };
    Node* free_[kClasses] = {};
    static thread_local bool alive_;
};

thread_local bool FramePool::alive_ = true;

} // namespace

void* Task::promise_type::operator new(std::size_t size) {
    if (FramePool* pool = FramePool::Current()) return pool->Take(size);
    return ::operator new(size);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // A frame freed while the thread ends, after its lists are gone, goes back to the heap.
    if (FramePool* pool = FramePool::Current()) {
        pool->Give(frame, size);
        return;
    }
    ::operator delete(frame);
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
