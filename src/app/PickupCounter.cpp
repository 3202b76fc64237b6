#include "app/PickupCounter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pickups/CollectibleCatalogue.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace app {

bool PickupCounter::IsPickupTag(const std::string& tag) {
    static constexpr std::array<std::string_view, 8> kOthers = {"Coin", "Magnet", "Fly",    "Plane",
                                                                "Bots", "Star",   "Potato", "GoldPack"};
    for (std::string_view t : kOthers)
        if (tag == t) return true;
    return CollectibleCatalogue::Find(tag) != nullptr;
}

void PickupCounter::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& item = other.gameObject();
    if (!item.destroyPending() || !IsPickupTag(item.tag())) return;
    const engine::ObjectId id = item.id();
    if (engine::Time::frameCount() != seenFrame_) {
        seenFrame_ = engine::Time::frameCount();
        seen_.clear();
    }
    const std::pair<unsigned, unsigned> key{id.index, id.generation};
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
    seen_.push_back(key);
    ++counts_[item.tag()];
    if (tally) ++(*tally)[item.tag()];
}

} // namespace app
