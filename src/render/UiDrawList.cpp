/*
 * Flattens a frame's widgets into one vertex array and a list of runs that say which texture each
 * stretch uses. Build walks the items in order, scales their rectangles to pixels, asks the source
 * for textures and hands the shapes to AddQuad or AddRadialFill. Both call BeginRun before they
 * append vertices and then raise the last run's count, so the runs cover the array without gaps.
 * Item order is drawing order and is never changed to save runs.
 */
#include "render/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/Sprite.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"

namespace render {

namespace {

engine::Rect SpriteUv(const std::shared_ptr<const engine::Sprite>& s) {
    return s ? s->uvRect() : engine::Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

// The texture coordinates at `p` of an image spread over `rect` with the coordinates `uv`.
glm::vec2 UvAt(const engine::Rect& rect, const engine::Rect& uv, glm::vec2 p) {
    // The divisor is kept above zero for rectangles without width or height. With `uv` running
    // from 0.5 to 1, a point a quarter of the way across gets 0.5 + 0.25 * 0.5 = 0.625.
    const glm::vec2 f = (p - rect.min()) / glm::max(rect.size(), glm::vec2(1e-6f));
    return uv.min() + f * uv.size();
}

// Sixteen unit steps around a circle from +x; every other one gives the eight of a thin rim.
constexpr glm::vec2 kRimDirections[16] = {
    {1.0f, 0.0f},  {0.92388f, 0.38268f},   {0.70711f, 0.70711f},   {0.38268f, 0.92388f},
    {0.0f, 1.0f},  {-0.38268f, 0.92388f},  {-0.70711f, 0.70711f},  {-0.92388f, 0.38268f},
    {-1.0f, 0.0f}, {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
    {0.0f, -1.0f}, {0.38268f, -0.92388f},  {0.70711f, -0.70711f},  {0.92388f, -0.38268f},
};
// From this width in pixels eight copies leave notches between them at sharp corners.
constexpr float kDenseRim = 2.5f;

} // namespace

void UiDrawList::Clear() {
    vertices_.clear();
    runs_.clear();
}

// Has to run before the vertices are added, since a new run starts at the current vertex count.
// Only the last run is compared: textures A, A, B, A give three runs, so what comes later stays on
// top.
void UiDrawList::BeginRun(unsigned texture) {
    if (runs_.empty() || runs_.back().texture != texture) {
        runs_.push_back({texture, static_cast<int>(vertices_.size()), 0});
    }
}

void UiDrawList::AddQuad(unsigned texture, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                         glm::vec4 color) {
    BeginRun(texture);
    const UiVertex a{p0, uv0, color}, b{{p1.x, p0.y}, {uv1.x, uv0.y}, color}, c{p1, uv1, color},
        d{{p0.x, p1.y}, {uv0.x, uv1.y}, color};
    // With p0 as the lower left corner, a, b, c, d go counter-clockwise, and the two triangles
    // share the diagonal from a to c.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    runs_.back().count += 6;
}

void UiDrawList::AddRadialFill(unsigned texture, const engine::Rect& rect, const engine::Rect& uv, float fill,
                               glm::vec4 color) {
    const glm::vec2 c = rect.center();
    const glm::vec2 half = rect.size() * 0.5f;
    const float sweep = fill * 6.2831853f;
    std::vector<float> angles{0.0f, sweep};
    // The clockwise angle from straight up to the upper right corner, hence x before y; the other
    // corners follow by symmetry. Only corners inside the sweep become fan points: a square filled
    // to 0.5 sweeps pi and gets the angles 0, pi/4, 3pi/4 and pi, which makes three triangles.
    const float corner = std::atan2(half.x, half.y);
    for (float a : {corner, 3.1415927f - corner, 3.1415927f + corner, 6.2831853f - corner}) {
        if (a < sweep) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    // Where the ray at angle `a` (clockwise from straight up) leaves the rectangle.
    auto edge = [&](float a) {
        const glm::vec2 d(std::sin(a), std::cos(a));
        // The ray leaves through whichever side it reaches first. A direction almost parallel to a
        // pair of sides gets a huge distance for them, which avoids a division by zero and lets
        // the other pair decide.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    BeginRun(texture);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 p0 = edge(angles[i]), p1 = edge(angles[i + 1]);
        // The angles run clockwise, so p1 goes before p0 to give these triangles the same winding
        // as AddQuad's.
        vertices_.insert(vertices_.end(),
                         {UiVertex{c, UvAt(rect, uv, c), color}, UiVertex{p1, UvAt(rect, uv, p1), color},
                          UiVertex{p0, UvAt(rect, uv, p0), color}});
        runs_.back().count += 3;
    }
}

void UiDrawList::Build(const std::vector<engine::UiDrawItem>& items, float scale, UiTextureSource& source) {
    Clear();
    for (const engine::UiDrawItem& item : items) {
        const engine::Rect& r = item.rect;
        const engine::Rect full{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
        switch (item.kind) {
        case engine::UiDrawItem::Kind::Panel: {
            const engine::UiPanel& p = *item.panel;
            if (p.color.a <= 0.0f) break;
            const engine::Rect uv = SpriteUv(p.sprite);
            AddQuad(source.Texture(p.sprite ? p.sprite->texture() : nullptr), full.min(), full.max(),
                    uv.min(), uv.max(), p.color);
            break;
        }
        case engine::UiDrawItem::Kind::Image: {
            const engine::UiImage& img = *item.image;
            if (img.color.a <= 0.0f || img.fillAmount() <= 0.0f) break;
            const engine::Rect uv = SpriteUv(img.sprite);
            const unsigned tex = source.Texture(img.sprite ? img.sprite->texture() : nullptr);
            // A radial image filled completely is just its rectangle, so it takes the quad path
            // too. Texture coordinates are read at the corners of the filled part, so a bar cut to
            // its left half shows the left half of its sprite, not the whole sprite squeezed.
            if (img.fillMethod != engine::UiFillMethod::Radial360 || img.fillAmount() >= 1.0f) {
                const engine::Rect part = img.FilledRect(full);
                if (part.width <= 0.0f || part.height <= 0.0f) break;
                AddQuad(tex, part.min(), part.max(), UvAt(full, uv, part.min()), UvAt(full, uv, part.max()),
                        img.color);
                break;
            }
            AddRadialFill(tex, full, uv, img.fillAmount(), img.color);
            break;
        }
        case engine::UiDrawItem::Kind::Text: {
            const engine::UiText& t = *item.text;
            if (t.color.a <= 0.0f) break;
            // The text is rendered at its final pixel size, so its quad below takes the image's
            // size unscaled: a font size of 24 at scale 1.5 is rendered at 36.
            const int pixels = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale));
            UiTextImage image;
            if (!source.Text(t.text, pixels, LineAlign(t.alignment), image)) break;
            const glm::vec2 size(static_cast<float>(image.width), static_cast<float>(image.height));
            const glm::vec2 p0 = TextOrigin(full, size, t.alignment);
            // The rim: the same glyphs in the rim colour, shifted around the text, under it. The
            // copies overlap, so a half-transparent rim reads denser where they meet.
            const float rim = t.outlineWidth * scale;
            if (rim > 0.0f && t.outlineColor.a > 0.0f) {
                // An outline width of 2 gives a rim of 2 pixels and eight copies at scale 1, but 3
                // pixels and sixteen copies at scale 1.5.
                const int ring = rim >= kDenseRim ? 16 : 8;
                for (int i = 0; i < ring; ++i) {
                    const glm::vec2 d = kRimDirections[ring == 16 ? i : i * 2] * rim;
                    AddQuad(image.texture, p0 + d, p0 + d + size, {0.0f, 1.0f}, {1.0f, 0.0f}, t.outlineColor);
                }
            }
            // The texture's first row is the top of the text.
            AddQuad(image.texture, p0, p0 + size, {0.0f, 1.0f}, {1.0f, 0.0f}, t.color);
            break;
        }
        }
    }
}

} // namespace render
