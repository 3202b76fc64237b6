#pragma once
// The animation component: a set of clips played by name on the object's rig. There is no
// blending: playing a clip stops the others. The frame loop calls Sample once per frame (after the
// timed sequences) on every registered Animation that is enabled on an active object; Sample
// advances the playing states and writes the rig's local transforms.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/AnimationClip.h"
#include "platform/Component.h"
#include "platform/ObjectId.h"
#include "platform/RecycledMemory.h"

namespace engine {

/// The playback of one clip on one Animation: speed, time and whether it plays.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const AnimationClip> clip);
    // States live in recycled memory, as components do.
    static void* operator new(std::size_t size) { return RecycledMemory::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { RecycledMemory::Give(p, size); }

    /// Playback speed factor: time advances by frame time × speed (negative plays backwards).
    float speed = 1.0f;
    /// Seconds played since the clip was started; grows past the length for looping clips.
    float time = 0.0f;
    /// Whether the state plays (advances and is sampled each frame).
    bool enabled = false;

    const std::string& name() const { return clip_->name(); }
    const AnimationClip& clip() const { return *clip_; }
    /// Seconds of one play-through of the clip.
    float length() const { return clip_->length(); }
    /// time / length: 0 at the start, 1 at the end of the first play-through, beyond 1 for
    /// looping clips. A Once clip stops at exactly 1. A zero-length clip is always at 1.
    float normalizedTime() const;
    /// Sets time from a normalized time.
    void SetNormalizedTime(float normalized) { time = normalized * length(); }

private:
    friend class Animation;
    struct Binding {
        const AnimationTrack* track;
        ObjectId target; // checked handle: a destroyed rig node is skipped, never dangling
        // An Euler track's last angles and the rotation made of them: a pose held (a clip
        // clamped at its end, an axis that stays put) is not turned into a rotation again.
        glm::vec3 lastEuler{0.0f};
        glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasLast = false;
    };
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Binding, RecycledAllocator<Binding>> bindings_;
    bool bound_ = false;
    bool finishing_ = false; // a Once clip reached its end in the last Sample; it stops at the next
};

class Animation : public Component {
public:
    Animation() = default;
    ~Animation() override;

    /// Plays the default clip when the component is first sampled (for scenery that loops on
    /// its own). Off by default: the clip waits for Play.
    bool playAutomatically = false;

    /// Adds a clip and its state (speed 1, stopped). A clip with the name of an existing one
    /// replaces it and resets its state. The first clip added becomes the default clip.
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip);
    /// The clip named `name`, or nullptr.
    const AnimationClip* GetClip(std::string_view name) const;
    /// The state of the clip named `name`, or nullptr when there is no such clip.
    AnimationState* GetState(std::string_view name);
    const AnimationState* GetState(std::string_view name) const;
    /// Every state, in the order their clips were added.
    using StateList =
        std::vector<std::unique_ptr<AnimationState>, RecycledAllocator<std::unique_ptr<AnimationState>>>;
    const StateList& states() const { return states_; }

    /// The clip Play() plays: the first added unless set otherwise; nullptr when there is none.
    const AnimationClip* defaultClip() const;
    /// Makes the clip named `name` the default; false (and no change) when there is no such clip.
    bool SetDefaultClip(std::string_view name);

    /// Plays the default clip (see Play(name)); false when there is none.
    bool Play();
    /// Plays the clip named `name` and stops every other. A clip that already plays keeps
    /// running from where it is; a stopped one starts from its beginning. An unknown name logs
    /// an error and changes nothing (false).
    bool Play(std::string_view name);
    /// Whether the clip named `name` plays.
    bool IsPlaying(std::string_view name) const;
    /// Whether any clip plays.
    bool isPlaying() const;
    /// Stops every clip and rewinds it to the start. The rig keeps its current pose.
    void Stop();
    /// Stops and rewinds the clip named `name`.
    void Stop(std::string_view name);

    /// Advances the playing states by `dt` × their speed and writes the rig transforms. Called by
    /// the frame loop once per frame; does nothing while the component is disabled (a frozen
    /// pose). A Once clip that reaches its end is sampled at its end with time = length, stays
    /// playing until the next Sample (so behaviours see normalizedTime 1 while it plays), and
    /// then stops, holding that pose.
    void Sample(float dt);

    /// Looks the rig nodes of every clip up again (after the rig below the object was rebuilt).
    /// Nodes are otherwise looked up once, when a clip is first played.
    void Rebind();
    /// "clip: target" for each track whose target node is not below the object now; scene
    /// builds use it to reject a rig that does not fit its clips.
    std::vector<std::string> MissingTargets() const;

protected:
    void OnActivationChanged() override;

private:
    AnimationState* Find(std::string_view name) const;
    void Bind(AnimationState& state);
    void Apply(AnimationState& state);
    static void StopState(AnimationState& state);

    friend class Scene;
    StateList states_;
    std::size_t defaultIndex_ = 0;
    std::size_t sceneIndex_ = 0; // place in the scene's animation list while registered
    bool registered_ = false;
    bool autoPlayed_ = false;
};

} // namespace engine
