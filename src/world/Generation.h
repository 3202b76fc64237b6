#pragma once
// The endless track of the run scene: two independent chains of blocks laid end to end along
// world z, building blocks (scenery on both sides) and obstacle blocks (the lanes). A fixed
// number of each is alive at any time: each frame the oldest block of a chain is released once
// the character is far enough from it, and a new block, picked at random from the chain's
// templates, is appended at the far end.

#include <deque>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"
#include "platform/Prefab.h"

class Generation : public engine::Behaviour {
public:
    /// Building blocks laid at the start of a run.
    static constexpr int kBuildingCount = 5;
    /// Obstacle blocks laid at the start of a run; the first kFloorCount are plain floor.
    static constexpr int kObstacleCount = 4;
    static constexpr int kFloorCount = 2;

    // --- Scene data.
    /// Building-block templates; at least one, each with a factory.
    std::vector<engine::Prefab> buildPrefs;
    /// Obstacle-block templates (each normally carries an ObRandom); at least one, each with a
    /// factory.
    std::vector<engine::Prefab> obstraclePrefs;
    /// A plain floor block, used for the first two obstacle slots only; must have a factory.
    engine::Prefab floorPref;
    /// Placement of the building blocks laid on the first frame: x and y are scene data; z is
    /// written for each block laid. Later blocks sit at x = 0, y = 0.
    glm::vec3 newPosition{0.0f};
    /// The same for the obstacle blocks laid on the first frame.
    glm::vec3 newPositionOb{0.0f};
    /// Where the character is put on the first frame and where both chains begin.
    glm::vec3 startPosition{0.0f};
    /// Length of one building block along z; the release distance is twice this.
    float buildLength = 16.8f;
    /// Length of one obstacle block along z, which is also its release distance.
    float obstracleLength = 16.85f;

    // --- State.
    /// Live building blocks, oldest first (checked handles: released blocks are destroyed).
    std::deque<engine::ObjectId> buildings;
    /// Live obstacle blocks, oldest first.
    std::deque<engine::ObjectId> obstracles;
    /// The character's object (tag "Player"), found on the first frame.
    engine::ObjectId tPlayer;

    /// The template arrays Start needs: none empty, each with a factory, and a floor template.
    void CheckTemplateArrays(engine::SceneDataCheck& out) const;
    /// Scene data: the template arrays, then what each template builds (an obstacle block
    /// carries ObRandom; every behaviour and animation in it is sound).
    void CheckSceneData(engine::SceneDataCheck& out) const override;

    /// First frame: finds the character, puts it at startPosition and lays 5 + 4 blocks.
    void Start() override;
    /// Each frame: at most one release and one append per chain, buildings first.
    void Update() override;

private:
    /// Releases the chain's oldest block and appends a new one when the character is more than
    /// `releaseDistance` from it.
    void Advance(std::deque<engine::ObjectId>& chain, const std::vector<engine::Prefab>& templates,
                 float length, float releaseDistance, float& lastZ);
    /// Clones a random template of `templates` at `position` with no rotation.
    engine::ObjectId Lay(const std::vector<engine::Prefab>& templates, const glm::vec3& position);

    // A chain whose templates are unusable is never laid or advanced (logged on the first frame).
    bool buildingsUsable_ = false;
    bool obstaclesUsable_ = false;
    // z of the newest block each chain laid: the far end when the newest block was destroyed
    // by someone else.
    float buildingsLastZ_ = 0.0f;
    float obstaclesLastZ_ = 0.0f;
};
