// Collectible gating: coins start their animation, collectibles whose reward was paid vanish.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "persistence/ProtectedPrefs.h"
#include "pickups/CoinRotation.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Animation.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"

namespace {

class CoinRotationTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ProtectedPrefs::SetDeviceId("pickups-test-device");
        LoadScene([this](engine::Scene& s) { gate = &s.CreateObject("gate").AddComponent<CoinRotation>(); });
    }
    void TearDown() override {
        GameFixture::TearDown();
        ProtectedPrefs::ResetDeviceId();
    }
    engine::GameObject& Enter(const std::string& tag) {
        engine::GameObject& o = scenes.activeScene()->CreateObject(tag);
        o.SetTag(tag);
        gate->OnTriggerEnter(o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true}));
        return o;
    }

    CoinRotation* gate = nullptr;
};

TEST_F(CoinRotationTest, CoinPlaysItsDefaultClip) {
    engine::GameObject& coin = scenes.activeScene()->CreateObject("Coin");
    coin.SetTag("Coin");
    engine::Animation& anim = coin.AddComponent<engine::Animation>();
    anim.AddClip(std::make_shared<engine::AnimationClip>("spin", 1.0f, engine::WrapMode::Loop));
    anim.AddClip(std::make_shared<engine::AnimationClip>("other", 1.0f));
    gate->OnTriggerEnter(coin.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true}));
    EXPECT_TRUE(anim.IsPlaying("spin"));
    EXPECT_FALSE(anim.IsPlaying("other"));
    EXPECT_TRUE(coin.activeSelf());
    // A coin without an animation is left alone.
    EXPECT_TRUE(Enter("Coin").activeSelf());
}

TEST_F(CoinRotationTest, OnlyAPaidMissionHidesItsCollectible) {
    struct Case {
        const char* tag;
        const char* code; // mission code to save (null: none saved)
        int value;
        bool staysActive;
    } cases[] = {
        {"Pig", nullptr, 0, true}, // never written
        {"Pig", "pg", 0, true},    // target may be passed, reward not yet paid
        {"Pig", "pg", 1, false},   // paid
        {"Meat", "mat", 1, false},   {"Rub3", "r3", 1, false},
        {"Rub2", "r3", 1, true},                                // another kind's code
        {"Book", "bk", 2, true},                                // neither 0 nor 1
        {"Book", "bk", -1, true},    {"Potato", "pg", 1, true}, // lives and gold bags are never hidden
        {"GoldPack", "pg", 1, true}, {"Magnet", "pg", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + (c.code ? c.code : "-") + "=" + std::to_string(c.value));
        ProtectedPrefs::DeleteAll();
        if (c.code) ProtectedPrefs::SetInt(c.code, c.value);
        engine::GameObject& item = Enter(c.tag);
        EXPECT_EQ(item.activeSelf(), c.staysActive);
        EXPECT_FALSE(item.destroyPending()) << "hidden, not destroyed";
    }
    // Every kind of the catalogue is gated by its own code.
    for (const CollectibleRow& row : CollectibleCatalogue::Rows()) {
        ProtectedPrefs::DeleteAll();
        ProtectedPrefs::SetInt(row.missionCode, 1);
        EXPECT_FALSE(Enter(std::string(row.tag)).activeSelf()) << row.tag;
    }
}

} // namespace
