// Transforms: parents, local and world values, Euler degrees, turning and directions.

#include <glm/gtc/epsilon.hpp>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public testing_support::EngineFixture {};

TEST_F(TransformTest, EulerDegreesRoundTripInZeroTo360) {
    // Each row: degrees in, degrees read back (negative angles come back in 0..360).
    const glm::vec3 cases[][2] = {
        {{0, 0, 0}, {0, 0, 0}},        {{10, 20, 30}, {10, 20, 30}},  {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},    {{45, 180, 270}, {45, 180, 270}}, {{0, 370, 0}, {0, 10, 0}},
        {{30, 300, 5}, {30, 300, 5}},
    };
    for (const auto& c : cases) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(c[0]));
        ExpectNear(back, c[1], 2e-3f);
    }
}

TEST_F(TransformTest, ChildrenFollowTheirParentAndKeepWorldPlacementWhenReparented) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    ExpectNear(child.transform().position(), {6, 0, 0});
    ExpectNear(child.transform().TransformDirection({0, 0, 1}), {1, 0, 0});

    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {7, 0, 0});

    // Detach keeping the world placement, then attach again keeping local values.
    child.transform().SetParent(nullptr, true);
    ExpectNear(child.transform().position(), {7, 0, 0});
    ExpectNear(child.transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {7, 0, 0});
    ExpectNear(child.transform().position(), {5, 0, -14}, 1e-3f);
}

TEST_F(TransformTest, TurningAboutOwnAndWorldAxes) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& o = scene.CreateObject("o");
    o.transform().Rotate(glm::vec3(0, 1, 0), 3.0f);
    for (int i = 0; i < 59; ++i) o.transform().Rotate(glm::vec3(0, 1, 0), 3.0f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 1e-2f);
    o.transform().SetEulerAngles({0, 0, 0});
    o.transform().Rotate({90, 0, 0}, Space::Self);
    ExpectNear(o.transform().TransformDirection({0, 0, 1}), {0, -1, 0});
    o.transform().Rotate({0, 90, 0}, Space::World);
    ExpectNear(o.transform().TransformDirection({0, 0, 1}), {0, -1, 0});
    ExpectNear(o.transform().TransformDirection({0, 1, 0}), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingUnderADescendantIsRefused) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b", &a.transform());
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

} // namespace
