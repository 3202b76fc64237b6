#pragma once
// The seed that puts the random source into a given state: a session that did not begin from a
// seed of its own (the window's) is recorded by the seed that gives the state it began with.

#include <cstdint>

namespace app {

class ReplaySeed {
public:
    /// The value whose engine::Random::Seed leaves engine::Random::State() equal to `state`.
    static std::uint64_t ForState(std::uint64_t state);
};

} // namespace app
