#pragma once
// The base of the game's behaviours. The frame loop calls the entry points in this order each
// frame (see FrameLoop.h): physics step and contacts, first frame, each frame, timed sequences,
// late. Creation runs when the scene loads (or when a clone is made, or when an inactive object
// is first activated), before any first-frame entry.

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/RecycledMemory.h"

namespace engine {

class Collider;
class SceneDataCheck;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // --- Entry points, in the order the engine calls them.
    /// Creation: once, when the object first exists in a live scene and is active.
    virtual void Awake() {}
    /// First frame: once, just before the first per-frame entry.
    virtual void Start() {}
    /// Each fixed physics step of 0.02 game seconds (zero or more per frame).
    virtual void FixedUpdate() {}
    /// A trigger contact began between a collider of this object and `other`.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    /// A trigger contact continues, once per physics step. (This one marks the behaviour as
    /// not hearing stays, so that the physics world calls it no more: an override must not
    /// call it.)
    virtual void OnTriggerStay(Collider& other) {
        (void)other;
        staysUnheard_ = true;
    }
    /// Each frame.
    virtual void Update() {}
    /// Late in each frame, after every per-frame entry, timed sequence and animation.
    virtual void LateUpdate() {}
    /// The object is being destroyed (end of frame or scene unload).
    virtual void OnDestroy() {}

    // --- Scene data.
    /// Adds to `out` each requirement of this behaviour's fields that the built scene data
    /// breaks (naming the object at fault). Scene builds call it on every behaviour, active or
    /// not, before the scene goes live; it must leave the scene as it found it.
    virtual void CheckSceneData(SceneDataCheck& out) const { (void)out; }

    // --- Timed sequences and delayed calls.
    /// Keeps a running sequence; its first step has already run when the coroutine was called.
    void StartCoroutine(Task task);
    /// Ends every running sequence of this behaviour (delayed calls stay).
    void StopAllCoroutines();
    /// Calls `fn` after `seconds` of game time (in the sequence pass of that frame).
    void Invoke(float seconds, std::function<void()> fn);
    /// Whether any sequence or delayed call is pending.
    bool hasPendingSequences() const { return !tasks_.empty() || !delayed_.empty(); }

    bool awakeCalled() const { return awakeCalled_; }
    bool startCalled() const { return startCalled_; }

protected:
    Behaviour() { behaviour_ = this; }
    void OnActivationChanged() override;

private:
    friend class Scene;
    friend class FrameLoop;
    friend class PhysicsWorld;
    /// Runs the sequences and delayed calls that are due.
    void TickSequences(double now, std::int64_t frame);

    struct Delayed {
        double at;
        std::int64_t frame;
        std::function<void()> fn;
    };
    // In recycled memory: the first sequence or delayed call of a behaviour made in play (an
    // actor's delayed shake, a magnet's pull) takes room a list of its size left, not the heap.
    std::vector<Task, RecycledAllocator<Task>> tasks_;
    std::vector<Delayed, RecycledAllocator<Delayed>> delayed_;
    bool staysUnheard_ = false; // its class keeps the empty OnTriggerStay
    bool awakeCalled_ = false;
    bool startCalled_ = false;
    bool inScene_ = false;
    bool awakeQueued_ = false;
    std::size_t sceneIndex_ = 0; // position in the scene's behaviour list
    bool ticking_ = false;
    bool stopRequested_ = false;
};

} // namespace engine
