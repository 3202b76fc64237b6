#pragma once
// An animation clip: a named, fixed-length set of keyframe tracks, each driving the local
// position, rotation or scale of one node of a rig (the animated object or a descendant found by
// name). Clips are immutable once built and shared between the objects that play them.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// What happens when a clip's time runs past its length.
enum class WrapMode {
    Once,         ///< plays once, then stops and holds its last pose
    Loop,         ///< starts over from the beginning
    PingPong,     ///< plays forwards, then backwards, and so on
    ClampForever, ///< holds the last pose and keeps playing (normalized time goes on growing)
};

/// The transform value a track drives.
enum class TrackProperty {
    Position,    ///< local position, vector keys
    Rotation,    ///< local rotation, quaternion keys, spherical interpolation on the short way
    EulerAngles, ///< local rotation, vector keys in Euler degrees interpolated per axis (spins > 180° work)
    Scale,       ///< local scale, vector keys
};

/// A vector key: time in seconds from the clip's start and the value there.
struct Vec3Key {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

/// A quaternion key: time in seconds from the clip's start and the rotation there.
struct QuatKey {
    float time = 0.0f;
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

/// One animated value of one node. Keys are kept sorted by time.
struct AnimationTrack {
    /// Path of the node below the animated object ("LegL", "Body/Head"); empty: the object itself.
    std::string target;
    TrackProperty property = TrackProperty::Position;
    /// Keys of Position, EulerAngles and Scale tracks.
    std::vector<Vec3Key> vectorKeys;
    /// Keys of Rotation tracks.
    std::vector<QuatKey> rotationKeys;
};

class AnimationClip {
public:
    /// A clip of `length` seconds (negative lengths count as 0) with no tracks yet.
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

    /// The name the clip is played and looked up by.
    const std::string& name() const { return name_; }
    /// Seconds of one play-through.
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }

    /// Adds a local-position track for `target`; keys may come in any order.
    AnimationClip& AddPositionKeys(std::string target, std::vector<Vec3Key> keys);
    /// Adds a local-scale track for `target`.
    AnimationClip& AddScaleKeys(std::string target, std::vector<Vec3Key> keys);
    /// Adds a local-rotation track for `target` with quaternion keys.
    AnimationClip& AddRotationKeys(std::string target, std::vector<QuatKey> keys);
    /// Adds a local-rotation track for `target` with Euler-degree keys (engine Euler order).
    AnimationClip& AddEulerKeys(std::string target, std::vector<Vec3Key> degrees);

    /// A number no other clip made in this process has: tells clips apart where an address
    /// might be reused.
    std::uint64_t serial() const { return serial_; }

    /// The time inside the clip, 0..length, at which a state with this `time` samples.
    float LocalTime(float time) const;

    /// The value of sorted vector keys at `time`: linear between keys, held before the first
    /// and after the last. An empty key list gives (0, 0, 0).
    static glm::vec3 Evaluate(const std::vector<Vec3Key>& keys, float time);
    /// The rotation of sorted quaternion keys at `time`, likewise; empty gives the identity.
    static glm::quat Evaluate(const std::vector<QuatKey>& keys, float time);

private:
    AnimationClip& AddVectorTrack(std::string target, TrackProperty property, std::vector<Vec3Key> keys);

    std::uint64_t serial_;
    std::string name_;
    float length_;
    WrapMode wrapMode_;
    std::vector<AnimationTrack> tracks_;
};

} // namespace engine
