#include "app/ReplaySeed.h"

namespace app {

namespace {
// The generator's constants (engine::Random): Seed(s) leaves the state at
// ((kIncrement + s) * kMultiplier + kIncrement), which is undone step by step below.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

// The inverse of an odd number modulo 2^64, by Newton's iteration (each step doubles the bits).
constexpr std::uint64_t Inverse(std::uint64_t a) {
    std::uint64_t x = a; // right to 3 bits for any odd a
    for (int i = 0; i < 5; ++i)
        x *= 2 - a * x;
    return x;
}
static_assert(Inverse(kMultiplier) * kMultiplier == 1);
} // namespace

std::uint64_t ReplaySeed::ForState(std::uint64_t state) {
    return (state - kIncrement) * Inverse(kMultiplier) - kIncrement;
}

} // namespace app
