// Culling without a GL context: what lies wholly outside the view volume is left out, what
// touches it or could be bent into it is kept; what lies wholly in complete fog before a sky of
// the fog's colour is left out.

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "render/ViewVolume.h"

namespace {

using render::MeshBounds;
using render::WorldParams;

TEST(ViewVolumeTest, KeepsWhatMayReachTheViewAndNothingElse) {
    // 60 degrees high, square, from 0.3 to 100 along -z.
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
    const render::EyeFrustum frustum = render::EyeFrustumOf(projection);
    for (const glm::vec4& plane : frustum)
        EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-5f);

    WorldParams straight;
    WorldParams bent; // as the run's materials bend: 20 sideways at depth 40
    bent.bend = {20.0f, 0.0f};
    bent.invDist = 1.0f / 40.0f;
    // At depth 40 the view reaches 40 tan 30 = 23.1 either side of the middle.
    struct Case {
        const char* why;
        glm::vec3 at;
        float radius;
        float scale; // of the model matrix
        const WorldParams* params;
        bool shown;
    };
    for (const Case c : {
             Case{"ahead", {0, 0, -10}, 1, 1, &straight, true},
             Case{"behind the camera", {0, 0, 10}, 1, 1, &straight, false},
             Case{"beyond the far plane", {0, 0, -102}, 1, 1, &straight, false},
             Case{"overlapping the far plane", {0, 0, -100.5f}, 1, 1, &straight, true},
             Case{"beside the view", {30, 0, -40}, 2, 1, &straight, false},
             Case{"above the view", {0, 30, -40}, 2, 1, &straight, false},
             Case{"touching the side plane", {24.5f, 0, -40}, 2, 1, &straight, true},
             Case{"beside it, scaled up to reach it", {30, 0, -40}, 2, 4, &straight, true},
             Case{"beside it, the bend may swing it in", {30, 0, -40}, 2, 1, &bent, true},
             Case{"far beside it, beyond the bend's reach", {80, 0, -40}, 2, 1, &bent, false},
             Case{"behind the camera, not bent", {0, 0, 10}, 1, 1, &bent, false},
         }) {
        SCOPED_TRACE(c.why);
        MeshBounds bounds;
        bounds.centre = {0.5f, 0.0f, 0.0f}; // off the model's origin: the matrix must move it
        bounds.radius = c.radius;
        const glm::mat4 viewModel =
            glm::scale(glm::translate(glm::mat4(1.0f), c.at - bounds.centre * c.scale), glm::vec3(c.scale));
        EXPECT_EQ(render::MayShow(bounds, viewModel, frustum, *c.params), c.shown);
    }
}

TEST(ViewVolumeTest, LeavesOutOnlyWhatTheFogHidesCompletelyBeforeASkyOfItsColour) {
    const glm::vec3 sky(0.62f, 0.78f, 0.92f);
    WorldParams fogged; // fog complete from depth 1.1 * 60 = 66 on
    fogged.invDist = 1.0f / 60.0f;
    fogged.fog = glm::vec4(sky, 1.0f);
    WorldParams plain; // no fog: never lost in it
    struct Case {
        const char* why;
        float depth; // of the centre
        float radius;
        const WorldParams* params;
        glm::vec3 background;
        bool lost;
    };
    for (const Case c : {
             Case{"well inside the fog", 80, 2, &fogged, sky, true},
             Case{"its near side where the fog is not yet complete", 69, 2, &fogged, sky, false},
             Case{"nearer", 30, 2, &fogged, sky, false},
             Case{"behind the camera", -80, 2, &fogged, sky, false},
             Case{"a sky of another colour shows its outline", 80, 2, &fogged, {0.62f, 0.78f, 0.90f}, false},
             Case{"a sky one rounding step away still shows the same bytes", 80, 2, &fogged,
                  sky + glm::vec3(0.0005f), true},
             Case{"a material without fog", 80, 2, &plain, sky, false},
         }) {
        SCOPED_TRACE(c.why);
        MeshBounds bounds;
        bounds.centre = {0.0f, 0.0f, 1.0f};
        bounds.radius = c.radius;
        // The model puts the bounds' centre at the given depth and doubles their size, so the
        // reach from the centre is twice the radius.
        const glm::mat4 viewModel = glm::scale(
            glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -c.depth) - bounds.centre * 2.0f),
            glm::vec3(2.0f));
        EXPECT_EQ(render::LostInFog(bounds, viewModel, *c.params, c.background), c.lost);
    }
}

} // namespace
