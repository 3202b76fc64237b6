#pragma once
// The process's random source: uniform integers in [a, b) and points inside the unit ball.
// A small PCG generator of our own, so that one seed gives the same draws on every platform
// and standard library (the standard distributions are not portable).

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    /// Restarts the sequence from `seed`.
    static void Seed(std::uint64_t seed);
    /// A uniform integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    /// A uniform float in [0, 1).
    static float Value();
    /// A point uniformly distributed inside the unit ball: three draws of Value() for z, y and x
    /// in that order, again until the point lies inside.
    static glm::vec3 InsideUnitSphere();
    /// The generator's state, for determinism hashes.
    static std::uint64_t State();

private:
    static std::uint32_t Next();
};

} // namespace engine
