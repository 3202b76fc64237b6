#pragma once
// The saved coin total ("Coins"). Every change reads the stored total (on disk, inside the write,
// so a second process's coins count too), changes it and stores it in one step, so that no other
// writer's coins are lost between a read and a write; a total never goes past the 32-bit range.

#include <cstdint>

class CoinTotal {
public:
    /// The stored total (0 while missing).
    static std::int32_t Get();
    /// Adds `amount` (negative takes away) to the stored total, held within the 32-bit range;
    /// returns the new total.
    static std::int32_t Add(std::int32_t amount);
    /// Takes `price` from the stored total when it holds at least that much; false, and nothing
    /// taken, when it holds less.
    static bool Spend(std::int32_t price);
};
