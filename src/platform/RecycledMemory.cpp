#include "platform/RecycledMemory.h"

#include <new>

// In the sanitizer build a block on a free list is poisoned (all but the link at its start), so
// that using an object after it was destroyed is still reported although its memory is kept.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace engine {

namespace {

class FreeLists {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 64;

    ~FreeLists() {
        alive_ = false;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (Node* head = free_[c]) {
                ASAN_UNPOISON_MEMORY_REGION(head, c * kGrain);
                free_[c] = head->next;
                ::operator delete(head);
            }
        }
    }
    /// This thread's lists, or null while the thread ends and they are gone.
    static FreeLists* Current() {
        thread_local FreeLists lists;
        return alive_ ? &lists : nullptr;
    }
    static std::size_t ClassOf(std::size_t size) { return size > kGrain ? (size + kGrain - 1) / kGrain : 1; }

    void* Take(std::size_t c) {
        if (Node* n = free_[c]) {
            ASAN_UNPOISON_MEMORY_REGION(n, c * kGrain);
            free_[c] = n->next;
            return n;
        }
        return ::operator new(c* kGrain);
    }
    void Give(void* block, std::size_t c) {
        auto* n = static_cast<Node*>(block);
        n->next = free_[c];
        free_[c] = n;
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(n) + sizeof(Node), c * kGrain - sizeof(Node));
    }

private:
    struct Node {
        Node* next;
    };
    Node* free_[kClasses] = {};
    static thread_local bool alive_;
};

thread_local bool FreeLists::alive_ = true;

} // namespace

void* RecycledMemory::Take(std::size_t size) {
    const std::size_t c = FreeLists::ClassOf(size);
    FreeLists* lists = c < FreeLists::kClasses ? FreeLists::Current() : nullptr;
    return lists ? lists->Take(c) : ::operator new(size);
}

void RecycledMemory::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = FreeLists::ClassOf(size);
    FreeLists* lists = c < FreeLists::kClasses ? FreeLists::Current() : nullptr;
    // Blocks of every size come from ::operator new, so the heap takes any of them back.
    if (lists) {
        lists->Give(block, c);
    } else {
        ::operator delete(block);
    }
}

} // namespace engine
