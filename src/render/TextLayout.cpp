/*
 * Splits a text alignment into its horizontal and vertical parts and combines them to place a text
 * block in its rectangle.
 */
#include "render/TextLayout.h"

#include <cmath>

namespace render {

namespace {

// 0 for top, 1 for middle, 2 for bottom.
int VerticalSlot(engine::UiTextAlign a) {
    switch (a) {
    case engine::UiTextAlign::UpperLeft:
    case engine::UiTextAlign::UpperCenter:
    case engine::UiTextAlign::UpperRight:
        return 0;
    case engine::UiTextAlign::LowerLeft:
    case engine::UiTextAlign::LowerCenter:
    case engine::UiTextAlign::LowerRight:
        return 2;
    // The middle row lands here, along with values not listed above.
    default:
        return 1;
    }
}

} // namespace

TextLineAlign LineAlign(engine::UiTextAlign a) {
    switch (a) {
    case engine::UiTextAlign::UpperLeft:
    case engine::UiTextAlign::MiddleLeft:
    case engine::UiTextAlign::LowerLeft:
        return TextLineAlign::Left;
    case engine::UiTextAlign::UpperRight:
    case engine::UiTextAlign::MiddleRight:
    case engine::UiTextAlign::LowerRight:
        return TextLineAlign::Right;
    default:
        return TextLineAlign::Center;
    }
}

// For a block of 40 x 20 in a rectangle at (10, 10) sized 100 x 50, upper right gives x = 10 + 100
// - 40 = 70 and y = 10 + 50 - 20 = 40. A block larger than its rectangle is not clipped or shrunk:
// when centred, it sticks out on both sides.
glm::vec2 TextOrigin(const engine::Rect& rect, glm::vec2 size, engine::UiTextAlign a) {
    float x = rect.x + (rect.width - size.x) * 0.5f;
    if (LineAlign(a) == TextLineAlign::Left) x = rect.x;
    if (LineAlign(a) == TextLineAlign::Right) x = rect.x + rect.width - size.x;
    const int slot = VerticalSlot(a);
    float y = slot == 0   ? rect.y + rect.height - size.y
              : slot == 2 ? rect.y
                          : rect.y + (rect.height - size.y) * 0.5f;
    return {std::round(x), std::round(y)};
}

} // namespace render
