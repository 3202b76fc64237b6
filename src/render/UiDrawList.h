#pragma once
// The UI of a frame as triangles on the CPU: panels and images as quads, a radial fill as a
// fan cut from its rectangle, texts as quads of their rendered images (a text's rim as shifted
// copies of the same image in the rim colour, under it), in runs of one texture
// each, bottom widget first. The GL side only uploads the vertices and draws the runs; where
// textures and rendered texts come from is asked of a UiTextureSource, so the list is built
// and tested without a GL context.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/UiGeometry.h"
#include "render/TextLayout.h"

namespace engine {
class Texture;
struct UiDrawItem;
} // namespace engine

namespace render {

/// One vertex of the UI, in pixels of the target with y upwards.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

/// Consecutive triangles drawn with one texture: vertices [first, first + count).
struct UiRun {
    unsigned texture = 0;
    int first = 0;
    int count = 0;
};

/// A rendered text: its texture and size in pixels, its first row the top of the text.
struct UiTextImage {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
};

/// Where a UiDrawList gets texture names from; the renderer's GPU cache and text cache.
class UiTextureSource {
public:
    virtual ~UiTextureSource() = default;
    /// The name of `texture`; a plain white texel's for null.
    virtual unsigned Texture(const std::shared_ptr<const engine::Texture>& texture) = 0;
    /// `text` rendered at `pixelSize` into `out`; false when there is nothing to draw.
    virtual bool Text(const std::string& text, int pixelSize, TextLineAlign align, UiTextImage& out) = 0;
};

class UiDrawList {
public:
    /// Replaces the list with the triangles of `items` (reference rectangles, scaled by `scale`
    /// to pixels). Widgets with no alpha and images with nothing filled ask `source` for nothing;
    /// a bar filled to an empty rectangle or a text the source does not render adds nothing.
    void Build(const std::vector<engine::UiDrawItem>& items, float scale, UiTextureSource& source);
    /// Empties the list, keeping its memory.
    void Clear();

    /// Two triangles over the rectangle from `p0` to `p1` with the texture coordinates `uv0` to
    /// `uv1` at those corners.
    void AddQuad(unsigned texture, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color);
    /// The sector of `rect` swept clockwise from 12 o'clock by `fill` of a turn (0 to 1), as a
    /// fan around the centre whose points include the rectangle's corners, so its straight edges
    /// stay straight. Texture coordinates follow the positions over `uv`.
    void AddRadialFill(unsigned texture, const engine::Rect& rect, const engine::Rect& uv, float fill,
                       glm::vec4 color);

    /// The triangles' vertices, three per triangle.
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    /// The runs of one texture, in drawing order.
    const std::vector<UiRun>& runs() const { return runs_; }

private:
    void BeginRun(unsigned texture);

    std::vector<UiVertex> vertices_;
    std::vector<UiRun> runs_;
};

} // namespace render
