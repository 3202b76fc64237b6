#pragma once
// An image: a sprite (or a plain colour) in its object's rectangle, optionally shown only in
// part by a fill amount, as timer bars and dials do.

#include <memory>

#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/UiGeometry.h"

namespace engine {

/// How a partly filled image is cut.
enum class UiFillMethod {
    None,        ///< the whole image; the fill amount is kept but not shown
    LeftToRight, ///< a bar growing from the left edge
    RightToLeft, ///< from the right edge
    BottomToTop, ///< from the bottom edge
    TopToBottom, ///< from the top edge
    Radial360,   ///< a dial: the sector clockwise from 12 o'clock
};

class UiImage : public Component {
public:
    UiImage() = default;
    explicit UiImage(std::shared_ptr<const Sprite> picture, glm::vec4 rgba = glm::vec4(1.0f))
        : sprite(std::move(picture)), color(rgba) {}

    /// The picture; none draws the plain colour.
    std::shared_ptr<const Sprite> sprite;
    /// RGBA, 0..1; multiplies the sprite.
    glm::vec4 color{1.0f};
    /// How the fill amount cuts the image.
    UiFillMethod fillMethod = UiFillMethod::None;

    /// Share of the image shown, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the share shown, held within 0..1 (NaN counts as 0, an empty image).
    void SetFillAmount(float amount);

    /// The part of `full` shown by a bar fill; the whole of `full` for None and Radial360
    /// (a radial fill is cut by the renderer from the start angle and fillAmount).
    Rect FilledRect(const Rect& full) const;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
