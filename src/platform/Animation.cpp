#include "platform/Animation.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace engine {

AnimationState::AnimationState(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {
    assert(clip_ && "AnimationState needs a clip");
    // Room for every track now, while the object is made: binding on the first play then
    // fills it without touching the heap.
    bindings_.reserve(clip_->tracks().size());
}

float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0.0f ? time / len : 1.0f;
}

Animation::~Animation() {
    if (registered_) scene().UnregisterAnimation(*this);
}

void Animation::OnActivationChanged() {
    // The owner is only known once the component is attached, which is when this is first called.
    if (!registered_) {
        scene().RegisterAnimation(*this);
        registered_ = true;
    }
}

AnimationState* Animation::Find(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    assert(clip && "Animation::AddClip needs a clip");
    if (AnimationState* existing = Find(clip->name())) {
        // Replace in place: pointers to the state stay valid.
        *existing = AnimationState(std::move(clip));
        return *existing;
    }
    states_.push_back(std::make_unique<AnimationState>(std::move(clip)));
    return *states_.back();
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const AnimationState* s = Find(name);
    return s ? &s->clip() : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) { return Find(name); }
const AnimationState* Animation::GetState(std::string_view name) const { return Find(name); }

const AnimationClip* Animation::defaultClip() const {
    return defaultIndex_ < states_.size() ? &states_[defaultIndex_]->clip() : nullptr;
}

bool Animation::SetDefaultClip(std::string_view name) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->name() == name) {
            defaultIndex_ = i;
            return true;
        }
    }
    return false;
}

bool Animation::Play() {
    const AnimationClip* clip = defaultClip();
    if (!clip) {
        Log::Error("Animation on '" + gameObject().name() + "': no default clip to play");
        return false;
    }
    return Play(clip->name());
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name);
    if (!target) {
        Log::Error("Animation on '" + gameObject().name() + "': no clip '" + std::string(name) + "'");
        return false;
    }
    for (const auto& s : states_) {
        if (s.get() != target && s->enabled) StopState(*s);
    }
    if (!target->enabled) {
        target->enabled = true;
        target->finishing_ = false;
        target->time = target->speed < 0.0f ? target->length() : 0.0f;
        if (!target->bound_) Bind(*target);
    }
    return true;
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = Find(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_) {
        if (s->enabled) return true;
    }
    return false;
}

void Animation::StopState(AnimationState& state) {
    state.enabled = false;
    state.finishing_ = false;
    state.time = 0.0f;
}

void Animation::Stop() {
    for (const auto& s : states_) StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) StopState(*s);
}

void Animation::Bind(AnimationState& state) {
    state.bindings_.clear();
    state.bindings_.reserve(state.clip().tracks().size()); // one allocation, not one per doubling
    Transform& root = transform();
    for (const AnimationTrack& track : state.clip().tracks()) {
        if (track.vectorKeys.empty() && track.rotationKeys.empty()) continue;
        Transform* node = track.target.empty() ? &root : root.Find(track.target);
        if (!node) {
            Log::Error("Animation on '" + gameObject().name() + "': clip '" + state.name() + "' has no target '" +
                       track.target + "'; the track is skipped");
            continue;
        }
        state.bindings_.push_back({&track, node->gameObject().id()});
    }
    state.bound_ = true;
}

void Animation::Rebind() {
    for (const auto& s : states_) Bind(*s);
}

std::vector<std::string> Animation::MissingTargets() const {
    std::vector<std::string> missing;
    Transform& root = transform();
    for (const auto& s : states_) {
        for (const AnimationTrack& track : s->clip().tracks()) {
            if (!track.target.empty() && !root.Find(track.target)) missing.push_back(s->name() + ": " + track.target);
        }
    }
    return missing;
}

namespace {
/// Whether two angle triples are the same bits (-0 and +0 differ, so a NaN is never the same).
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) && !std::isnan(a.x) &&
           !std::isnan(a.y) && !std::isnan(a.z);
}

/// The last Euler track sampled on this thread: its clip, its index in the clip, the local time
/// by its bits, and the angles and rotation found there. Many objects play one clip in step (a
/// laid block's coins spin together), and a track's angles and rotation are a function of the
/// local time alone, so the next of them takes the same values again without working them out.
struct EulerSample {
    std::uint64_t clip = 0; // no clip has serial 0
    std::size_t track = 0;
    std::uint32_t timeBits = 0;
    glm::vec3 euler{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
thread_local EulerSample lastEulerSample;
} // namespace

void Animation::Apply(AnimationState& state) {
    const float t = state.clip().LocalTime(state.time);
    Scene& sc = scene();
    for (AnimationState::Binding& b : state.bindings_) {
        GameObject* node = sc.Get(b.target);
        if (!node) continue;
        Transform& tr = node->transform();
        const AnimationTrack& track = *b.track;
        switch (track.property) {
        case TrackProperty::Position:
            tr.SetLocalPosition(AnimationClip::Evaluate(track.vectorKeys, t));
            break;
        case TrackProperty::Scale:
            tr.SetLocalScale(AnimationClip::Evaluate(track.vectorKeys, t));
            break;
        case TrackProperty::EulerAngles: {
            EulerSample& last = lastEulerSample;
            const std::size_t index = static_cast<std::size_t>(&track - state.clip().tracks().data());
            const std::uint32_t timeBits = std::bit_cast<std::uint32_t>(t);
            if (last.clip != state.clip().serial() || last.track != index || last.timeBits != timeBits) {
                last.clip = state.clip().serial();
                last.track = index;
                last.timeBits = timeBits;
                last.euler = AnimationClip::Evaluate(track.vectorKeys, t);
                // The rotation is a function of the angles alone, so the same angles give it again.
                if (!b.hasLast || !SameBits(last.euler, b.lastEuler)) {
                    b.lastEuler = last.euler;
                    b.lastRotation = Transform::FromEuler(last.euler);
                    b.hasLast = true;
                }
                last.rotation = b.lastRotation;
            }
            tr.SetLocalRotation(last.rotation);
            break;
        }
        case TrackProperty::Rotation:
            tr.SetLocalRotation(AnimationClip::Evaluate(track.rotationKeys, t));
            break;
        }
    }
}

void Animation::Sample(float dt) {
    if (!enabled()) return;
    if (playAutomatically && !autoPlayed_) {
        autoPlayed_ = true;
        if (defaultClip()) Play();
    }
    for (const auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        if (!s.bound_) Bind(s); // enabled directly, without Play
        const float len = s.length();
        if (s.clip().wrapMode() == WrapMode::Once) {
            const bool forward = s.speed >= 0.0f;
            if (s.finishing_) {
                s.finishing_ = false;
                // Stop unless someone moved the time back inside the clip since the last frame.
                if (forward ? s.time >= len : s.time <= 0.0f) {
                    s.enabled = false;
                    continue;
                }
            }
            s.time += dt * s.speed;
            if (forward ? s.time >= len : s.time <= 0.0f) {
                // Land exactly on the end so the last frame reads normalizedTime 1 (0 backwards).
                s.time = forward ? len : 0.0f;
                s.finishing_ = true;
            }
        } else {
            s.time += dt * s.speed;
        }
        Apply(s);
    }
}

} // namespace engine
