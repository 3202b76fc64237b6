#pragma once
// A picture made from a texture: a rectangle of the texture's pixels, a pivot and a density
// (texture pixels per world unit). Widgets show sprites; the renderer samples the texture
// through uvRect.

#include <memory>

#include <glm/vec2.hpp>

#include "platform/UiGeometry.h"

namespace engine {

class Texture;

class Sprite {
public:
    /// A sprite of the pixels `rect` (lower-left origin) of `texture`, with `pivot` in 0..1 of
    /// the rectangle and `pixelsPerUnit` texture pixels per unit (values <= 0 count as 100).
    /// A null texture gives no sprite (null).
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, const Rect& rect,
                                                glm::vec2 pivot, float pixelsPerUnit = 100.0f);
    /// A sprite of the whole texture: Create(texture, {0, 0, width, height}, pivot, pixelsPerUnit).
    static std::shared_ptr<const Sprite> CreateWhole(std::shared_ptr<const Texture> texture, glm::vec2 pivot,
                                                     float pixelsPerUnit = 100.0f);

    /// The texture the pixels come from (never null for a sprite made by Create).
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    /// The texture pixels used.
    const Rect& rect() const { return rect_; }
    /// The pivot, 0..1 of the rectangle.
    glm::vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Size in world units: rect size / pixels per unit.
    glm::vec2 worldSize() const { return rect_.size() / pixelsPerUnit_; }
    /// The rectangle in texture coordinates 0..1 (lower-left origin).
    Rect uvRect() const;

private:
    Sprite() = default;
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    glm::vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
};

} // namespace engine
