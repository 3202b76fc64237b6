#pragma once
// Keeps the menu's framing on screens narrower than the 9:16 it was laid out for (9:20 and
// 9:21 phones): the camera's vertical field of view opens so that the width seen stays the
// width seen at 9:16, and the character keeps its size between the side buttons instead of
// growing under them. Wider screens (3:4 tablets) keep the vertical field of view and see more
// to the sides.

#include "platform/Behaviour.h"

namespace engine {
class Camera;
}

namespace scenes {

class MenuCameraFit : public engine::Behaviour {
public:
    /// The camera fitted (scene data).
    engine::Camera* camera = nullptr;
    /// Vertical field of view at the laid-out aspect and wider, degrees.
    float verticalFov = 50.0f;
    /// The aspect (width / height) the menu was laid out for.
    float layoutAspect = 9.0f / 16.0f;

    /// The vertical field of view for a screen of `aspect` = width / height.
    float FovFor(float aspect) const;

    void Start() override;
    void LateUpdate() override;
    void CheckSceneData(engine::SceneDataCheck& out) const override;

private:
    void Fit();
};

} // namespace scenes
