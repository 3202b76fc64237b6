#include "meta/CoinTotal.h"

#include <algorithm>
#include <limits>

#include "persistence/ProtectedPrefs.h"

std::int32_t CoinTotal::Get() {
    return ProtectedPrefs::GetInt("Coins", 0);
}

std::int32_t CoinTotal::Add(std::int32_t amount) {
    std::int64_t sum = static_cast<std::int64_t>(Get()) + amount;
    auto total = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    ProtectedPrefs::SetInt("Coins", total);
    return total;
}
