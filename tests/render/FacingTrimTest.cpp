// Leaving out the faces turned away from the eye: never a face the rasteriser would draw, with
// or without the world's bend, and the right ones for the run's usual views.

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/Mesh.h"
#include "render/FacingTrim.h"

namespace {

using render::Sides;

// The engine's view: eye space looks along -z where the engine looks along +z.
glm::mat4 ViewFrom(const glm::vec3& eye, float pitchDegrees) {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), eye) *
                                    glm::rotate(glm::mat4(1.0f), glm::radians(pitchDegrees), {1, 0, 0});
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

engine::Mesh UnitBox() {
    engine::Mesh m;
    m.AddBox(glm::vec3(-0.3f), glm::vec3(0.3f), glm::vec4(1.0f));
    return m;
}

// Whether triangle t shows its front on screen, from its vertices bent and projected as the
// world shader does it, wound counter-clockwise as GL's front faces are.
bool DrawnFront(const engine::Mesh& m, std::size_t t, const glm::mat4& projection, const glm::mat4& viewModel,
                const glm::vec2& bend, float invDist) {
    glm::vec2 p[3];
    for (int k = 0; k < 3; ++k) {
        glm::vec4 e = viewModel * glm::vec4(m.positions[m.indices[t + static_cast<std::size_t>(k)]], 1.0f);
        const float tt = std::max(-e.z, 0.0f) * invDist;
        e.x += bend.x * tt * tt;
        e.y += bend.y * tt * tt;
        const glm::vec4 clip = projection * e;
        p[k] = glm::vec2(clip) / clip.w;
    }
    const glm::vec2 a = p[1] - p[0], b = p[2] - p[0];
    return a.x * b.y - a.y * b.x > 0.0f;
}

// Over many placements, turns and bends of the run's camera: every face left out is one the
// rasteriser culls, and a good share is left out.
TEST(FacingTrimTest, LeavesOutOnlyFacesTheRasteriserCulls) {
    const engine::Mesh box = UnitBox();
    const engine::Aabb bounds = box.bounds();
    const glm::mat4 projection = glm::perspective(glm::radians(70.0f), 0.5625f, 0.3f, 200.0f);
    const glm::mat4 view = ViewFrom({0.0f, 3.0f, -4.0f}, 12.0f);
    const float invDist = 1.0f / 60.0f;
    int faces = 0, leftOut = 0, culled = 0, wrong = 0;
    for (const glm::vec2 bend : {glm::vec2(0, 0), glm::vec2(12, 0), glm::vec2(-10, 8), glm::vec2(0, -8)}) {
        for (float x = -4.0f; x <= 4.0f; x += 0.5f) {
            for (float y = 0.0f; y <= 3.0f; y += 0.75f) {
                for (float z = -3.0f; z <= 70.0f; z += 1.5f) {
                    for (float turn : {0.0f, 20.0f, 45.0f, 90.0f, 160.0f}) {
                        const glm::mat4 model =
                            glm::rotate(glm::translate(glm::mat4(1.0f), {x, y, z}), glm::radians(turn), {0, 1, 0});
                        const glm::mat4 viewModel = view * model;
                        const Sides hidden = render::HiddenSides(bounds, viewModel, bend, invDist);
                        const engine::Mesh trimmed = render::WithoutSides(box, hidden);
                        // Every face the rasteriser draws is still there.
                        std::size_t kept = 0;
                        for (std::size_t t = 0; t < box.indices.size(); t += 3) {
                            const bool front = DrawnFront(box, t, projection, viewModel, bend, invDist);
                            ++faces;
                            culled += front ? 0 : 1;
                            const bool inTrimmed = kept < trimmed.indices.size() &&
                                                   trimmed.positions[trimmed.indices[kept]] ==
                                                       box.positions[box.indices[t]] &&
                                                   trimmed.positions[trimmed.indices[kept + 1]] ==
                                                       box.positions[box.indices[t + 1]];
                            if (inTrimmed) {
                                kept += 3;
                            } else {
                                ++leftOut;
                                if (front && ++wrong <= 5)
                                    ADD_FAILURE() << "a drawn face left out at " << x << ", " << y << ", " << z
                                                  << " turned " << turn << ", bend " << bend.x << ", " << bend.y;
                            }
                        }
                        EXPECT_EQ(kept, trimmed.indices.size());
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The rasteriser culls about half; most of those go before they are sent.
    EXPECT_GT(leftOut, culled * 3 / 4) << faces << " faces";
}

TEST(FacingTrimTest, SidesTurnedAwayForTypicalPlacements) {
    const engine::Aabb bounds = UnitBox().bounds();
    const glm::mat4 view = ViewFrom({0.0f, 0.0f, 0.0f}, 0.0f);
    const float invDist = 1.0f / 60.0f;
    struct Case {
        const char* why;
        glm::mat4 model;
        Sides hidden;
    };
    const glm::mat4 ahead = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 10.0f});
    const Case cases[] = {
        {"straight ahead: its back", ahead, render::kSidePosZ},
        {"ahead, left and below: back, left and bottom",
         glm::translate(glm::mat4(1.0f), {-3.0f, -2.0f, 10.0f}),
         render::kSidePosZ | render::kSideNegX | render::kSideNegY},
        {"sides whose faces may lie within a degree of edge-on stay",
         glm::translate(glm::mat4(1.0f), {0.38f, 0.0f, 10.0f}),
         render::kSidePosZ},
        {"turned half round: its front is now away", glm::rotate(ahead, glm::radians(180.0f), {0, 1, 0}),
         render::kSideNegZ},
        {"mirrored, drawn inside out: the faces towards the eye are culled",
         glm::scale(ahead, glm::vec3(-1.0f, 1.0f, 1.0f)), render::kSideNegZ},
        {"behind the eye", glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -10.0f}), 0},
        {"reaching to the eye", glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 0.3f}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(render::HiddenSides(bounds, view * c.model, glm::vec2(0.0f), invDist), c.hidden);
    }
}

// The copy keeps every other triangle, slanted ones included, with its vertices; the cache
// builds each copy once and counts without building.
TEST(FacingTrimTest, CopiesKeepTheOtherFaces) {
    auto mesh = std::make_shared<engine::Mesh>(UnitBox());
    mesh->AddPolygon({{0, 0, 1}, {1, 0, 2}, {0, 1, 2}}, glm::normalize(glm::vec3(1, 1, -1)), glm::vec4(1.0f));
    const Sides sides = render::kSidePosZ | render::kSideNegY;
    const engine::Mesh cut = render::WithoutSides(*mesh, sides);
    ASSERT_TRUE(cut.IsValid());
    EXPECT_EQ(cut.triangleCount(), mesh->triangleCount() - 4);
    EXPECT_EQ(cut.vertexCount(), 4u * 4u + 3u) << "the four faces left and the slanted one";
    for (const glm::vec3& n : cut.normals) {
        EXPECT_NE(n, glm::vec3(0, 0, 1));
        EXPECT_NE(n, glm::vec3(0, -1, 0));
    }
    EXPECT_EQ(render::WithoutSides(*mesh, 0).indices, mesh->indices);

    render::FacingTrim trim;
    const std::shared_ptr<const engine::Mesh> held = mesh;
    EXPECT_EQ(trim.Trimmed(held, 0, 1).get(), held.get());
    const auto first = trim.Trimmed(held, sides, 1);
    EXPECT_EQ(trim.Trimmed(held, sides, 2).get(), first.get());
    EXPECT_EQ(trim.TriangleCount(held, sides, 2), first->triangleCount());
    trim.DropUnused(100, 50);
    EXPECT_EQ(trim.size(), 0u);
}

} // namespace
