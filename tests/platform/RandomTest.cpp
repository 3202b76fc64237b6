// The random source's point draw keeps one order of its three numbers on every compiler: the
// same seed must give the same game whether GCC or clang built it, on x86-64 or ARM64.

#include <cstdint>
#include <initializer_list>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/Random.h"

using engine::Random;

namespace {

TEST(RandomSource, PointDrawTakesZThenYThenXAndRetriesOutsideTheBall) {
    for (std::uint64_t seed : {1u, 2u, 3u, 1234u}) {
        Random::Seed(seed);
        glm::vec3 expected;
        int tries = 0;
        do {
            ++tries;
            expected.z = Random::Value() * 2.0f - 1.0f;
            expected.y = Random::Value() * 2.0f - 1.0f;
            expected.x = Random::Value() * 2.0f - 1.0f;
        } while (expected.x * expected.x + expected.y * expected.y + expected.z * expected.z > 1.0f);
        const std::uint64_t after = Random::State();

        Random::Seed(seed);
        const glm::vec3 p = Random::InsideUnitSphere();
        EXPECT_EQ(p.x, expected.x) << "seed " << seed;
        EXPECT_EQ(p.y, expected.y) << "seed " << seed;
        EXPECT_EQ(p.z, expected.z) << "seed " << seed;
        EXPECT_EQ(Random::State(), after) << "seed " << seed << ", " << tries << " tries";
    }
}

} // namespace
