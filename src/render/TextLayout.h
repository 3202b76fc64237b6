#pragma once
// Where a rendered text goes in its widget's rectangle: the lines line up with each other
// left, centred or right, and the block sits at the top, middle or bottom of the rectangle.

#include <glm/glm.hpp>

#include "platform/UiGeometry.h"
#include "platform/UiText.h"

namespace render {

/// How the lines of a multi-line text line up with each other.
enum class TextLineAlign { Left, Center, Right };

/// The horizontal part of `a`.
TextLineAlign LineAlign(engine::UiTextAlign a);

/// The lower left corner, in whole pixels, of a text block of `size` pixels placed in `rect`
/// (pixels, y upwards) by `a`. Whole pixels keep the glyphs crisp.
glm::vec2 TextOrigin(const engine::Rect& rect, glm::vec2 size, engine::UiTextAlign a);

} // namespace render
