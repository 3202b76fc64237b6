#pragma once
// The autoplay bot: plays the run as a player would. It looks at the world ahead of the
// character with ray casts (solid obstacles at three heights in each lane, the ground for lava)
// and steers only through the input layer, by swipes of press, move and release on separate
// frames fed into the scripted pointer. When the revive offer shows, it taps the revive button
// after a short reaction time. It never writes run state or calls a behaviour itself.

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/PhysicsWorld.h"
#include "platform/UiSystem.h"

namespace engine {
class GameObject;
class Scene;
class ScriptedInput;
} // namespace engine

namespace app {

/// What the bot knows of the track's look and of its own hands.
struct BotConfig {
    float laneSpacing = 2.0f;    ///< lanes lie at -spacing, 0, +spacing
    float floorY = 0.0f;         ///< height of the running surface
    float lowRay = 0.3f;         ///< sees low barriers (to jump) and walls
    float midRay = 1.2f;         ///< sees boards to roll under and walls
    float highRay = 2.7f;        ///< sees walls only
    float swipePixels = 300.0f;  ///< length of a swipe on the screen
    float reactionSeconds = 0.3f; ///< time from seeing the revive offer to tapping it
    bool takeRevives = true;     ///< tap the revive button when it shows
};

class AutoplayBot {
public:
    /// The bot's swipes go into `input`, which must be the frame loop's input source.
    explicit AutoplayBot(engine::ScriptedInput& input, BotConfig config = {});

    /// Looks at `scene` and plans; call once per frame from the frame loop's input hook,
    /// with the frame number the input source was polled with.
    void Look(engine::Scene& scene, std::int64_t frame, int screenWidth, int screenHeight);

    /// Swipes made so far.
    int swipes() const { return swipes_; }
    /// Revive taps made so far.
    int revivePresses() const { return revivePresses_; }
    /// Frames in which the bot scanned the lanes and planned (not waiting on a swipe).
    std::int64_t plans() const { return plans_; }
    /// Frames in which the bot looked at the UI for the revive offer (the runner stood still).
    std::int64_t reviveLooks() const { return reviveLooks_; }
    /// Told of every button the bot presses by name (a recording keeps them).
    std::function<void(std::string_view operation)> onPress;

private:
    enum class Swipe { Up, Down, Left, Right };
    enum class Hazard { None, Jump, Duck, Wall, Lava };

    /// What the rays show in one lane, as distances along the track from the character.
    struct LaneView {
        static constexpr float kFar = std::numeric_limits<float>::infinity();
        float low = kFar, mid = kFar, high = kFar; ///< first obstacle at each height
        /// How far ahead an obstacle next to the character reaches (-inf: nothing beside).
        float besideUntil = -kFar;
        float lavaStart = kFar, lavaEnd = kFar;    ///< first lava pool ahead
        Hazard nearest = Hazard::None;             ///< the first thing to deal with
        float nearestAt = kFar;
        float blockedAt = kFar; ///< first wall or lava: where the lane stops being runnable
    };

    void Watch(const engine::GameObject& player);
    /// The region whose colliders every ray of one lane's look (and its ground probes) meets.
    engine::Aabb LaneRegion(int lane, float z, float lookahead) const;
    /// Looks down `lane`, whose colliders were gathered into lanes_ for this `z` and `lookahead`.
    LaneView Scan(engine::Scene& scene, const engine::GameObject& player, int lane, float z, float lookahead) const;
    float FindLavaEdge(const engine::PhysicsWorld& world, float x, float zInside, float zOutside) const;
    bool IsLava(const engine::PhysicsWorld& world, float x, float z) const;
    void Plan(engine::Scene& scene, const engine::GameObject& player);
    void HandleRevive(engine::Scene& scene);
    /// Seconds of the current roll left when a jump asked for now reaches the runner.
    float RollLeft(float dt) const;
    void StartSwipe(Swipe direction);

    engine::ScriptedInput& input_;
    BotConfig config_;
    std::int64_t frame_ = 0;
    glm::vec2 screen_{1080.0f, 1920.0f};
    // Everything seen of the character: position last frame, the lowest height it ran at.
    const engine::Scene* scene_ = nullptr;
    bool seen_ = false;
    float lastX_ = 0.0f, lastY_ = 0.0f, lastZ_ = 0.0f;
    float restY_ = std::numeric_limits<float>::infinity();
    float forwardSpeed_ = 0.0f;
    int headingLane_ = 0;
    bool moving_ = false;
    // The bot's own hands.
    std::int64_t busyUntil_ = 0;      ///< no new swipe before this frame
    bool drainRoll_ = false;          ///< a roll was cut short by a jump (see Plan)
    int lowFrames_ = 0;               ///< frames the body has been seen low (rolling)
    bool fastFallAsked_ = false;      ///< a fast fall was asked for in the current airborne spell
    double offerSeenAt_ = -1.0;       ///< game time the revive button was first seen, or -1
    int swipes_ = 0;
    int revivePresses_ = 0;
    std::int64_t plans_ = 0;
    std::int64_t reviveLooks_ = 0;
    // The colliders around each lane: every ray of one lane's look goes through them instead
    // of through the whole world (kept between frames for their room).
    engine::RayRegion lanes_[3];
    // The part of it under the lane's middle line, for the ground probes.
    mutable engine::RayRegion ground_;
    // Where along the track the lava colliders of the ground gathering lie (kept for its room).
    struct LavaSpan {
        float from, to;
    };
    mutable std::vector<LavaSpan> lavaSpans_;
    // The UI's draw list while the revive offer is looked for (kept for its room).
    std::vector<engine::UiDrawItem> uiItems_;
};

} // namespace app
