// The report's pickup counter: an item counts once when the handler has just taken it (it is
// pending destruction), however many of the character's colliders touch it, in the frame it
// was taken and in later ones; items still on the track and things that are no pickups do not.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/PickupCounter.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "support/GameFixture.h"

namespace {

class PickupCounterTest : public testing_support::GameFixture {
protected:
    engine::Collider& Item(engine::Scene& s, const std::string& tag) {
        engine::GameObject& o = s.CreateObject(tag);
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), glm::vec3(1.0f), true});
    }
};

TEST_F(PickupCounterTest, CountsEachTakenItemOnceByTag) {
    app::PickupCounter* counter = nullptr;
    std::map<std::string, int> tally;
    engine::Scene& s = LoadScene([&](engine::Scene& sc) {
        counter = &sc.CreateObject("Player").AddComponent<app::PickupCounter>();
        counter->tally = &tally;
    });
    Step();

    engine::Collider& coin = Item(s, "Coin");
    engine::Collider& secondCoin = Item(s, "Coin");
    engine::Collider& book = Item(s, "Book");
    engine::Collider& onTrack = Item(s, "Coin");
    engine::Collider& wall = Item(s, "Wall");
    s.Destroy(coin.gameObject());
    s.Destroy(book.gameObject());
    s.Destroy(wall.gameObject());
    // Two colliders of the character touch the coin in the same frame.
    counter->OnTriggerEnter(coin);
    counter->OnTriggerEnter(coin);
    counter->OnTriggerEnter(book);
    counter->OnTriggerEnter(onTrack); // not taken: no count
    counter->OnTriggerEnter(wall);    // no pickup
    Step();

    // A later frame: another coin taken.
    s.Destroy(secondCoin.gameObject());
    counter->OnTriggerEnter(secondCoin);
    Step();

    const std::map<std::string, int> expected{{"Book", 1}, {"Coin", 2}};
    EXPECT_EQ(counter->counts(), expected);
    EXPECT_EQ(tally, expected);
}

} // namespace
