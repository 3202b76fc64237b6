#pragma once
// Keeps the runner in sight of the scene's main camera: late in each frame, after the camera
// has moved, it casts short rays from the camera to points of the runner's capsule and hides the
// renderers of the obstacles those rays meet (a board the runner has just rolled under, a wall
// it has just run past). Only the renderers are switched off: colliders, physics and the run
// state stay as they are. A hidden obstacle is shown again on the first frame it no longer
// stands in the way.
//
// It must be made after the camera's follow behaviour, so that its late entry sees the camera
// where it is drawn this frame.

#include <array>
#include <cstddef>
#include <string>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/CollisionMath.h"
#include "platform/ObjectId.h"

namespace engine {
class CharacterController;
class GameObject;
class MeshRenderer;
} // namespace engine

class CameraSightLine : public engine::Behaviour {
public:
    /// The character; found by the tag "Player" on the first frame.
    engine::GameObject* target = nullptr;
    /// Tag of the objects that may be hidden; any other solid object is looked past, not hidden.
    std::string obstacleTag = "Obstracles";

    /// Most obstacles hidden at once; one more in the way than this stays drawn.
    static constexpr std::size_t kMaxHidden = 16;
    /// Most colliders one sight ray passes through on its way to the runner.
    static constexpr int kMaxHitsPerRay = 4;

    /// Finds the character and its capsule.
    void Start() override;
    /// Hides what stands between the camera and the runner; shows what no longer does.
    void LateUpdate() override;

    /// Obstacles hidden now.
    std::size_t hiddenCount() const { return hiddenCount_; }

    /// The distance along the unit `direction` from `origin` at which the ray leaves `box`
    /// (0 when it never enters it ahead of the origin).
    static float ExitDistance(const glm::vec3& origin, const glm::vec3& direction, const engine::Aabb& box);
    /// The points of `capsule` that the camera must see: the top, the centre, the bottom, and
    /// the two sides at mid height.
    static std::array<glm::vec3, 5> BodyPoints(const engine::Capsule& capsule);

private:
    struct Hidden {
        engine::ObjectId object;
        engine::MeshRenderer* renderer = nullptr;
        bool inWay = false;
    };

    /// Follows one sight ray from the camera to `point`, hiding the obstacles it meets.
    void Trace(const glm::vec3& camera, const glm::vec3& point, const engine::GameObject& player);
    /// Hides `object`'s renderer, or marks it as still in the way when it is hidden already.
    void Hide(engine::GameObject& object);
    /// `target` if it is still alive (re-checked through its handle), else null.
    engine::GameObject* LiveTarget();

    engine::GameObject* checkedTarget_ = nullptr; // the `target` whose handle is held
    engine::ObjectId targetId_;
    // Fixed room, so that a frame never allocates.
    std::array<Hidden, kMaxHidden> hidden_{};
    std::size_t hiddenCount_ = 0;
};
