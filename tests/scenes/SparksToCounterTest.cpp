// A coin burst's sparkles end where the coin counter is seen: the point they fly to lies in
// front of the camera and projects onto the counter's place on the canvas, for a tall and a
// wide screen, a turned camera and a counter anchored to the top or the middle, and still does
// after the camera moves, turns or changes its lens and the screen turns.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"
#include "scenes/SparksToCounter.h"

namespace {

TEST(SparksToCounterTest, TheSparklesEndWhereTheCounterIsSeen) {
    struct Case {
        int width, height;
        glm::vec3 eye, eulerDegrees;
        glm::vec2 anchor, offset;
    };
    for (const Case c :
         {Case{540, 960, {0.0f, 2.6f, -5.0f}, {12.0f, 0.0f, 0.0f}, {0.0f, 1.0f}, {85.0f, -85.0f}},
          Case{1600, 900, {3.0f, 4.0f, 40.0f}, {20.0f, -15.0f, 0.0f}, {0.0f, 0.5f}, {105.0f, 225.0f}}}) {
        SCOPED_TRACE(c.width);
        engine::Input::Reset();
        engine::Input::state().screenWidth = c.width;
        engine::Input::state().screenHeight = c.height;

        engine::Scene s("sparks", 1);
        engine::GameObject& eye = s.CreateObject("Camera");
        eye.transform().SetPosition(c.eye);
        eye.transform().SetEulerAngles(c.eulerDegrees);
        auto& camera = eye.AddComponent<engine::Camera>();
        engine::GameObject& burst = s.CreateObject("CoinBurst");
        auto& sparks = burst.AddComponent<scenes::SparksToCounter>();
        sparks.anchor = c.anchor;
        sparks.offset = c.offset;

        glm::vec3 target;
        EXPECT_FALSE(sparks.Target(target)) << "a target without a camera";
        s.SetMainCamera(&eye);

        const auto expectOnCounter = [&](int width, int height) {
            ASSERT_TRUE(sparks.Target(target));
            const float aspect = static_cast<float>(width) / static_cast<float>(height);
            const glm::vec4 clip =
                camera.projectionMatrix(aspect) * camera.worldToCameraMatrix() * glm::vec4(target, 1.0f);
            ASSERT_GT(clip.w, 0.0f) << "behind the camera";
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            const glm::vec2 canvas = engine::UiSystem::CanvasSpace(width, height).size;
            const glm::vec2 seen = (ndc + 1.0f) * 0.5f * canvas;
            const glm::vec2 counter = sparks.CounterOn(canvas);
            EXPECT_NEAR(seen.x, counter.x, 1.0f);
            EXPECT_NEAR(seen.y, counter.y, 1.0f);
            EXPECT_NEAR(glm::length(target - eye.transform().position()), sparks.depth, 1e-3f);
        };
        expectOnCounter(c.width, c.height);

        // The camera's kept inversion must follow every change: a move, a turn, another lens,
        // the screen turned on its side.
        eye.transform().SetPosition(c.eye + glm::vec3(1.5f, -0.5f, 12.0f));
        expectOnCounter(c.width, c.height);
        eye.transform().SetEulerAngles(c.eulerDegrees + glm::vec3(-6.0f, 25.0f, 0.0f));
        expectOnCounter(c.width, c.height);
        camera.fieldOfView = 45.0f;
        expectOnCounter(c.width, c.height);
        engine::Input::state().screenWidth = c.height;
        engine::Input::state().screenHeight = c.width;
        expectOnCounter(c.height, c.width);
    }
    engine::Input::Reset();
}

} // namespace
