/*
 * Builds keyframe tracks and samples them at a given time. Every track sorts its keys once as it
 * is added, which is what lets both Evaluate overloads find their place by binary search.
 * LocalTime folds a running time into the clip's range according to the wrap mode, and Evaluate
 * then blends the two keys around a time.
 */
#include "platform/AnimationClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <glm/common.hpp>

#include "platform/DetMath.h"

namespace engine {

namespace {

template <class Key>
void SortKeys(std::vector<Key>& keys) {
    // Stable, so keys sharing a time keep the order they were given in. That makes a jump
    // possible: with keys at 0, 1, 1 and 2, sampling at exactly 1 starts from the second of the
    // pair.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The pair of keys around `time` and the blend factor between them; both indices are the same
// outside the key range.
template <class Key>
void Bracket(const std::vector<Key>& keys, float time, std::size_t& lo, std::size_t& hi, float& t) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float value, const Key& k) { return value < k.time; });
    t = 0.0f;
    // An empty list would end up here too, with index 0 naming no key, so both Evaluate overloads
    // return before calling this.
    if (after == keys.begin()) {
        lo = hi = 0;
        return;
    }
    if (after == keys.end()) {
        lo = hi = keys.size() - 1;
        return;
    }
    hi = static_cast<std::size_t>(after - keys.begin());
    lo = hi - 1;
    float span = keys[hi].time - keys[lo].time;
    // For keys at 1 and 3, time 1.5 gives 0.5 / 2 = 0.25.
    t = span > 0.0f ? (time - keys[lo].time) / span : 1.0f;
}

} // namespace

namespace {
// Relaxed order is enough, since the counter only has to hand out distinct numbers and guards no
// other data.
std::atomic<std::uint64_t> nextClipSerial{1};
} // namespace

// Writing the test as length > 0 also turns a NaN length into 0.
AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : serial_(nextClipSerial.fetch_add(1, std::memory_order_relaxed)), name_(std::move(name)),
      length_(length > 0.0f ? length : 0.0f), wrapMode_(wrapMode) {}

AnimationClip& AnimationClip::AddVectorTrack(std::string target, TrackProperty property, std::vector<Vec3Key> keys) {
    SortKeys(keys);
    AnimationTrack track;
    track.target = std::move(target);
    track.property = property;
    track.vectorKeys = std::move(keys);
    tracks_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::AddPositionKeys(std::string target, std::vector<Vec3Key> keys) {
    return AddVectorTrack(std::move(target), TrackProperty::Position, std::move(keys));
}

AnimationClip& AnimationClip::AddScaleKeys(std::string target, std::vector<Vec3Key> keys) {
    return AddVectorTrack(std::move(target), TrackProperty::Scale, std::move(keys));
}

AnimationClip& AnimationClip::AddEulerKeys(std::string target, std::vector<Vec3Key> degrees) {
    return AddVectorTrack(std::move(target), TrackProperty::EulerAngles, std::move(degrees));
}

AnimationClip& AnimationClip::AddRotationKeys(std::string target, std::vector<QuatKey> keys) {
    SortKeys(keys);
    // Evaluate returns a lone or outermost key as it stands, so keys must be unit length before
    // they are stored.
    for (QuatKey& k : keys) k.value = glm::normalize(k.value);
    AnimationTrack track;
    track.target = std::move(target);
    track.property = TrackProperty::Rotation;
    track.rotationKeys = std::move(keys);
    tracks_.push_back(std::move(track));
    return *this;
}

float AnimationClip::LocalTime(float time) const {
    if (length_ <= 0.0f) return 0.0f;
    switch (wrapMode_) {
    case WrapMode::Loop: {
        float t = std::fmod(time, length_);
        // fmod keeps the sign of the time: for length 2, time -0.5 gives -0.5 and becomes 1.5. A
        // time of exactly 2 gives 0, the start.
        return t < 0.0f ? t + length_ : t;
    }
    case WrapMode::PingPong: {
        float period = 2.0f * length_;
        float t = std::fmod(time, period);
        if (t < 0.0f) t += period;
        // The second half of the period runs backwards: for length 2, time 3 lies in a period of 4
        // and gives 1.
        return t > length_ ? period - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    // Once and ClampForever sample alike here; negative times hold the start.
    return std::clamp(time, 0.0f, length_);
}

glm::vec3 AnimationClip::Evaluate(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    std::size_t lo = 0, hi = 0;
    float t = 0.0f;
    Bracket(keys, time, lo, hi, t);
    return glm::mix(keys[lo].value, keys[hi].value, t);
}

glm::quat AnimationClip::Evaluate(const std::vector<QuatKey>& keys, float time) {
    if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    std::size_t lo = 0, hi = 0;
    float t = 0.0f;
    Bracket(keys, time, lo, hi, t);
    // Outside the key range both indices match, so the stored key is returned without a needless
    // Slerp.
    if (lo == hi) return keys[lo].value;
    return glm::normalize(DetMath::Slerp(keys[lo].value, keys[hi].value, t)); // takes the short way
}

} // namespace engine
