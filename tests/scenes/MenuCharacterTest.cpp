// The menu's turntable character holds together: each of its clips, sampled through its
// length, keeps the head and the legs on the body while the body breathes and cheers. The arms
// are left out: the menu's clips raise them sideways about a shoulder pivot beside the body,
// which swings their inner edge off the body half-way up.

#include <string>

#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "runner/AnimationManager.h"
#include "scenes/FigureJoints.h"
#include "scenes/MenuScene.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

using MenuCharacterTest = testing_support::GameFixture;

TEST_F(MenuCharacterTest, EveryMenuClipKeepsTheHeadAndLegsOnTheBody) {
    Scene scene("menu", 0);
    scenes::BuildMenuScene(scene);
    GameObject* model = scene.FindByName("MenuCharacter");
    ASSERT_NE(model, nullptr);
    auto* anim = model->GetComponent<Animation>();
    auto* manager = model->GetComponent<AnimationManager>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(manager, nullptr);
    auto part = [&](const char* name) -> const GameObject& {
        Transform* t = model->transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->gameObject() : *model;
    };
    for (const AnimationSet* set :
         {&manager->idleAnimation, &manager->idleAnimation2, &manager->selectAnimation}) {
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            ASSERT_TRUE(anim->Play(set->animation)) << set->animation;
            anim->GetState(set->animation)->SetNormalizedTime(t);
            anim->Sample(0.0f);
            for (const char* limb : {"HeadBox", "LegLBox", "LegRBox"})
                EXPECT_LE(figure_joints::Gap(part(limb), part("BodyBox")), figure_joints::kJoined)
                    << limb << " off the body, " << set->animation << " at " << t;
        }
    }
}

} // namespace
