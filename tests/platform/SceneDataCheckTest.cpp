// The scene data check asks every behaviour and animation for its problems and words each line
// the same way: the object's name in double quotes, a colon, the problem.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"

namespace {

using namespace engine;

// Needs an object to point at; reports itself when it has none.
class NeedsTarget : public Behaviour {
public:
    GameObject* target = nullptr;
    void CheckSceneData(SceneDataCheck& out) const override {
        if (!target) out.NotSet(gameObject(), "NeedsTarget", "target");
    }
};

std::shared_ptr<AnimationClip> ClipMoving(const std::string& name, const std::string& target) {
    auto clip = std::make_shared<AnimationClip>(name, 1.0f, WrapMode::Loop);
    clip->AddPositionKeys(target, {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(1.0f)}});
    return clip;
}

TEST(SceneDataCheckTest, EveryBehaviourAndAnimationIsAskedActiveOrNot) {
    Scene s("check", 0); // built, not live: the check runs before the scene starts
    GameObject& sound = s.CreateObject("Sound");
    sound.AddComponent<NeedsTarget>().target = &sound;
    s.CreateObject("Probe").AddComponent<NeedsTarget>();
    GameObject& hidden = s.CreateObject("Hidden", &sound.transform());
    hidden.AddComponent<NeedsTarget>();
    hidden.SetActive(false); // a window that starts closed is checked all the same
    GameObject& rig = s.CreateObject("Rig");
    s.CreateObject("Arm", &rig.transform());
    auto& anim = rig.AddComponent<Animation>();
    anim.AddClip(ClipMoving("Wave", "Arm"));
    anim.AddClip(ClipMoving("Kick", "Leg"));

    SceneDataCheck check;
    check.CheckBehaviours(s);
    const std::vector<std::string> expected = {
        "\"Probe\": NeedsTarget.target is not set",
        "\"Hidden\": NeedsTarget.target is not set",
        "\"Rig\": animation target missing: Kick: Leg",
    };
    EXPECT_EQ(check.problems(), expected);
}

TEST(SceneDataCheckTest, ATemplatesProblemsFollowTheFieldThatHoldsIt) {
    const Prefab block("Block", [](Scene& sc) -> GameObject& {
        GameObject& root = sc.CreateObject("Block");
        sc.CreateObject("Coin", &root.transform()).AddComponent<NeedsTarget>();
        return root;
    });
    Scene scratch("check", -1);
    GameObject& root = block.Build(scratch);
    SceneDataCheck inner;
    inner.Add(root, "obstacle block without ObRandom");
    inner.CheckTree(root);

    SceneDataCheck out;
    out.Add("no object with Generation");
    out.AddAll(inner, SceneDataCheck::Quote("Track") + " obstraclePrefs[2]");
    const std::vector<std::string> expected = {
        "no object with Generation",
        "\"Track\" obstraclePrefs[2] \"Block\": obstacle block without ObRandom",
        "\"Track\" obstraclePrefs[2] \"Coin\": NeedsTarget.target is not set",
    };
    EXPECT_EQ(out.problems(), expected);
    EXPECT_TRUE(SceneDataCheck().empty());
}

} // namespace
