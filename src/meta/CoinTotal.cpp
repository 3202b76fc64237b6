/*
 * Keeps the coin total under the one key "Coins", counting a missing entry as 0.
 */
#include "meta/CoinTotal.h"

#include "persistence/ProtectedPrefs.h"

std::int32_t CoinTotal::Get() {
    return ProtectedPrefs::GetInt("Coins", 0);
}

std::int32_t CoinTotal::Add(std::int32_t amount) {
    return ProtectedPrefs::AddInt("Coins", amount, 0);
}

bool CoinTotal::Spend(std::int32_t price) {
    return ProtectedPrefs::TakeInt("Coins", price, 0);
}
