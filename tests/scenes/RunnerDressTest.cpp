// The run scene dresses its runner from the selected character: the skin on every box of the
// rig, the accessories of the character's row switched on with that skin, the sword from 100
// swords, and nothing of the menu touched.

#include <gtest/gtest.h>

#include "content/SkinArt.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class RunnerDressTest : public testing_support::GameFixture {
protected:
    Scene& LoadMain() {
        scenes::RegisterScenes(scenes);
        scenes.LoadNow(scenes::kMainSceneIndex);
        Step();
        return *scenes.activeScene();
    }
    static std::shared_ptr<const Texture> TextureOf(Scene& s, const char* name) {
        GameObject* o = s.FindByName(name);
        if (!o || !o->GetComponent<MeshRenderer>()) return nullptr;
        return o->GetComponent<MeshRenderer>()->material()->mainTexture();
    }
};

TEST_F(RunnerDressTest, TheSelectedCharacterDressesTheRunnerWithItsAccessories) {
    struct Case {
        int player;
        int skin; // the character whose skin is worn
        bool krukAndCap, spectacles, hair;
    };
    // A missing or out-of-range selection is character 1; 8, 9, 13 and 15 wear accessories.
    const Case cases[] = {{0, 1, false, false, false},  {1, 1, false, false, false},
                          {8, 8, true, false, false},   {9, 9, false, true, false},
                          {13, 13, false, false, true}, {14, 14, false, false, false},
                          {15, 15, false, false, true}, {16, 1, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        ProtectedPrefs::SetInt("Player", c.player);
        Scene& s = LoadMain();
        const auto skin = content::SkinTexture(c.skin);
        for (const char* box : {"BodyBox", "HeadBox", "ArmLBox", "ArmRBox", "LegLBox", "LegRBox"})
            EXPECT_EQ(TextureOf(s, box), skin) << box;
        auto* dresser = s.FindObjectOfType<ShopMenu>();
        ASSERT_NE(dresser, nullptr);
        auto shown = [](GameObject* o) { return o && o->activeInHierarchy(); };
        EXPECT_EQ(shown(dresser->kruk), c.krukAndCap);
        EXPECT_EQ(shown(dresser->cap), c.krukAndCap);
        EXPECT_EQ(shown(dresser->spectate), c.spectacles);
        EXPECT_EQ(shown(dresser->hair), c.hair);
        if (c.hair) {
            EXPECT_EQ(dresser->hair->GetComponent<MeshRenderer>()->material()->mainTexture(), skin);
        }
        // The chaser and the effects keep their own untextured material.
        EXPECT_EQ(TextureOf(s, "ZombieBody"), nullptr);
        EXPECT_EQ(TextureOf(s, "ShieldEffect"), nullptr);
    }
}

TEST_F(RunnerDressTest, TheSwordShowsFromTheHundredthSword) {
    for (int swords : {99, 100}) {
        SCOPED_TRACE(swords);
        ProtectedPrefs::SetInt("Swords", swords);
        Scene& s = LoadMain();
        // By the dresser's field: the track may hold a collectible of the same name.
        auto* dresser = s.FindObjectOfType<ShopMenu>();
        ASSERT_NE(dresser, nullptr);
        ASSERT_NE(dresser->sword, nullptr);
        EXPECT_TRUE(dresser->noMenu);
        EXPECT_EQ(dresser->sword->activeInHierarchy(), swords >= 100);
    }
}

} // namespace
