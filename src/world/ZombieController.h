#pragma once
// The chaser: runs close behind the character while the runner says it follows, waits hidden
// further back otherwise, cries out once per appearance, and attacks when the character dies
// on the ground.

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"

namespace engine {
class Animation;
class GameObject;
class MeshRenderer;
} // namespace engine

class ZombieController : public engine::Behaviour {
public:
    /// The chaser's smoothed position, carried from frame to frame.
    glm::vec3 posZombie{0.0f};
    /// Offset from the character; y is scene data, z is rewritten each frame by the mode.
    glm::vec3 startPos{0.0f, 0.0f, -1.5f};
    /// The character; found by the tag "Player" on the first frame.
    engine::GameObject* target = nullptr;
    /// The chaser's own animation (clips "ZombieRun" and "ZombieAttack"); taken on the first frame.
    engine::Animation* anim = nullptr;
    /// "Zomb" has been played for the current appearance.
    bool audioZ = false;
    /// The start-up delay is still running: no cry yet.
    bool itStart = true;
    /// The chaser's visible mesh (scene data), shown and hidden by the mode.
    engine::MeshRenderer* meshZombie = nullptr;

    /// Seconds after the first frame before the chaser may cry out.
    static constexpr float kStartDelay = 1.2f;

    /// Ends the start-up delay.
    void itPlay() { itStart = false; }

    /// Scene data: the chaser's run and attack clips and its mesh.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// Finds the character and the animation and starts the start-up delay.
    void Start() override;
    /// Chooses attack, follow or away, then moves behind the character.
    void LateUpdate() override;

private:
    /// `target` if it is still alive (re-checked through its handle), else null.
    engine::GameObject* LiveTarget();
    void ShowMesh(bool shown);
    void PlayClip(const char* clip, float speed);

    engine::GameObject* checkedTarget_ = nullptr; // the `target` whose handle is held
    engine::ObjectId targetId_;
};
