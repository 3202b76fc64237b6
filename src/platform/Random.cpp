#include "platform/Random.h"

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
std::uint64_t g_state = 0x853c49e6748fea9bULL;
} // namespace

void Random::Seed(std::uint64_t seed) {
    g_state = 0;
    Next();
    g_state += seed;
    Next();
}

std::uint32_t Random::Next() {
    // PCG-XSH-RR 64/32.
    std::uint64_t old = g_state;
    g_state = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling keeps the draw exactly uniform.
    std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r;
    do {
        r = Next();
    } while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + (r % span));
}

float Random::Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        // One draw per statement: the order of a call's arguments is left open by the language
        // and compilers differ. z, y, x is the order the recorded games were played with.
        const float z = Value() * 2.0f - 1.0f;
        const float y = Value() * 2.0f - 1.0f;
        const float x = Value() * 2.0f - 1.0f;
        const glm::vec3 p(x, y, z);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

std::uint64_t Random::State() { return g_state; }

} // namespace engine
