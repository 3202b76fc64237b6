/*
 * Paints the HUD's pictures into textures from shapes given as yes-or-no tests on points. Paint
 * measures how much of a pixel the outer and inner shapes cover, then blends rim and fill over
 * what the texture already holds, so later calls land on top of earlier ones. Shapes work in pixel
 * units with y pointing up. The fixed pictures are painted at the first request and then shared,
 * while CardPicture paints a new texture on each call.
 */
#include "content/HudArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

namespace content {

namespace {

using engine::Rgba8;

// How much of the pixel at (x, y) lies inside `shape`, sampled 4 x 4; the shape takes points
// in pixel units.
template <class Shape> float Coverage(int x, int y, const Shape& shape) {
    // Counts hits at offsets 0.125, 0.375, 0.625 and 0.875 along both axes, so the result moves in
    // steps of 1/16: 8 hits give 0.5.
    int in = 0;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            in += shape(glm::vec2(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 4.0f,
                                  static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 4.0f))
                      ? 1
                      : 0;
        }
    }
    return static_cast<float>(in) / 16.0f;
}

// `top` over `bottom`, both straight (not premultiplied) alpha.
Rgba8 Over(Rgba8 top, Rgba8 bottom) {
    const glm::vec4 t = glm::vec4(top) / 255.0f, b = glm::vec4(bottom) / 255.0f;
    // Half-transparent white (alpha 128) over opaque black gives alpha 1 and a grey of 128.
    const float a = t.a + b.a * (1.0f - t.a);
    // Both layers are fully transparent here, and the division below would be by zero.
    if (a <= 0.0f) return Rgba8(0, 0, 0, 0);
    const glm::vec3 c = (glm::vec3(t) * t.a + glm::vec3(b) * b.a * (1.0f - t.a)) / a;
    // Rounds first, because the conversion to bytes would cut the fraction off.
    return Rgba8(glm::round(glm::vec4(c, a) * 255.0f));
}

// `share` must lie between 0 and 1, as coverage does, or the alpha wouldn't fit its byte.
Rgba8 WithAlpha(Rgba8 c, float share) {
    return Rgba8(c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * share)));
}

// Paints a shape and its rim within the pixel box [x0, x1) x [y0, y1) (clipped to the texture):
// `outer` in `rim`, `inner` (inside it) in `fill`.
template <class Outer, class Inner>
void Paint(engine::Texture& t, glm::ivec4 box, const Outer& outer, const Inner& inner, Rgba8 rim,
           Rgba8 fill) {
    // The box holds its lower corner in x and y and its exclusive upper corner in z and w.
    for (int y = std::max(box.y, 0); y < std::min(box.w, t.height()); ++y) {
        for (int x = std::max(box.x, 0); x < std::min(box.z, t.width()); ++x) {
            const float o = Coverage(x, y, outer);
            // Pixels outside `outer` stay untouched, so any part of `inner` that stuck out of it
            // would be lost.
            if (o <= 0.0f) continue;
            const float i = Coverage(x, y, inner);
            // The rim goes on first and the fill over it, so an opaque fill hides the rim wherever
            // `inner` covers the whole pixel.
            t.SetPixel(x, y, Over(WithAlpha(fill, i), Over(WithAlpha(rim, o), t.GetPixel(x, y))));
        }
    }
}

template <class Outer, class Inner>
void Paint(engine::Texture& t, const Outer& outer, const Inner& inner, Rgba8 rim, Rgba8 fill) {
    Paint(t, glm::ivec4(0, 0, t.width(), t.height()), outer, inner, rim, fill);
}

// A five-pointed star, point up, of outer radius `r` around `c`.
struct Star {
    Star(glm::vec2 c, float r) {
        for (int k = 0; k < 10; ++k) {
            // Corners are 36 degrees apart starting at 90, so the first points up; odd ones are
            // the notches, at 45% of the radius.
            const float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(k) / 5.0f);
            const float len = (k % 2 == 0) ? r : r * 0.45f;
            v[k] = c + len * glm::vec2(std::cos(a), std::sin(a));
        }
    }
    // Even-odd test: a ray from `p` towards +x flips `inside` at each edge it crosses. An edge
    // counts when its ends lie on different sides of p.y, which also skips level edges and so
    // keeps the division from meeting zero.
    bool operator()(glm::vec2 p) const {
        bool inside = false;
        // `j` trails `k` by one and starts at 9, which closes the outline.
        for (int k = 0, j = 9; k < 10; j = k++) {
            if ((v[k].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[k].x) * (p.y - v[k].y) / (v[j].y - v[k].y) + v[k].x)
                inside = !inside;
        }
        return inside;
    }
    glm::vec2 v[10];
};

// A heart filling most of a square of side `s`: two circles over a point.
bool InHeart(glm::vec2 p, float s, float shrink) {
    // Scales to a unit heart around its middle; a shrink of 0.14 leaves 86% of the size, which
    // makes the inner shape. `shrink` must stay below 1.
    const glm::vec2 q = (p / s - glm::vec2(0.5f, 0.47f)) / (1.0f - shrink);
    const float x = std::abs(q.x);
    // Mirrored circles reach 0.21 + 0.23 = 0.44 from the axis, the same width the point has at its
    // upper edge, so the outlines meet.
    if (glm::length(glm::vec2(x - 0.21f, q.y - 0.12f)) < 0.23f) return true;
    // The point: below the circles' centres, between lines to the tip at (0, -0.4).
    return q.y <= 0.14f && q.y >= -0.4f && x <= 0.44f * (q.y + 0.4f) / 0.54f;
}

bool InRoundedRect(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float radius) {
    // The nearest point of the rectangle inset by `radius`; its distance to `p` rounds the
    // corners. The radius may be at most half the shorter side, or the clamp's limits cross.
    const glm::vec2 c = glm::clamp(p, lo + radius, hi - radius);
    return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y && glm::length(p - c) <= radius;
}

constexpr Rgba8 kRim(20, 18, 28, 255);
constexpr Rgba8 kWhite(255, 255, 255, 255);

// The light patch is painted second to lie over the heart; its inner shape is empty, so just its
// rim colour is laid down.
std::shared_ptr<const engine::Texture> MakeHeart() {
    auto t = std::make_shared<engine::Texture>("Hud:Heart", 32, 32);
    Paint(
        *t, [](glm::vec2 p) { return InHeart(p, 32.0f, 0.0f); },
        [](glm::vec2 p) { return InHeart(p, 32.0f, 0.14f); }, kRim, Rgba8(225, 40, 55, 255));
    // A light patch on the upper left lobe.
    Paint(
        *t, [](glm::vec2 p) { return glm::length(p - glm::vec2(10.5f, 20.5f)) < 2.6f; },
        [](glm::vec2) { return false; }, Rgba8(255, 170, 175, 255), Rgba8(0, 0, 0, 0));
    return t;
}

std::shared_ptr<const engine::Texture> MakePause() {
    auto t = std::make_shared<engine::Texture>("Hud:Pause", 32, 32);
    // The bars cover x 6 to 13 and 19 to 26, which leaves 6 pixels at either side and between
    // them.
    for (float x0 : {6.0f, 19.0f}) {
        Paint(
            *t,
            [x0](glm::vec2 p) {
                return InRoundedRect(p, {x0, 3.0f}, {x0 + 7.0f, 29.0f}, 1.5f);
            },
            [x0](glm::vec2 p) {
                return InRoundedRect(p, {x0 + 1.5f, 4.5f}, {x0 + 5.5f, 27.5f}, 1.0f);
            },
            kRim, kWhite);
    }
    return t;
}

std::shared_ptr<const engine::Texture> MakeStar() {
    auto t = std::make_shared<engine::Texture>("Hud:Star", 64, 64);
    const glm::vec2 c(32.0f, 30.5f);
    Paint(*t, Star(c, 31.0f), Star(c, 25.0f), Rgba8(90, 70, 20, 255), kWhite);
    return t;
}

std::shared_ptr<const engine::Texture> MakeRing() {
    auto t = std::make_shared<engine::Texture>("Hud:Ring", 128, 128);
    const glm::vec2 c(64.0f);
    Paint(
        *t,
        [c](glm::vec2 p) {
            const float d = glm::length(p - c);
            // The band is 16 wide and its fill runs from 50 to 60, which leaves a rim of 3 along
            // both edges.
            return d <= 63.0f && d >= 47.0f;
        },
        [c](glm::vec2 p) {
            const float d = glm::length(p - c);
            return d <= 60.0f && d >= 50.0f;
        },
        kRim, kWhite);
    return t;
}

std::shared_ptr<const engine::Texture> MakeDisc() {
    auto t = std::make_shared<engine::Texture>("Hud:Disc", 128, 128);
    const glm::vec2 c(64.0f);
    Paint(
        *t, [c](glm::vec2 p) { return glm::length(p - c) <= 63.0f; },
        [c](glm::vec2 p) { return glm::length(p - c) <= 59.0f; }, kRim, kWhite);
    return t;
}

} // namespace

// The local static is painted once, and callers get shared ownership of that same texture.
std::shared_ptr<const engine::Texture> HeartPicture() {
    static const auto t = MakeHeart();
    return t;
}

std::shared_ptr<const engine::Texture> PausePicture() {
    static const auto t = MakePause();
    return t;
}

std::shared_ptr<const engine::Texture> StarPicture() {
    static const auto t = MakeStar();
    return t;
}

std::shared_ptr<const engine::Texture> RingPicture() {
    static const auto t = MakeRing();
    return t;
}

std::shared_ptr<const engine::Texture> DiscPicture() {
    static const auto t = MakeDisc();
    return t;
}

// Nothing is cached, so the caller should keep the result. Slots are in the card's own pixels.
std::shared_ptr<const engine::Texture> CardPicture(int width, int height, int radius,
                                                   const std::vector<engine::Rect>& starSlots) {
    auto t = std::make_shared<engine::Texture>("Hud:Card", width, height);
    const glm::vec2 hi(static_cast<float>(width), static_cast<float>(height));
    const float r = static_cast<float>(radius);
    Paint(
        *t, [hi, r](glm::vec2 p) { return InRoundedRect(p, glm::vec2(0.0f), hi, r); },
        [hi, r](glm::vec2 p) {
            // Without the lower limit, a radius under 2 would turn negative and no point would
            // pass the test, leaving the card unfilled.
            return InRoundedRect(p, glm::vec2(2.0f), hi - 2.0f, std::max(r - 2.0f, 0.0f));
        },
        Rgba8(120, 130, 170, 255), Rgba8(26, 30, 46, 255));
    for (const engine::Rect& slot : starSlots) {
        const glm::vec2 c = slot.center();
        // Half the shorter side, so the star fits: a 40 by 30 slot gives 15.
        const float outer = std::min(slot.width, slot.height) * 0.5f;
        // Limits the work to the star's surroundings; Paint clips whatever passes the card's edge.
        const glm::ivec4 box(
            static_cast<int>(std::floor(c.x - outer)), static_cast<int>(std::floor(c.y - outer)),
            static_cast<int>(std::ceil(c.x + outer)) + 1, static_cast<int>(std::ceil(c.y + outer)) + 1);
        Paint(*t, box, Star(c, outer), Star(c, outer * 0.8f), Rgba8(30, 34, 50, 255), Rgba8(62, 68, 92, 255));
    }
    return t;
}

} // namespace content
