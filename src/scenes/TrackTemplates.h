#pragma once
// The track's block templates for the run scene: building blocks (scenery beside the lanes),
// obstacle blocks (the lanes with hazards, coin lines, power-up spots, air coins and pickups)
// and the plain floor block. Each obstacle block is described by a layout of hazard pieces, so
// tests can reason about the same data the templates are built from.

#include <memory>
#include <string>
#include <vector>

#include "platform/Material.h"
#include "platform/Prefab.h"

namespace scenes {

/// The shared materials the track is drawn with (the world-bend driver moves them all).
struct WorldMaterials {
    std::shared_ptr<engine::Material> ground;
    std::shared_ptr<engine::Material> wall;
    std::shared_ptr<engine::Material> hazard;
    std::shared_ptr<engine::Material> lava;
    std::shared_ptr<engine::Material> building;
    std::shared_ptr<engine::Material> pickup;
    std::shared_ptr<engine::Material> actor;

    /// Every material, in a fixed order.
    std::vector<std::shared_ptr<engine::Material>> All() const {
        return {ground, wall, hazard, lava, building, pickup, actor};
    }
};

/// Track measures (world units). The floor top is at y = 0; lanes at x = -2, 0, +2.
namespace track {
inline constexpr float kLaneSpacing = 2.0f;
inline constexpr float kLaneWidth = 1.8f;
inline constexpr float kObstacleLength = 16.85f;
inline constexpr float kBuildLength = 16.8f;
/// No hazard nearer than this to either end of an obstacle block.
inline constexpr float kEndMargin = 2.0f;
/// Least free run between two hazard rows of one block (and across the seam of two blocks).
inline constexpr float kRowGap = 5.0f;
/// Low barrier: the forward ray (about 0.63 above the floor) meets it; a jump clears it.
inline constexpr float kJumpTop = 0.9f;
inline constexpr float kBarrierDepth = 0.4f;
/// Underside of the roll-under board: above the roll sphere's top (0.5) and below the
/// standing ray (about 0.63), so standing runners are stopped and the ray kills them.
inline constexpr float kDuckUnderside = 0.57f;
inline constexpr float kDuckTop = 2.4f;
/// Tall walls: higher than a jump's peak (the capsule bottom reaches 1.67).
inline constexpr float kWallTop = 3.0f;
/// Inner face of the "Floor"-tagged side walls, outside the side rays' reach from the outer lanes.
inline constexpr float kSideWallInner = 2.6f;
/// How far each block's road (floor and side walls) reaches back under the block before it. The
/// camera sees the road a little behind the runner, and a block is released once the runner is
/// one block length past its start, so without this the sky would show under the runner.
inline constexpr float kRoadReachBack = 5.0f;
/// Height of coins and pickups on the ground and of the air coins (flight holds the runner at 11).
inline constexpr float kCoinY = 0.6f;
inline constexpr float kAirCoinY = 11.7f;
} // namespace track

/// The hazards of the lanes.
enum class Hazard {
    Jump, ///< low barrier ("Obstracles"): jump over it
    Duck, ///< board to roll under ("Obstracles")
    Wall, ///< tall wall ("Obstracles"): change lane
    Lava, ///< flat lava ("Lava") at floor level: jump over it or change lane
};

/// One hazard of a layout: its lane (-1, 0, +1), where it starts along the block and its length.
struct HazardPiece {
    Hazard kind;
    int lane;
    float z;
    float length;
};

/// An obstacle block's hazards, by name.
struct ObstacleLayout {
    std::string name;
    std::vector<HazardPiece> hazards;
};

/// The obstacle-block layouts the templates are built from.
const std::vector<ObstacleLayout>& ObstacleLayouts();

/// The tags of every pickup spread over the obstacle blocks: the 23 collectibles, then
/// "Potato" and "GoldPack".
const std::vector<std::string>& PickupKinds();

/// The power-up tags the blocks' power-up spots cycle through.
const std::vector<std::string>& PowerUpKinds();

/// One template per layout; each root carries an ObRandom with its coin lines, power-ups and
/// air coins.
std::vector<engine::Prefab> ObstacleTemplates(const WorldMaterials& materials);
/// The plain floor block (floor and side walls, nothing else).
engine::Prefab FloorTemplate(const WorldMaterials& materials);
/// The building-block templates; one carries the "Mamont" scenery actor.
std::vector<engine::Prefab> BuildingTemplates(const WorldMaterials& materials);

} // namespace scenes
