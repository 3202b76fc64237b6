#pragma once
// A coloured rectangle, optionally showing a sprite tinted by the colour. A panel can also
// stop the pointer, so that buttons drawn under a modal window cannot be pressed through it.

#include <memory>

#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace engine {

class UiPanel : public Component {
public:
    UiPanel() = default;
    explicit UiPanel(glm::vec4 rgba, std::shared_ptr<const Sprite> picture = nullptr)
        : color(rgba), sprite(std::move(picture)) {}

    /// RGBA, 0..1; multiplies the sprite when there is one.
    glm::vec4 color{1.0f};
    /// Picture stretched over the rectangle; none draws the plain colour.
    std::shared_ptr<const Sprite> sprite;
    /// Buttons under this panel (drawn before it) are not hit where it covers them.
    bool blocksPointer = false;
};

} // namespace engine
