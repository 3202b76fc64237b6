#pragma once
// Plain geometry of the UI: rectangles in reference pixels and the mapping between the screen
// and the 1080 x 1920 portrait reference canvas. Both spaces have their origin at the
// bottom-left corner with y upwards, like the pointer positions of Input.

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether `p` lies inside; the lower and left edges count, the upper and right do not,
    /// so two rectangles sharing an edge never both contain a point on it.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// How the reference canvas sits on a screen: scaled uniformly so that the whole 1080 x 1920
/// reference fits, and widened (or heightened) to cover the rest of the screen, so widgets
/// anchored to an edge stay on that edge whatever the aspect ratio.
struct UiCanvasSpace {
    /// Screen pixels per reference pixel.
    float scale = 1.0f;
    /// Size of the canvas in reference pixels (at least 1080 x 1920).
    glm::vec2 size{1080.0f, 1920.0f};

    /// A screen point in pixels to reference pixels.
    glm::vec2 ScreenToReference(glm::vec2 screen) const { return screen / scale; }
    /// A reference point to screen pixels.
    glm::vec2 ReferenceToScreen(glm::vec2 reference) const { return reference * scale; }
};

/// The reference resolution the scenes lay their widgets out against.
inline constexpr glm::vec2 kUiReferenceSize{1080.0f, 1920.0f};

} // namespace engine
