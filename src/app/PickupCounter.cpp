/*
 * Counts each taken item under its tag, both for this component and, when set, for the shared
 * tally. Start prepares zero-valued map nodes, OnTriggerEnter filters the contacts and drops
 * repeats, and Add moves a prepared node into the map on a tag's first item. The maps therefore
 * list only tags that were really taken.
 */
#include "app/PickupCounter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pickups/CollectibleCatalogue.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace app {

namespace {
// The pickup tags other than the collectibles'.
constexpr std::array<std::string_view, 8> kOthers = {"Coin", "Magnet", "Fly",    "Plane",
                                                     "Bots", "Star",   "Potato", "GoldPack"};
} // namespace

bool PickupCounter::IsPickupTag(const std::string& tag) {
    for (std::string_view t : kOthers)
        if (tag == t) return true;
    return CollectibleCatalogue::Find(tag) != nullptr;
}

void PickupCounter::Start() {
    // The scratch map folds a tag listed twice into one node. Extracting a node hands over its
    // allocation, so inserting it later needs no new one. Tags already in `present` are skipped,
    // as a tally may carry them from an earlier scene.
    const auto make = [](const Counts& present, std::vector<Counts::node_type>& spare) {
        Counts made;
        const auto add = [&](std::string_view tag) {
            if (present.find(std::string(tag)) == present.end()) made.emplace(std::string(tag), 0);
        };
        for (std::string_view t : kOthers)
            add(t);
        for (const CollectibleRow& row : CollectibleCatalogue::Rows())
            add(row.tag);
        spare.clear();
        spare.reserve(made.size());
        while (!made.empty())
            spare.push_back(made.extract(made.begin()));
    };
    make(counts_, spareCounts_);
    if (tally) make(*tally, spareTally_);
    seen_.reserve(16); // more than a frame takes
}

void PickupCounter::Add(Counts& counts, std::vector<Counts::node_type>& spare, const std::string& tag) {
    if (auto it = counts.find(tag); it != counts.end()) {
        ++it->second;
        return;
    }
    for (auto node = spare.begin(); node != spare.end(); ++node) {
        if (node->key() != tag) continue;
        node->mapped() = 1;
        counts.insert(std::move(*node));
        // The insert leaves an empty handle whose key() may not be called, so it goes at once.
        spare.erase(node);
        return;
    }
    // Reached when no node was prepared, for example when `tally` was set after Start ran; this
    // allocates.
    ++counts[tag];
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
    Add(counts_, spareCounts_, item.tag());
    if (tally) Add(*tally, spareTally_, item.tag());
}

} // namespace app
