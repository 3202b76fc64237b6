#pragma once
// The contents of one obstacle block. When the block comes into being it shows one of its
// prepared coin lines and, one time in three, one of its prepared power-ups; while the
// character is high up in flight or in the plane it shows the block's line of coins in the air
// on blocks that are far enough ahead.
//
// Template contract: the behaviour sits on the root of an obstacle-block template. The template
// builds, as descendants of that root, every object the fields below name, each switched off
// (SetActive(false)) in the template, and fills the fields with their handles. A typical tree:
//
//   ObstacleBlock (ObRandom)
//     CoinLine0, CoinLine1, ...  coin lines (parents of "Coin"-tagged pickups)
//     PowerUp0, PowerUp1, ...    power-up pickups ("Magnet", "Fly", "Plane", "Bots", "Star", ...)
//     AirCoin                    a line of "Coin" pickups at flight height
//     obstacles tagged "Obstracles", floor tagged "Floor", lava tagged "Lava" (always on)
//
// Handles are checked: a child destroyed on its own (a collected pickup) is skipped.

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"
#include "platform/RecycledMemory.h"

class ObRandom : public engine::Behaviour {
public:
    /// Air coins are shown only on blocks farther than this from the character...
    static constexpr float kAirCoinMinDistance = 28.0f;
    /// ...and nearer than this; beyond it they are switched off.
    static constexpr float kAirCoinMaxDistance = 200.0f;
    /// One draw below this bound...
    static constexpr int kPowerUpOdds = 3;
    /// ...equal to this shows a power-up.
    static constexpr int kPowerUpHit = 1;

    /// A list of the block's objects, in recycled memory: a block laid mid-run reuses the lists
    /// of the blocks released before it.
    using IdList = std::vector<engine::ObjectId, engine::RecycledAllocator<engine::ObjectId>>;

    // --- Scene data: descendants of the block, all switched off in the template.
    /// Alternative coin lines; exactly one is shown. Must hold at least one.
    IdList coinLine;
    /// Alternative power-up pickups; none or one is shown. May be empty.
    IdList powerUp;
    /// The block's line of coins high above the track, shown during flight and plane.
    engine::ObjectId airCoin;

    // --- State.
    /// The character's object (tag "Player"), found on the block's first frame.
    engine::ObjectId tPlayer;

    /// Scene data: at least one coin line and the air coins.
    void CheckSceneData(engine::SceneDataCheck& out) const override;

    /// First frame: finds the character, shows one coin line and maybe one power-up.
    void Start() override;
    /// Each frame: switches the air coins by distance and by flight / plane.
    void Update() override;

private:
    void SetActive(engine::ObjectId id, bool active) const;
};
