#pragma once
// A 64-bit FNV-1a hash of a run's state, so that two runs can be compared frame by frame
// without dumping the world: equal hashes at the same frames mean the runs went the same way.
// Floats go in by their exact bit patterns, so the smallest drift between two builds shows.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace engine {
class Scene;
} // namespace engine

namespace app {

class StateHash {
public:
    /// Adds raw bytes.
    void AddBytes(const void* data, std::size_t size);
    /// Adds a number, a flag or an enum by its object representation (floats bit for bit).
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "plain values only");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The byte loop in line, of a size known here: the hash takes hundreds of values a frame.
        for (const unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= kPrime;
        }
    }
    /// The hash of everything added so far.
    std::uint64_t value() const { return hash_; }

    /// The hash of the run as it stands: the clock, the random source, the run-state statics of
    /// the runner, the run controller, the pickups and the camera shake, the character's position
    /// and velocity, and the world position of every active object that takes part in the game
    /// (has a behaviour or a collider), in creation order.
    static std::uint64_t OfRun(engine::Scene& scene);
    /// Sixteen lower-case hex digits.
    static std::string Hex(std::uint64_t hash);

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ull; // FNV-1a prime
    std::uint64_t hash_ = 0xcbf29ce484222325ull; // FNV-1a offset basis
};

} // namespace app
