// Scene objects: handles, tags, names, templates, deferred and delayed destruction, activation.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Counts {
    int awake = 0, start = 0, update = 0, destroy = 0;
};

class Counter : public Behaviour {
public:
    Counts* counts = nullptr;
    GameObject* partner = nullptr; // a reference inside the same template
    void Awake() override { ++counts->awake; }
    void Start() override { ++counts->start; }
    void Update() override { ++counts->update; }
    void OnDestroy() override { ++counts->destroy; }
};

class SceneTest : public testing_support::EngineFixture {
protected:
    // A member, not a local of the test body: the fixture's TearDown unloads the scene after the
    // body has returned, and the behaviours still alive then count their OnDestroy here.
    Counts counts;
};

TEST_F(SceneTest, FindsByTagAndNameAmongActiveObjectsInCreationOrder) {
    Scene& scene = LoadScene([](Scene& s) {
        GameObject& a = s.CreateObject("coin-a");
        a.SetTag("Coin");
        GameObject& b = s.CreateObject("coin-b");
        b.SetTag("Coin");
        GameObject& c = s.CreateObject("hidden");
        c.SetTag("Coin");
        c.SetActive(false);
        GameObject& p = s.CreateObject("Player");
        p.SetTag("Player");
        s.CreateObject("ShadowPlane", &p.transform());
    });
    EXPECT_EQ(scene.FindWithTag("Coin")->name(), "coin-a");
    EXPECT_EQ(scene.FindWithTag("coin"), nullptr); // tags compare exactly
    std::vector<GameObject*> coins;
    scene.FindAllWithTag("Coin", coins);
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[1]->name(), "coin-b");
    GameObject* player = scene.FindWithTag("Player");
    ASSERT_NE(player->transform().Find("ShadowPlane"), nullptr);
    EXPECT_EQ(player->transform().Find("Nothing"), nullptr);
}

// The scene keeps the objects of a searched tag as tags change and objects come and go: every
// search must give what a walk of all objects in creation order gives.
TEST_F(SceneTest, TagSearchMatchesAWalkOfAllObjectsThroughRetaggingAndDestruction) {
    Scene& scene = LoadScene([](Scene&) {});
    std::vector<ObjectId> made; // every object ever made, in creation order
    const std::string tags[] = {"", "A", "B", "Coin"};
    std::uint32_t state = 7u;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    auto randomLive = [&]() -> GameObject* {
        for (int tries = 0; tries < 8; ++tries) {
            if (GameObject* o = scene.Get(made[next(static_cast<std::uint32_t>(made.size()))])) return o;
        }
        return nullptr;
    };
    auto expectSameAsWalk = [&](const std::string& tag, int round) {
        std::vector<GameObject*> want;
        for (ObjectId id : made) {
            GameObject* o = scene.Get(id);
            if (o && o->activeInHierarchy() && o->tag() == tag) want.push_back(o);
        }
        std::vector<GameObject*> got;
        scene.FindAllWithTag(tag, got);
        EXPECT_EQ(got, want) << "tag '" << tag << "' in round " << round;
        return got == want;
    };
    made.push_back(scene.CreateObject("first").id());
    ASSERT_TRUE(expectSameAsWalk("A", -1)); // "A" is searched from the start, "B" from round 100
    for (int round = 0; round < 400; ++round) {
        for (int op = 0; op < 6; ++op) {
            GameObject* some = randomLive();
            switch (next(5)) {
            case 0: { // a new object, at the root or under another one, maybe tagged at once
                GameObject& o = scene.CreateObject("o", some && next(2) ? &some->transform() : nullptr);
                o.SetTag(tags[next(4)]);
                made.push_back(o.id());
                break;
            }
            case 1:
            case 2:
                if (some) some->SetTag(tags[next(4)]);
                break;
            case 3:
                if (some) some->SetActive(!some->activeSelf());
                break;
            default:
                if (some && !some->destroyPending()) scene.Destroy(*some);
                break;
            }
        }
        if (!expectSameAsWalk("A", round)) return;
        if (round >= 100 && !expectSameAsWalk("B", round)) return;
        if (next(3) == 0) Step(1); // destruction is done at the end of the frame
    }
}

TEST_F(SceneTest, HandlesOfDestroyedObjectsResolveToNothingEvenWhenTheSlotIsReused) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& a = scene.CreateObject("a");
    ObjectId id = a.id();
    scene.Destroy(a);
    EXPECT_EQ(scene.Get(id), &a); // still there until the end of the frame
    Step(1);
    EXPECT_EQ(scene.Get(id), nullptr);
    GameObject& b = scene.CreateObject("b");
    EXPECT_EQ(b.id().index, id.index); // the slot is reused...
    EXPECT_EQ(scene.Get(id), nullptr); // ...but the old handle stays dead
    EXPECT_EQ(scene.Get(b.id()), &b);
}

TEST_F(SceneTest, DestroyAfterADelayWaitsForGameTimeAndTakesChildren) {
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& root = scene.CreateObject("effect");
    GameObject& child = scene.CreateObject("spark", &root.transform());
    child.AddComponent<Counter>().counts = &counts;
    scene.FlushCreation();
    ObjectId rootId = root.id(), childId = child.id();
    scene.Destroy(root, 0.5f);
    Step(29, 1.0f / 60.0f);
    EXPECT_NE(scene.Get(rootId), nullptr);
    Time::SetTimeScale(0.0f);
    Step(100);
    EXPECT_NE(scene.Get(rootId), nullptr);
    Time::SetTimeScale(1.0f);
    Step(1, 1.0f / 60.0f);
    EXPECT_EQ(scene.Get(rootId), nullptr);
    EXPECT_EQ(scene.Get(childId), nullptr);
    EXPECT_EQ(counts.destroy, 1);
}

TEST_F(SceneTest, TemplatesBuildFreshCopiesWithReferencesIntoTheCopy) {
    Prefab block("Block", [this](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("Block");
        GameObject& coin = s.CreateObject("Coin", &root.transform());
        coin.transform().SetLocalPosition({0, 1, 2});
        Counter& c = root.AddComponent<Counter>();
        c.counts = &counts;
        c.partner = &coin;
        return root;
    });
    Scene& scene = LoadScene([](Scene&) {});
    GameObject& one = scene.Instantiate(block, {0, 0, 10}, Transform::FromEuler({0, 90, 0}));
    GameObject& two = scene.Instantiate(block, {0, 0, 40}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(counts.awake, 2); // creation entries ran before Instantiate returned
    EXPECT_EQ(counts.start, 0); // first frame waits for the frame loop
    auto* c1 = one.GetComponent<Counter>();
    auto* c2 = two.GetComponent<Counter>();
    EXPECT_NE(c1->partner, c2->partner);
    EXPECT_TRUE(c1->partner->transform().IsChildOf(one.transform()));
    glm::vec3 p = c2->partner->transform().position();
    EXPECT_FLOAT_EQ(p.z, 42.0f);
    // The turned copy carries its child along: local +z becomes world +x.
    glm::vec3 q = c1->partner->transform().position();
    EXPECT_NEAR(q.x, 2.0f, 1e-5f);
    EXPECT_NEAR(q.z, 10.0f, 1e-5f);
    Step(1);
    EXPECT_EQ(counts.start, 2);
}

TEST_F(SceneTest, InactiveObjectsGetNoEntriesUntilFirstActivated) {
    ObjectId panelId, buttonId;
    Scene& scene = LoadScene([&](Scene& s) {
        GameObject& panel = s.CreateObject("panel");
        panel.SetActive(false);
        GameObject& child = s.CreateObject("button", &panel.transform());
        child.AddComponent<Counter>().counts = &counts;
        panelId = panel.id();
        buttonId = child.id();
    });
    Step(3);
    EXPECT_EQ(counts.awake, 0);
    EXPECT_EQ(counts.update, 0);
    EXPECT_EQ(scene.FindByName("panel"), nullptr); // inactive objects are not found
    GameObject* panel = scene.Get(panelId);
    GameObject* button = scene.Get(buttonId);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(button->activeInHierarchy());
    panel->SetActive(true);
    EXPECT_EQ(counts.awake, 1); // creation runs at once on first activation
    EXPECT_TRUE(button->activeInHierarchy());
    Step(1);
    EXPECT_EQ(counts.start, 1);
    EXPECT_EQ(counts.update, 1);
    panel->SetActive(false);
    Step(2);
    EXPECT_EQ(counts.update, 1);
    panel->SetActive(true);
    Step(1);
    EXPECT_EQ(counts.awake, 1); // once only
    EXPECT_EQ(counts.update, 2);
}

TEST_F(SceneTest, ObjectsMadeDuringAFrameStartOnTheNext) {
    struct Spawner : Behaviour {
        Counts* counts = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            scene().CreateObject("late").AddComponent<Counter>().counts = counts;
        }
    };
    LoadScene([this](Scene& s) { s.CreateObject("spawner").AddComponent<Spawner>().counts = &counts; });
    Step(1);
    EXPECT_EQ(counts.awake, 0);
    EXPECT_EQ(counts.update, 0);
    Step(1);
    EXPECT_EQ(counts.awake, 1);
    EXPECT_EQ(counts.start, 1);
    EXPECT_EQ(counts.update, 1);
}

TEST_F(SceneTest, UnloadingTheSceneEndsEveryBehaviour) {
    LoadScene([this](Scene& s) {
        for (int i = 0; i < 3; ++i) s.CreateObject("o").AddComponent<Counter>().counts = &counts;
    });
    Step(1);
    scenes.UnloadAll();
    EXPECT_EQ(counts.destroy, 3);
}

} // namespace
