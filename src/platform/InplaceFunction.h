#pragma once
// A callable kept inside the object itself, never on the heap: like std::function, but a
// callable larger than `Capacity` bytes (or more strictly aligned than std::max_align_t) does not
// compile instead of being allocated. For the calls a frame of play makes and keeps (a saved
// counter's change queued by the settings store), where std::function would allocate for any
// capture larger than two pointers.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 32> class InplaceFunction;

template <class R, class... Args, std::size_t Capacity> class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    /// Keeps a copy of `f`, which must fit in Capacity bytes.
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>)
        InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "the callable does not fit: capture less or raise the capacity");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is aligned too strictly");
        static_assert(std::is_copy_constructible_v<D>, "the callable must be copyable");
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        ops_ = &OpsFor<D>::kOps;
    }

    InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    // A move copies: the callable lives inside, so there is no pointer to take over.
    InplaceFunction(InplaceFunction&& other) { CopyFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) {
        return *this = static_cast<const InplaceFunction&>(other);
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    /// Calls the callable; calling an empty one is a programmer's error.
    R operator()(Args... args) const {
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*destroy)(void*) noexcept;
    };
    template <class D> struct OpsFor {
        static R Call(void* p, Args&&... args) { return (*static_cast<D*>(p))(std::forward<Args>(args)...); }
        static void Copy(void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); }
        static void Destroy(void* p) noexcept { static_cast<D*>(p)->~D(); }
        static constexpr Ops kOps{&Call, &Copy, &Destroy};
    };

    void CopyFrom(const InplaceFunction& other) {
        if (other.ops_) {
            other.ops_->copy(storage_, other.storage_);
            ops_ = other.ops_;
        }
    }
    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace engine
