#pragma once
// The start value that puts the random source into a given state: a session that was not given a
// start value of its own (the window's) is recorded by the value that gives the state it began with.

#include <cstdint>

namespace app {

class ReplaySeed {
public:
    /// The value whose engine::Random::Seed leaves engine::Random::State() equal to `state`.
    static std::uint64_t ForState(std::uint64_t state);
};

} // namespace app
