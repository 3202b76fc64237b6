#pragma once
// Offscreen frames for the renderer tests: the headless game fixture with a HeadlessCapture,
// plus pixel probes over the captured frame (x from the left, y from the bottom).

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "render/HeadlessCapture.h"
#include "support/GameFixture.h"

namespace render_test {

class RenderFixture : public testing_support::GameFixture {
protected:
    /// Opens the offscreen context; a machine without GL ES 3.0 fails here (CI has Mesa).
    void OpenCapture(int width, int height) {
        std::string error;
        ASSERT_TRUE(capture.Init(width, height, &error)) << error;
    }
    void Render(const engine::Scene& s) { ASSERT_TRUE(capture.RenderFrame(s)); }

    glm::ivec3 Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width()) +
                               static_cast<std::size_t>(x)) * 3;
        const auto& p = capture.pixels();
        return {p[i], p[i + 1], p[i + 2]};
    }
    /// Whether two colours lie within `tolerance` on every channel.
    static bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
        const glm::ivec3 d = glm::abs(a - b);
        return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
    }
    /// Pixels of the rectangle [x0, x1) x [y0, y1) within `tolerance` of `colour`.
    int Count(int x0, int y0, int x1, int y1, glm::ivec3 colour, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += Near(Pixel(x, y), colour, tolerance) ? 1 : 0;
        }
        return n;
    }
    /// The screen rectangle of a UI object's layout, in pixels of the capture.
    engine::Rect ScreenRect(const engine::GameObject& o) const {
        const auto space = engine::UiSystem::CanvasSpace(capture.width(), capture.height());
        const engine::Rect r = o.GetComponent<engine::UiRect>()->ComputeRect(space.size);
        return {r.x * space.scale, r.y * space.scale, r.width * space.scale, r.height * space.scale};
    }
    static glm::ivec3 Byte(const glm::vec4& c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.0f)); }

    render::HeadlessCapture capture;
};

} // namespace render_test
