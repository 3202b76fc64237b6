#pragma once
// Drives the world-bend and fog parameters of the track's shared materials: the two-component
// bend offset drifts back and forth sideways and vertically, and the distance and fog colour
// are passed on. Stands still while the game is paused or the character is dead.

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/Behaviour.h"
#include "platform/Material.h"

class ShaderSeting : public engine::Behaviour {
public:
    /// The materials to drive (scene data); may be empty. Null entries are skipped.
    std::vector<std::shared_ptr<engine::Material>> blocksMaterialList;
    /// Sideways amplitude: the offset swings between -moveX and +moveX.
    float moveX = 0.0f;
    /// Vertical amplitude: the offset swings between -moveY / 3 and +moveY.
    float moveY = 0.0f;
    /// Written as "_Dist".
    float distance = 0.0f;
    /// Written as "_Color" (RGBA).
    glm::vec4 fogColor{0.0f};
    /// Current sideways offset.
    float xPos = 0.0f;
    /// Current vertical offset.
    float yPos = 0.0f;
    /// Sideways direction: true towards +moveX, false towards -moveX.
    bool ok = false;
    /// Vertical direction: true towards +moveY, false towards -moveY / 3.
    bool ok2 = false;
    /// The runner's speed as read on the first frame; scales the drift.
    float speedMove = 0.0f;

    /// Scene data: at least one material to bend.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// Reads the runner's speed.
    void Start() override;
    /// Advances both swings and writes the parameters to every material.
    void Update() override;

private:
    /// The three parameters of one material, looked up by name on the first write.
    struct Written {
        const engine::Material* material = nullptr;
        engine::Material::Handle dist, offset, color;
    };
    // One per entry of blocksMaterialList, renewed when the list changes.
    std::vector<Written> written_;
};
