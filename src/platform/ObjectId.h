#pragma once
// A checked handle to a scene object: an index into the scene's object table with a generation
// that changes when the slot is reused, so a handle to a destroyed object resolves to nothing.

#include <cstdint>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never a live generation

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

} // namespace engine
