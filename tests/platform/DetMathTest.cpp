// The deterministic trigonometry: within a float ulp of the true value, the exact answers where
// there is one, and fixed bit patterns so that a change of rounding on any CPU fails here.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/DetMath.h"

namespace DetMath = engine::DetMath;

namespace {

// Distance in float steps between a and the correctly rounded reference (a double).
double UlpError(float a, double reference) {
    // The step is the gap from |r| to the next larger float, for example 2^-23 (about 1.19e-7) at
    // r = 1. The error is taken against the unrounded reference, so a correctly rounded result
    // scores at most 0.5. At r = 0 the step is the smallest denormal, which keeps the division
    // defined.
    const float r = static_cast<float>(reference);
    const float step = std::nextafter(std::fabs(r), std::numeric_limits<float>::infinity()) - std::fabs(r);
    return std::fabs(static_cast<double>(a) - reference) / static_cast<double>(step);
}

// 0.785398f and 0.7853982f lie on either side of pi/4. Near pi/2 and pi one of the two functions
// is almost zero, so a small absolute error is already many float steps. The huge values test the
// reduction to one turn. The sweep runs from -40 to 39.996, a little over six turns each way.
std::vector<float> Angles() {
    std::vector<float> v = {0.0f,   1e-30f,     1e-8f,      0.1f,       0.5f,      0.785398f,  0.7853982f,
                            1.0f,   1.5707964f, 2.0f,       3.1415927f, 4.712389f, 6.2831855f, 10.0f,
                            100.0f, 1000.0f,    12345.678f, 1e6f,       1e10f,     1e20f,      3.0e38f};
    // A dense sweep over several turns, where the game's angles live.
    for (int i = 0; i < 20000; ++i)
        v.push_back(-40.0f + static_cast<float>(i) * 0.004f);
    return v;
}

TEST(DetMath, SinAndCosAreWithinOneFloatStepOfTheTrueValue) {
    for (float x : Angles()) {
        for (float s : {x, -x}) {
            // A float converts to long double exactly, so the reference belongs to the very same
            // angle.
            const long double ld = static_cast<long double>(s);
            EXPECT_LE(UlpError(DetMath::Sin(s), static_cast<double>(std::sin(ld))), 1.0) << "sin " << s;
            EXPECT_LE(UlpError(DetMath::Cos(s), static_cast<double>(std::cos(ld))), 1.0) << "cos " << s;
        }
    }
}

TEST(DetMath, SinCosGivesSinAndCosBitForBit) {
    std::vector<float> v = Angles();
    // Infinity and NaN are added here and not in Angles(), because the test against true values
    // has no finite reference for them.
    v.insert(v.end(), {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()});
    for (float x : v) {
        for (float a : {x, -x}) {
            float s, c;
            DetMath::SinCos(a, s, c);
            const float sw = DetMath::Sin(a), cw = DetMath::Cos(a);
            // NaN has many bit patterns, so here both results only have to be NaN.
            if (std::isnan(sw)) {
                EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << a;
                continue;
            }
            // Comparing bits also tells -0 from +0, which == on floats would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(sw)) << "sin " << a;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(c), std::bit_cast<std::uint32_t>(cw)) << "cos " << a;
        }
    }
}

TEST(DetMath, InverseFunctionsAreWithinOneFloatStepOfTheTrueValue) {
    // Steps of 0.0005 from -1 to 1, with both ends hit exactly.
    for (int i = -2000; i <= 2000; ++i) {
        const float x = static_cast<float>(i) / 2000.0f;
        const long double ld = static_cast<long double>(x);
        EXPECT_LE(UlpError(DetMath::Asin(x), static_cast<double>(std::asin(ld))), 1.0) << "asin " << x;
        EXPECT_LE(UlpError(DetMath::Acos(x), static_cast<double>(std::acos(ld))), 1.0) << "acos " << x;
    }
    // 0.99999994f is 1 - 2^-24, the last float below 1. acos is very steep there: its value is
    // already about 3.45e-4, against 0 at 1.
    for (float x : {1e-7f, 0.99999994f, -0.99999994f}) {
        const long double ld = static_cast<long double>(x);
        EXPECT_LE(UlpError(DetMath::Asin(x), static_cast<double>(std::asin(ld))), 1.0) << "asin " << x;
        EXPECT_LE(UlpError(DetMath::Acos(x), static_cast<double>(std::acos(ld))), 1.0) << "acos " << x;
    }
    // Every quadrant and magnitudes from tiny to huge ratios.
    const float values[] = {-1e30f, -7.0f, -1.0f, -0.3f, -1e-20f, 1e-20f, 0.3f, 1.0f, 2.5f, 1e30f};
    // The quotient alone would not do for these pairs: 1e30 / 1e-20 overflows a float and 1e-20 /
    // 1e30 underflows to 0. Zeros and infinities are checked with the special values.
    for (float y : values) {
        for (float x : values) {
            const double ref =
                static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
            EXPECT_LE(UlpError(DetMath::Atan2(y, x), ref), 1.0) << "atan2 " << y << ", " << x;
        }
    }
}

TEST(DetMath, ExactAnswersAndSpecialValues) {
    const float pi = static_cast<float>(3.14159265358979323846);
    const float halfPi = static_cast<float>(1.57079632679489661923);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(DetMath::Sin(0.0f), 0.0f);
    // -0.0f == 0.0f holds, so only signbit can show that the sign of zero was kept.
    EXPECT_TRUE(std::signbit(DetMath::Sin(-0.0f)));
    EXPECT_EQ(DetMath::Cos(0.0f), 1.0f);
    EXPECT_EQ(DetMath::Asin(1.0f), halfPi);
    EXPECT_EQ(DetMath::Asin(-1.0f), -halfPi);
    EXPECT_EQ(DetMath::Acos(1.0f), 0.0f);
    EXPECT_EQ(DetMath::Acos(-1.0f), pi);
    EXPECT_EQ(DetMath::Acos(0.0f), halfPi);
    // On the negative x axis the sign of a zero y picks the side: +0 gives pi and -0 gives -pi.
    EXPECT_EQ(DetMath::Atan2(0.0f, -1.0f), pi);
    EXPECT_EQ(DetMath::Atan2(-0.0f, -1.0f), -pi);
    EXPECT_EQ(DetMath::Atan2(0.0f, 1.0f), 0.0f);
    EXPECT_TRUE(std::signbit(DetMath::Atan2(-0.0f, 1.0f)));
    EXPECT_EQ(DetMath::Atan2(1.0f, 0.0f), halfPi);
    EXPECT_EQ(DetMath::Atan2(-1.0f, -0.0f), -halfPi);
    // Two infinities count as a diagonal; with y positive and x negative that is 3/4 pi.
    EXPECT_EQ(DetMath::Atan2(inf, -inf), static_cast<float>(3.0 * 3.14159265358979323846 / 4.0));
    EXPECT_EQ(DetMath::Atan2(1.0f, inf), 0.0f);
    EXPECT_TRUE(std::isnan(DetMath::Sin(inf)));
    EXPECT_TRUE(std::isnan(DetMath::Cos(-inf)));
    // 1.0000001f is the first float above 1. Even one step outside the domain must give NaN and
    // not be clamped to the end value.
    EXPECT_TRUE(std::isnan(DetMath::Asin(1.0000001f)));
    EXPECT_TRUE(std::isnan(DetMath::Acos(-1.0000001f)));
    EXPECT_TRUE(std::isnan(DetMath::Atan2(std::nanf(""), 1.0f)));
}

// Bit patterns of the correctly rounded results (checked against long double): every CPU and
// compiler must give these same bits, the large arguments included.
TEST(DetMath, GivesTheSameBitsEverywhere) {
    // The table holds plain pointers to functions of one argument, so Atan2, which takes two, is
    // checked after the loop.
    struct Case {
        float (*f)(float);
        float x;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {DetMath::Sin, 0.5f, 0x3EF57744u},    {DetMath::Sin, 2.0f, 0x3F68C7B7u},
        {DetMath::Sin, 1000.0f, 0x3F53AE61u}, {DetMath::Cos, 0.3f, 0x3F7490EFu},
        {DetMath::Cos, 3.0f, 0xBF7D7026u},    {DetMath::Cos, 1e10f, 0x3F5F84C5u},
        {DetMath::Asin, 0.7f, 0x3F468073u},   {DetMath::Acos, -0.25f, 0x3FE967AEu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.f(c.x)), c.bits)
            << c.x << " -> " << std::hexfloat << c.f(c.x);
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(DetMath::Atan2(0.3f, -0.8f)), 0x403219C1u);
}

TEST(DetMath, SlerpTakesTheShortWayAndHitsBothEnds) {
    const glm::quat a = DetMath::AngleAxis(0.4f, {0.0f, 1.0f, 0.0f});
    const glm::quat b = DetMath::AngleAxis(2.0f, {0.0f, 1.0f, 0.0f});
    const glm::quat mid = DetMath::Slerp(a, b, 0.5f);
    const glm::quat want = DetMath::AngleAxis(1.2f, {0.0f, 1.0f, 0.0f});
    // The dot product of two unit quaternions is the cosine of half the angle between them, so 1
    // means the same rotation. Being off by 1e-6 allows about 0.0028 radians. Halfway between 0.4
    // and 2.0 is 1.2.
    EXPECT_NEAR(glm::dot(mid, want), 1.0f, 1e-6f);
    // The same rotation written with the opposite sign: the path must not swing the long way.
    const glm::quat viaNegated = DetMath::Slerp(a, -b, 0.5f);
    // q and -q are the same rotation, so the result may come out with either sign.
    EXPECT_NEAR(std::fabs(glm::dot(viaNegated, want)), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(DetMath::Slerp(a, b, 0.0f), a), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(DetMath::Slerp(a, b, 1.0f), b), 1.0f, 1e-6f);
    // Nearly equal rotations blend without dividing by a vanishing sine.
    const glm::quat c = DetMath::Slerp(a, a, 0.5f);
    EXPECT_FALSE(std::isnan(c.w));
    EXPECT_NEAR(glm::dot(c, a), 1.0f, 1e-6f);
}

} // namespace
