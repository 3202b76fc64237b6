#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UiButton.h"
#include "platform/UiSystem.h"
#include "runner/Controller.h"
#include "state/Common.h"

namespace app {

namespace {
// Frames from the bot's decision to the frame in which the runner acts on the swipe: press on
// the next frame, the move one frame later is when the swipe is read.
constexpr int kSwipeFrames = 2;
// Ray layout along the track, from the character's z: a short ray over the character's own
// span and a long one ahead of it.
constexpr float kBesideFrom = -0.7f;
constexpr float kBesideLength = 1.5f;
constexpr float kAheadFrom = 0.75f;
constexpr float kBesideEndProbe = 3.0f;
// Hits this close along the track count as one obstacle seen at several heights.
constexpr float kSameObstacle = 0.3f;
// Ground probes for lava: from this high above the floor, down this far.
constexpr float kProbeHeight = 1.0f;
constexpr float kProbeLength = 1.5f;
constexpr float kProbeStep = 1.0f;
constexpr int kEdgeRefinements = 4;
constexpr int kLanes = 3;

int LaneIndex(int lane) { return lane + 1; }

// The margin around a lane's gatherings, growing with the distances so that float rounding
// of the rays' ends never takes them outside.
float LanePad(float x, float z, float lookahead) {
    return 0.25f + 1e-4f * (std::fabs(x) + std::fabs(z) + lookahead);
}
} // namespace

AutoplayBot::AutoplayBot(engine::ScriptedInput& input, BotConfig config) : input_(input), config_(config) {
    // Room for a busy lane at the top speed (some 40 colliders), and a few lava pools in it.
    for (engine::RayRegion& lane : lanes_)
        lane.Reserve(128);
    ground_.Reserve(128);
    lavaSpans_.reserve(32);
}

void AutoplayBot::Look(engine::Scene& scene, std::int64_t frame, int screenWidth, int screenHeight) {
    frame_ = frame;
    screen_ = glm::vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    if (&scene != scene_) {
        // A new run: forget what was seen of the old character.
        scene_ = &scene;
        seen_ = false;
        restY_ = std::numeric_limits<float>::infinity();
        moving_ = false;
        drainRoll_ = false;
        lowFrames_ = 0;
        fastFallAsked_ = false;
        offerSeenAt_ = -1.0;
    }
    if (engine::Time::deltaTime() <= 0.0f) return; // paused: nothing moves, nothing to decide
    const engine::GameObject* player = scene.FindWithTag(tags::kPlayer);
    if (!player) return;
    Watch(*player);
    if (!moving_) {
        if (config_.takeRevives) HandleRevive(scene);
        return;
    }
    offerSeenAt_ = -1.0;
    if (frame_ < busyUntil_) return;
    Plan(scene, *player);
}

void AutoplayBot::Watch(const engine::GameObject& player) {
    const glm::vec3 p = player.transform().position();
    const float dt = engine::Time::deltaTime();
    if (!seen_) {
        seen_ = true;
        lastX_ = p.x;
        lastY_ = p.y;
        lastZ_ = p.z;
        headingLane_ = std::clamp(static_cast<int>(std::lround(p.x / config_.laneSpacing)), -1, 1);
        return;
    }
    const float vz = (p.z - lastZ_) / dt;
    moving_ = vz > 0.5f;
    if (moving_) {
        forwardSpeed_ = vz;
        restY_ = std::min(restY_, p.y);
    }
    // Where the slide is heading: x moves by a share `a` of the gap to the lane each frame, so
    // the lane the character is heading for shows in how far it slid in the last frame.
    const float a = std::min(1.0f, Controller::kLaneSlideRate * dt);
    const float target = lastX_ + (p.x - lastX_) / a;
    headingLane_ = std::clamp(static_cast<int>(std::lround(target / config_.laneSpacing)), -1, 1);
    lastX_ = p.x;
    lastY_ = p.y;
    lastZ_ = p.z;
}

bool AutoplayBot::IsLava(const engine::PhysicsWorld& world, float x, float z) const {
    // A probe well inside the ground gathering, away from every lava collider in it, cannot
    // meet lava: it needs no ray. The margin is far wider than a ray's cull margin.
    const float margin = 0.01f + 1e-4f * (std::fabs(x) + std::fabs(z));
    const engine::Aabb& around = ground_.bounds();
    if (world.Current(ground_) && x - margin >= around.min.x && x + margin <= around.max.x &&
        z - margin >= around.min.z && z + margin <= around.max.z) {
        bool near = false;
        for (const LavaSpan& span : lavaSpans_) {
            if (z + margin >= span.from && z - margin <= span.to) {
                near = true;
                break;
            }
        }
        if (!near) return false;
    }
    engine::RaycastHit hit;
    const glm::vec3 origin(x, config_.floorY + kProbeHeight, z);
    return world.Raycast(ground_, origin, glm::vec3(0.0f, -1.0f, 0.0f), kProbeLength, hit) &&
           hit.collider->gameObject().CompareTag(tags::kLava);
}

float AutoplayBot::FindLavaEdge(const engine::PhysicsWorld& world, float x, float zInside,
                                float zOutside) const {
    // Halves the gap between a probe that saw lava and one that did not.
    for (int i = 0; i < kEdgeRefinements; ++i) {
        const float mid = 0.5f * (zInside + zOutside);
        if (IsLava(world, x, mid))
            zInside = mid;
        else
            zOutside = mid;
    }
    return 0.5f * (zInside + zOutside);
}

engine::Aabb AutoplayBot::LaneRegion(int lane, float z, float lookahead) const {
    // The beside and ahead rays at three heights and the ground probes. A ray that strays out
    // of it (or a lane seen with odd settings) is cast through the whole world, with the same
    // answer.
    const float x = static_cast<float>(lane) * config_.laneSpacing;
    const float heights[3] = {config_.lowRay, config_.midRay, config_.highRay};
    const int probes = static_cast<int>(std::ceil(lookahead / kProbeStep));
    const float pad = LanePad(x, z, lookahead);
    const float yLow =
        config_.floorY + std::min({heights[0], heights[1], heights[2], kProbeHeight - kProbeLength});
    const float yHigh = config_.floorY + std::max({heights[0], heights[1], heights[2], kProbeHeight});
    const float zFar =
        z + std::max({kAheadFrom + lookahead, kBesideEndProbe, static_cast<float>(probes) * kProbeStep});
    return {{x - pad, yLow - pad, z + kBesideFrom - pad}, {x + pad, yHigh + pad, zFar + pad}};
}

AutoplayBot::LaneView AutoplayBot::Scan(engine::Scene& scene, const engine::GameObject& player, int lane, float z,
                                        float lookahead) const {
    LaneView v;
    const float x = static_cast<float>(lane) * config_.laneSpacing;
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    engine::PhysicsWorld& world = scene.physics();
    float* slots[3] = {&v.low, &v.mid, &v.high};
    const float heights[3] = {config_.lowRay, config_.midRay, config_.highRay};
    const int probes = static_cast<int>(std::ceil(lookahead / kProbeStep));
    const engine::RayRegion& region = lanes_[LaneIndex(lane)];

    {
        const float pad = LanePad(x, z, lookahead);
        // The ground probes, the most of the lane's rays, look straight down at the lane's
        // middle: only the few colliders under that line can answer them.
        const float probeTop = config_.floorY + kProbeHeight;
        world.GatherRayRegion(region,
                              {{x - pad, probeTop - kProbeLength - pad, z - pad},
                               {x + pad, probeTop + pad, z + static_cast<float>(probes) * kProbeStep + pad}},
                              ground_);
        lavaSpans_.clear();
        for (std::size_t i = 0; i < ground_.size(); ++i) {
            if (ground_.collider(i).gameObject().CompareTag(tags::kLava))
                lavaSpans_.push_back({ground_.boundsOf(i).min.z, ground_.boundsOf(i).max.z});
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float y = config_.floorY + heights[i];
        engine::RaycastHit hit;
        if (world.Raycast(region, {x, y, z + kBesideFrom}, forward, kBesideLength, hit, &player)) {
            // The front part of the character's span still counts as ahead of it.
            const float at = kBesideFrom + hit.distance;
            if (at >= 0.0f) *slots[i] = at;
            // Where the thing beside the character ends: look back at it from a little ahead.
            float end = kBesideEndProbe;
            engine::RaycastHit back;
            if (world.Raycast(region, {x, y, z + kBesideEndProbe}, -forward, kBesideEndProbe - kBesideFrom,
                              back, &player))
                end = kBesideEndProbe - back.distance;
            v.besideUntil = std::max(v.besideUntil, end);
        }
        if (std::isinf(*slots[i]) &&
            world.Raycast(region, {x, y, z + kAheadFrom}, forward, lookahead, hit, &player))
            *slots[i] = kAheadFrom + hit.distance;
    }

    // Lava: probe the ground ahead, then find the pool's two edges.
    float prev = 0.0f;
    bool prevLava = IsLava(world, x, z);
    if (prevLava) v.lavaStart = 0.0f;
    for (int k = 1; k <= probes; ++k) {
        const float at = static_cast<float>(k) * kProbeStep;
        const bool lava = IsLava(world, x, z + at);
        if (lava && !prevLava && std::isinf(v.lavaStart))
            v.lavaStart = FindLavaEdge(world, x, z + at, z + prev) - z;
        if (!lava && prevLava && !std::isinf(v.lavaStart)) {
            v.lavaEnd = FindLavaEdge(world, x, z + prev, z + at) - z;
            break;
        }
        prev = at;
        prevLava = lava;
    }

    const float solid = std::min({v.low, v.mid, v.high});
    Hazard kind = Hazard::None;
    float wallAt = LaneView::kFar;
    if (!std::isinf(solid)) {
        const bool low = v.low - solid < kSameObstacle, mid = v.mid - solid < kSameObstacle,
                   high = v.high - solid < kSameObstacle;
        if (high || (low && mid)) {
            kind = Hazard::Wall;
            wallAt = solid;
        } else {
            kind = low ? Hazard::Jump : Hazard::Duck;
        }
    }
    // A wall further on, behind a barrier or board, still closes the lane.
    if (std::isinf(wallAt) && !std::isinf(v.high)) wallAt = v.high;
    v.blockedAt = std::min(wallAt, v.lavaStart);
    if (v.lavaStart < solid) {
        v.nearest = Hazard::Lava;
        v.nearestAt = v.lavaStart;
    } else {
        v.nearest = kind;
        v.nearestAt = solid;
    }
    return v;
}

void AutoplayBot::Plan(engine::Scene& scene, const engine::GameObject& player) {
    ++plans_;
    const glm::vec3 p = player.transform().position();
    const float dt = engine::Time::deltaTime();
    const float speed = forwardSpeed_;
    const bool airborne = p.y > restY_ + 0.05f;
    if (!airborne) fastFallAsked_ = false;
    if (p.y > restY_ + 2.5f) return; // flying: the track is far below
    // The body is low while the character rolls.
    bool low = false;
    if (const auto* body = player.GetComponent<engine::CharacterController>()) {
        const engine::Aabb b = body->worldBounds();
        low = b.max.y - b.min.y < 1.0f;
    }

    const float lookahead = std::clamp(speed * 1.3f + 6.0f, 10.0f, 70.0f);
    // One walk of the world gathers the three lanes' colliders.
    const engine::Aabb regions[kLanes] = {LaneRegion(-1, p.z, lookahead), LaneRegion(0, p.z, lookahead),
                                          LaneRegion(1, p.z, lookahead)};
    engine::RayRegion* const outs[kLanes] = {&lanes_[0], &lanes_[1], &lanes_[2]};
    scene.physics().GatherRayRegions(regions, outs, kLanes);
    LaneView views[kLanes];
    for (int lane = -1; lane <= 1; ++lane) views[LaneIndex(lane)] = Scan(scene, player, lane, p.z, lookahead);
    const int c = headingLane_;
    // In the air a board cannot be rolled under: it closes the lane like a wall (a flight
    // power-up picked up on the ground climbs through whatever hangs ahead).
    if (airborne)
        for (LaneView& w : views)
            if (w.nearest == Hazard::Duck) w.blockedAt = std::min(w.blockedAt, w.nearestAt);
    lowFrames_ = low ? lowFrames_ + 1 : 0;
    const LaneView& here = views[LaneIndex(c)];
    const float lag = static_cast<float>(kSwipeFrames) * dt * speed; // distance run before a swipe acts

    // 1. A wall or lava ahead in this lane: head for the lane that stays open longest.
    if (here.blockedAt < lookahead) {
        int best = c;
        for (int lane = -1; lane <= 1; ++lane) {
            const float open = views[LaneIndex(lane)].blockedAt, bestOpen = views[LaneIndex(best)].blockedAt;
            if (open > bestOpen + 1.0f ||
                (open >= bestOpen - 1e-3f && best != c && std::abs(lane - c) < std::abs(best - c)))
                best = lane;
        }
        if (best != c) {
            const int next = c + (best > c ? 1 : -1);
            const LaneView& into = views[LaneIndex(next)];
            // The body reaches the edge of the next lane a few frames into the slide: whatever
            // stands beside it there must have ended by then, and the next thing in that lane
            // must leave time to finish the slide. Passing through: time for a second swipe too.
            const float reachEdge = lag + speed * dt * 3.0f;
            const bool besideClear = into.besideUntil + 0.3f < reachEdge;
            const float enter = lag + speed * (dt + 0.15f) + 0.8f;
            const bool passOk = next == best || into.blockedAt > lag * 3.0f + speed * 0.3f + 1.5f;
            if (besideClear && into.nearestAt > enter && passOk) {
                StartSwipe(next < c ? Swipe::Left : Swipe::Right);
                return;
            }
        }
    }

    // 2. The first thing in this lane.
    const float d = here.nearestAt;
    switch (here.nearest) {
    case Hazard::Jump: {
        if (airborne) break;
        // Take off so the top of the jump comes over the barrier (a third of a second up). A
        // jump ends a roll, so while rolling wait for the last moment that still clears it.
        const float trigger = low ? lag + speed * (0.12f + dt) + 0.3f : lag + speed / 3.0f - 0.2f;
        if (d <= trigger) {
            if (low && RollLeft(dt) > 0.0f) drainRoll_ = true;
            StartSwipe(Swipe::Up);
            return;
        }
        break;
    }
    case Hazard::Lava: {
        // Take off right before the edge; the jump carries the character over the pool.
        const float trigger = lag + speed * dt + 0.15f;
        if (d <= trigger && !airborne) {
            if (low && RollLeft(dt) > 0.0f) drainRoll_ = true;
            StartSwipe(Swipe::Up);
            return;
        }
        break;
    }
    case Hazard::Duck: {
        // Be low before the board comes within reach of the runner's forward ray (0.5 ahead),
        // with a few frames to spare for a second swipe when the first only ran out an old roll.
        const float trigger = lag + speed * dt * 5.0f + 0.8f;
        if (!airborne && !low && d <= trigger) {
            // Repeated while the body stays up: a roll cut short must run out before a new one.
            StartSwipe(Swipe::Down);
            drainRoll_ = false;
            return;
        }
        if (airborne && !fastFallAsked_ && d <= trigger + speed * 0.35f) {
            StartSwipe(Swipe::Down); // drop out of the air first, roll once down
            fastFallAsked_ = true;
            return;
        }
        break;
    }
    case Hazard::Wall:
    case Hazard::None:
        break;
    }

    // 3. A roll cut short by a jump leaves its timer part-run, and the runner will not start a
    // new roll until that timer has run out: a down swipe on the ground runs it out, so do
    // that as soon as the character is down again.
    if (drainRoll_ && !airborne && !low) {
        StartSwipe(Swipe::Down);
        drainRoll_ = false;
    }
}

float AutoplayBot::RollLeft(float dt) const {
    // The jump asked for now lands on the runner two frames later.
    return Controller::kRollSeconds - static_cast<float>(lowFrames_ + kSwipeFrames) * dt;
}

void AutoplayBot::HandleRevive(engine::Scene& scene) {
    ++reviveLooks_;
    uiItems_.clear(); // the walk appends
    engine::UiSystem::CollectDrawList(scene, engine::kUiReferenceSize, uiItems_);
    bool shown = false;
    for (const engine::UiDrawItem& item : uiItems_) {
        const engine::UiButton* b = item.object ? item.object->GetComponent<engine::UiButton>() : nullptr;
        if (b && b->operation == "SaveLife" && b->pressable()) {
            shown = true;
            break;
        }
    }
    if (!shown) {
        offerSeenAt_ = -1.0;
        return;
    }
    const double now = engine::Time::time();
    if (offerSeenAt_ < 0.0) {
        offerSeenAt_ = now;
        return;
    }
    if (now - offerSeenAt_ + 1e-9 >= config_.reactionSeconds && engine::UiSystem::PressByName(scene, "SaveLife")) {
        ++revivePresses_;
        offerSeenAt_ = -1.0;
        if (onPress) onPress("SaveLife");
    }
}

void AutoplayBot::StartSwipe(Swipe direction) {
    // Start low on the screen, clear of the HUD's buttons, and drag a short way.
    const float length = std::min(config_.swipePixels, 0.25f * std::min(screen_.x, screen_.y));
    const glm::vec2 from(screen_.x * 0.5f, screen_.y * 0.4f);
    glm::vec2 delta(0.0f);
    switch (direction) {
    case Swipe::Up: delta = {0.0f, length}; break;
    case Swipe::Down: delta = {0.0f, -length}; break;
    case Swipe::Left: delta = {-length, 0.0f}; break;
    case Swipe::Right: delta = {length, 0.0f}; break;
    }
    using Kind = engine::ScriptedInput::Kind;
    input_.Add({frame_ + 1, Kind::Press, from});
    input_.Add({frame_ + 2, Kind::Move, from + delta});
    input_.Add({frame_ + 3, Kind::Release, from + delta});
    busyUntil_ = frame_ + 3;
    ++swipes_;
}

} // namespace app
