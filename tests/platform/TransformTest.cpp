// Transforms: parents, local and world values, Euler degrees, turning and directions.

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "platform/DetMath.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Compares each component on its own with an absolute tolerance, so far-off positions and large
// angles need a wider eps than the default.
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
        // Goes through a quaternion, which does not remember whole turns or signs: -10 comes back
        // as 350, and 370 as 10.
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(c[0]));
        ExpectNear(back, c[1], 2e-3f);
    }
}

// Comparing floats with == would take 0 and -0 for equal and a NaN for different from itself;
// comparing bits does neither.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

/// The rotation of Euler degrees as the product of all three turns, zero or not.
glm::quat ThreeTurns(const glm::vec3& degrees) {
    glm::quat qx = DetMath::AngleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    glm::quat qy = DetMath::AngleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    glm::quat qz = DetMath::AngleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    // The rightmost factor acts first: the turn about z, then x, then y. Changing the order gives
    // another rotation.
    return glm::normalize(qy * qx * qz);
}

// Rotations feed the state hash: leaving out the turns by zero degrees must not move a bit,
// the sign of a zero component included.
TEST(EulerRotation, SameBitsAsTheProductOfAllThreeTurns) {
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Both zeros, quarter and full turns, values near the smallest and largest floats, infinities
    // and NaN: the inputs where a shortcut for zero is most likely to differ.
    const std::vector<float> angles = {
        0.0f,   -0.0f,   90.0f,    -90.0f,  180.0f, -180.0f,
        270.0f, 360.0f,  -360.0f,  720.0f,  45.0f,  -45.0f,
        0.001f, -0.001f, 1e-30f,   -1e-30f, tiny,   -tiny,
        1e-38f, 12.5f,   -137.25f, 359.99f, 1e7f,   -3e9f,
        1e20f,  -1e20f,  3.4e38f,  inf,     -inf,   std::numeric_limits<float>::quiet_NaN(),
    };
    auto same = [](const glm::vec3& degrees) {
        const glm::quat got = Transform::FromEuler(degrees);
        const glm::quat want = ThreeTurns(degrees);
        for (int i = 0; i < 4; ++i) {
            if (Bits(got[i]) != Bits(want[i])) {
                ADD_FAILURE() << "component " << i << " of (" << degrees.x << ", " << degrees.y << ", "
                              << degrees.z << "), bits " << std::hex << Bits(degrees.x) << " "
                              << Bits(degrees.y) << " " << Bits(degrees.z) << ": " << Bits(got[i])
                              << " instead of " << Bits(want[i]);
                // The caller stops at the first mismatch, so one fault does not print thousands of
                // failures.
                return false;
            }
        }
        return true;
    };
    // 30 angles on three axes make 27,000 combinations.
    for (float x : angles)
        for (float y : angles)
            for (float z : angles)
                if (!same({x, y, z})) return;

    // Random angles of every size, each one zero (of either sign) a third of the time.
    std::uint32_t state = 12345u;
    // The seed is fixed, so every run tries the same angles and a failure can be repeated. The
    // unsigned product wraps around at 32 bits, which is well defined.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    auto randomAngle = [&] {
        const std::uint32_t pick = next() % 6;
        if (pick == 0) return 0.0f;
        if (pick == 1) return -0.0f;
        // Half-degree steps: next() % 2001 is 0 to 2000, so the angle runs from -500 to 500.
        if (pick == 2) return static_cast<float>(static_cast<int>(next() % 2001) - 1000) * 0.5f;
        // Half of the picks take any bit pattern as a float, NaN and infinities included.
        return FromBits(next());
    };
    for (int i = 0; i < 200000; ++i) {
        // Braces evaluate their elements from left to right, so x, y and z draw from the sequence
        // in a fixed order.
        const glm::vec3 degrees{randomAngle(), randomAngle(), randomAngle()};
        if (!same(degrees)) return;
    }
}

TEST_F(TransformTest, ChildrenFollowTheirParentAndKeepWorldPlacementWhenReparented) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    // The parent's 90 degrees about y turn the child's +z offset into +x: 5 + 1 = 6.
    ExpectNear(child.transform().position(), {6, 0, 0});
    ExpectNear(child.transform().TransformDirection({0, 0, 1}), {1, 0, 0});

    parent.transform().SetLocalScale({2, 2, 2});
    // The parent's scale stretches the offset too: 5 + 2 * 1 = 7.
    ExpectNear(child.transform().position(), {7, 0, 0});

    // Detach keeping the world placement, then attach again keeping local values.
    child.transform().SetParent(nullptr, true);
    ExpectNear(child.transform().position(), {7, 0, 0});
    ExpectNear(child.transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {7, 0, 0});
    // Local (7, 0, 0) doubles to 14 along x, the turn takes +x to -z, and the parent's position
    // adds 5: (5, 0, -14).
    ExpectNear(child.transform().position(), {5, 0, -14}, 1e-3f);
}

TEST_F(TransformTest, TurningAboutOwnAndWorldAxes) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& o = scene.CreateObject("o");
    o.transform().Rotate(glm::vec3(0, 1, 0), 3.0f);
    // With the call above this makes 60 turns of 3 degrees, 180 in all; the wider tolerance allows
    // for rounding that adds up over the turns.
    for (int i = 0; i < 59; ++i) o.transform().Rotate(glm::vec3(0, 1, 0), 3.0f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 1e-2f);
    o.transform().SetEulerAngles({0, 0, 0});
    o.transform().Rotate({90, 0, 0}, Space::Self);
    ExpectNear(o.transform().TransformDirection({0, 0, 1}), {0, -1, 0});
    // Tells the two spaces apart: the object's z axis points along world -y, so a turn about world
    // y leaves it there, while one about the object's own y would move it to +x.
    o.transform().Rotate({0, 90, 0}, Space::World);
    ExpectNear(o.transform().TransformDirection({0, 0, 1}), {0, -1, 0});
    ExpectNear(o.transform().TransformDirection({0, 1, 0}), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingUnderADescendantIsRefused) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b", &a.transform());
    // Accepting this would make a its own ancestor, a loop in which a walk up the parents never
    // ends. The call is refused without changing either link.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

} // namespace
