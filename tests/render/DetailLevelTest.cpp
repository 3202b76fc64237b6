// Choosing between a mesh and its far stand-in by how many pixels its finest part covers.

#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "render/DetailLevel.h"

namespace {

TEST(DetailLevelTest, StandInFromWhereTheFinestPartCoversFewerThanTwoPixels) {
    // 90 degrees high: one unit at depth 1 spans half the target's height.
    const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 0.5f, 0.3f, 100.0f);
    // At 90 degrees, one unit at depth 1 covers 500 of the 1000 rows. Dividing by the pixel
    // threshold here leaves it out of the per-mesh choice.
    const float scale = render::FarScale(projection, 1000);
    EXPECT_FLOAT_EQ(scale, 500.0f / render::kFarDetailPixels);

    auto far = std::make_shared<const engine::Mesh>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->farMesh = far;
    mesh->farDetail = 0.01f; // 5 pixels at depth 1, 2 pixels at depth 2.5
    const std::shared_ptr<const engine::Mesh> drawn = mesh;

    struct Case {
        const char* why;
        std::shared_ptr<const engine::Mesh> mesh;
        glm::mat4 viewModel;
        bool standIn;
    };
    // The eye looks along -z, so -2 means depth 2: 0.01 * 500 / 2 = 2.5 pixels. At depth 3 it is
    // 1.7, on the other side of the threshold.
    const glm::mat4 at2 = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -2.0f});
    const glm::mat4 at3 = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -3.0f});
    auto noStandIn = std::make_shared<engine::Mesh>();
    noStandIn->farDetail = 0.01f;
    const Case cases[] = {
        {"near: a part covers 2.5 pixels", drawn, at2, false},
        {"far: a part covers 1.7 pixels", drawn, at3, true},
        {"far but scaled up twice: 3.3 pixels", drawn, glm::scale(at3, glm::vec3(2.0f)), false},
        {"sideways does not count, depth does", drawn, glm::translate(at3, {5.0f, 2.0f, 0.0f}), true},
        {"behind the eye it stays itself", drawn, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 3.0f}), false},
        {"a mesh without a stand-in", noStandIn, at3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto& chosen = render::MeshForDistance(c.mesh, c.viewModel, scale);
        EXPECT_EQ(chosen.get(), c.standIn ? far.get() : c.mesh.get());
    }
    // A null mesh is valid input and comes back as null.
    EXPECT_EQ(render::MeshForDistance(nullptr, at3, scale), nullptr);
}

} // namespace
