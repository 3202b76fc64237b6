#pragma once
// Counts what the runner picks up, by tag, without touching the pickup handling: it sits on the
// character after the pickup handler, so it hears each trigger contact after the handler did.
// The handler destroys every item it takes, so an item with a pickup tag that is pending
// destruction right after the handler heard the contact was just taken. Each item counts once,
// even when two colliders of the character touch it.

#include <map>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Behaviour.h"

namespace app {

class PickupCounter : public engine::Behaviour {
public:
    /// Whether `tag` belongs to something the runner can pick up.
    static bool IsPickupTag(const std::string& tag);

    /// Also adds every count here when set (a run's total over scene reloads); not owned.
    std::map<std::string, int>* tally = nullptr;

    /// Makes the map entries of every pickup tag ahead, for the counts and for the tally, so that
    /// the first item of a kind taken in play is counted without allocating.
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Items taken by this counter, by tag.
    const std::map<std::string, int>& counts() const { return counts_; }

private:
    using Counts = std::map<std::string, int>;
    /// Adds one to `counts[tag]`, taking the entry from `spare` when the tag is new there.
    static void Add(Counts& counts, std::vector<Counts::node_type>& spare, const std::string& tag);

    Counts counts_;
    // Entries made ahead, one per pickup tag not yet counted (for counts_ and for the tally).
    std::vector<Counts::node_type> spareCounts_;
    std::vector<Counts::node_type> spareTally_;
    // Handles counted in the current frame. A taken item is gone after the frame, and a handle's
    // generation is never reused, so only this frame's handles need remembering; the vector keeps
    // its capacity, so counting allocates nothing once warm.
    std::vector<std::pair<unsigned, unsigned>> seen_;
    std::int64_t seenFrame_ = -1;
};

} // namespace app
