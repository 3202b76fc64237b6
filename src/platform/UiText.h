#pragma once
// A text label: UTF-8 text drawn in the rectangle of its object with a colour, a font size in
// reference pixels and an alignment. Line breaks ('\n') start new lines.

#include <string>

#include <glm/vec4.hpp>

#include "platform/Component.h"

namespace engine {

/// Where the text block sits in the rectangle.
enum class UiTextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UiText : public Component {
public:
    UiText() = default;
    explicit UiText(std::string content, int size = 48, UiTextAlign align = UiTextAlign::MiddleCenter,
                    glm::vec4 rgba = glm::vec4(1.0f))
        : text(std::move(content)), fontSize(size), alignment(align), color(rgba) {}

    /// The text, UTF-8.
    std::string text;
    /// Height of a line in reference pixels.
    int fontSize = 48;
    /// Placement of the text block inside the rectangle.
    UiTextAlign alignment = UiTextAlign::MiddleCenter;
    /// RGBA, 0..1.
    glm::vec4 color{1.0f};
    /// A rim drawn around every glyph, so the text stays readable over a sky, a building or the
    /// road behind it. Width in reference pixels; 0 draws no rim.
    float outlineWidth = 0.0f;
    /// RGBA of the rim, 0..1.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
};

} // namespace engine
