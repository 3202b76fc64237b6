// The collision world in a real scene: ray casts and their tags, box bounds after the
// transform, and trigger contacts delivered through the frame loop.

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

/// Writes every contact it hears as "<name> enter|stay <other object>".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string n) : name(std::move(n)) {}
    std::string name;
    /// Switched off on the first contact it hears (to end a pair from inside an entry).
    GameObject* hideOnEnter = nullptr;
    void OnTriggerEnter(Collider& other) override {
        g_log.push_back(name + " enter " + other.gameObject().name());
        if (hideOnEnter) hideOnEnter->SetActive(false);
    }
    void OnTriggerStay(Collider& other) override {
        g_log.push_back(name + " stay " + other.gameObject().name());
    }
};

/// Hears only begins: keeps the empty stay handler.
class EnterOnly : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        g_log.push_back("gate enter " + other.gameObject().name());
    }
};

constexpr float kStep = 0.02f; // one physics step per frame

class PhysicsWorldTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
    }

    static GameObject& Box(Scene& s, const char* name, const char* tag, glm::vec3 pos, glm::vec3 size,
                           bool trigger) {
        GameObject& o = s.CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), size, trigger});
        return o;
    }
    /// A character at the origin: capsule (radius 0.25, y 0.35..1.85) and a recorder.
    static GameObject& Player(Scene& s) {
        GameObject& p = s.CreateObject("player");
        p.SetTag("Player");
        CharacterControllerDef def;
        def.radius = 0.25f;
        p.AddComponent<CharacterController>(def);
        p.AddComponent<Recorder>("player");
        return p;
    }
    /// Steps one frame with one physics step and returns what was heard in it.
    std::vector<std::string> Frame() {
        g_log.clear();
        Step(1, kStep);
        return g_log;
    }
    using Log = std::vector<std::string>;
};

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestSolidAndItsTag) {
    GameObject* player = nullptr;
    Scene& scene = LoadScene([&](Scene& s) {
        Box(s, "floor", "Floor", {0, -0.5f, 0}, {4, 1, 40}, false);
        Box(s, "coin", "Coin", {0, 1, 1}, {1, 1, 0.2f}, true); // triggers are not hit
        Box(s, "wall", "Obstracles", {0, 1, 3}, {2, 2, 0.5f}, false);
        player = &Player(s);
    });
    PhysicsWorld& world = scene.physics();
    const glm::vec3 eye(0, 1, 0); // inside the player's own capsule
    RaycastHit hit;

    ASSERT_TRUE(world.Raycast(eye, {0, 0, 10}, 5, hit, player)); // direction need not be unit
    EXPECT_EQ(hit.collider->gameObject().tag(), "Obstracles");
    EXPECT_NEAR(hit.distance, 2.75f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 2.75f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(world.Raycast(eye, {0, 0, 1}, 2.7f, hit, player));

    ASSERT_TRUE(world.Raycast({0, 0.5f, 0}, {0, -1, 0}, 0.7f, hit, player));
    EXPECT_EQ(hit.collider->gameObject().tag(), "Floor");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);

    // Without ignoring the character, a ray from inside its capsule hits it at once.
    ASSERT_TRUE(world.Raycast(eye, {0, 0, 1}, 5, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "player");
    EXPECT_EQ(hit.distance, 0.0f);
    // From outside, the capsule's round surface is hit.
    ASSERT_TRUE(world.Raycast({0, 1, -2}, {0, 0, 1}, 5, hit));
    EXPECT_NEAR(hit.distance, 1.75f, 1e-4f);

    EXPECT_FALSE(world.Raycast(eye, {0, 0, 0}, 5, hit, player)); // no direction, no hit

    // Switched-off colliders are not hit: a disabled component, an inactive object.
    GameObject& wall = *scene.FindByName("wall");
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(world.Raycast(eye, {0, 0, 1}, 5, hit, player));
    wall.GetComponent<BoxCollider>()->SetEnabled(true);
    wall.SetActive(false);
    EXPECT_FALSE(world.Raycast(eye, {0, 0, 1}, 5, hit, player));
    wall.SetActive(true);
    EXPECT_TRUE(world.Raycast(eye, {0, 0, 1}, 5, hit, player));
}

TEST_F(PhysicsWorldTest, RaycastTiesGoToTheFirstRegisteredAndIgnoreCoversChildren) {
    GameObject* player = nullptr;
    Scene& scene = LoadScene([&](Scene& s) {
        Box(s, "first", "A", {0, 1, 3}, {2, 2, 1}, false);
        Box(s, "second", "B", {0, 1, 3}, {2, 2, 1}, false);
        player = &Player(s);
        GameObject& shield = s.CreateObject("shield", &player->transform());
        shield.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 0.5f}, {1, 1, 0.5f}, false});
    });
    RaycastHit hit;
    ASSERT_TRUE(scene.physics().Raycast({0, 1, 0}, {0, 0, 1}, 5, hit, player));
    EXPECT_EQ(hit.collider->gameObject().name(), "first");
    // The character's solid child was skipped with it above; without ignoring, it is hit.
    ASSERT_TRUE(scene.physics().Raycast({0, 1, 0.3f}, {0, 0, 1}, 5, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "shield");
}

TEST_F(PhysicsWorldTest, BoxBoundsFollowTheWorldTransform) {
    BoxCollider* box = nullptr;
    LoadScene([&](Scene& s) {
        GameObject& parent = s.CreateObject("parent");
        parent.transform().SetPosition({10, 0, 0});
        parent.transform().SetLocalScale({2, 1, 1});
        GameObject& child = s.CreateObject("child", &parent.transform());
        child.transform().SetLocalPosition({1, 0, 0});
        child.transform().SetLocalEulerAngles({0, 90, 0}); // local z turns to world x
        box = &child.AddComponent<BoxCollider>(glm::vec3(0, 0, 0.5f), glm::vec3(1, 2, 3));
    });
    // Centre: child at 12, offset 0.5 along local z = world x, doubled by the parent: 13.
    // Extents: local z (3) lies along world x, doubled: 6; local x (1) along world z.
    Aabb b = box->worldBounds();
    const glm::vec3 min(10, -1, -0.5f), max(16, 1, 0.5f);
    EXPECT_NEAR(glm::length(b.min - min), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b.max - max), 0.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, TriggerContactBeginsOnceAndStaysEachStep) {
    GameObject* coin = nullptr;
    GameObject* player = nullptr;
    LoadScene([&](Scene& s) {
        player = &Player(s);
        coin = &Box(s, "coin", "Coin", {0, 1, 5}, {0.8f, 0.8f, 0.2f}, true);
        coin->AddComponent<Recorder>("coin");
    });
    EXPECT_EQ(Frame(), Log{}); // first frame: starts the behaviours, nothing touches

    coin->transform().SetPosition({0, 1, 0.3f}); // within the capsule's reach (front at 0.25)
    EXPECT_EQ(Frame(), (Log{"player enter coin", "coin enter player"}));
    EXPECT_EQ(Frame(), (Log{"player stay coin", "coin stay player"}));
    g_log.clear();
    Step(1, 2 * kStep); // two physics steps in one frame: two stays each
    EXPECT_EQ(g_log, (Log{"player stay coin", "coin stay player", "player stay coin", "coin stay player"}));

    coin->transform().SetPosition({0, 1, 0.4f}); // in the capsule's bounds, but clear of it
    EXPECT_EQ(Frame(), Log{});
    coin->transform().SetPosition({0, 1, 0.3f});
    EXPECT_EQ(Frame(), (Log{"player enter coin", "coin enter player"})); // a new contact
    Step(1, 0.0f); // no physics step in a frame of no time: nothing, and the pair goes on
    EXPECT_EQ(Frame(), (Log{"player stay coin", "coin stay player"}));
}

TEST_F(PhysicsWorldTest, ABehaviourWithoutAStayHandlerLeavesTheOthersHearing) {
    // The object's first behaviour has no stay handler, the one after it has: the stays still
    // reach the second every step, and the first still hears the next contact's begin.
    GameObject* coin = nullptr;
    LoadScene([&](Scene& s) {
        Player(s);
        coin = &Box(s, "coin", "Coin", {0, 1, 5}, {0.8f, 0.8f, 0.2f}, true);
        coin->AddComponent<EnterOnly>();
        coin->AddComponent<Recorder>("coin");
    });
    EXPECT_EQ(Frame(), Log{});
    coin->transform().SetPosition({0, 1, 0.3f});
    EXPECT_EQ(Frame(), (Log{"player enter coin", "gate enter player", "coin enter player"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), (Log{"player stay coin", "coin stay player"}));
    coin->transform().SetPosition({0, 1, 0.4f}); // clear of the capsule: the contact ends
    EXPECT_EQ(Frame(), Log{});
    coin->transform().SetPosition({0, 1, 0.3f});
    EXPECT_EQ(Frame(), (Log{"player enter coin", "gate enter player", "coin enter player"}));
    EXPECT_EQ(Frame(), (Log{"player stay coin", "coin stay player"}));
}

TEST_F(PhysicsWorldTest, ABehaviourAddedDuringAQuietContactHearsItsStays) {
    // Every behaviour on the coin keeps the empty stay handler, so its stays call nothing
    // there; a behaviour added during the contact that has a stay handler hears the next stay.
    GameObject* coin = nullptr;
    LoadScene([&](Scene& s) {
        Player(s);
        coin = &Box(s, "coin", "Coin", {0, 1, 5}, {0.8f, 0.8f, 0.2f}, true);
        coin->AddComponent<EnterOnly>();
    });
    EXPECT_EQ(Frame(), Log{});
    coin->transform().SetPosition({0, 1, 0.3f});
    EXPECT_EQ(Frame(), (Log{"player enter coin", "gate enter player"}));
    EXPECT_EQ(Frame(), Log{"player stay coin"});
    EXPECT_EQ(Frame(), Log{"player stay coin"});
    coin->AddComponent<Recorder>("late");
    EXPECT_EQ(Frame(), Log{"player stay coin"}); // its first frame runs after the physics step
    EXPECT_EQ(Frame(), (Log{"player stay coin", "late stay player"}));
}

TEST_F(PhysicsWorldTest, WhichPairsReportContacts) {
    LoadScene([&](Scene& s) {
        GameObject& player = Player(s);
        // A trigger on the character's own object never pairs with its capsule.
        player.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 0}, {3, 3, 3}, true});
        // A magnet volume below the character: trigger against trigger counts.
        GameObject& magnet = s.CreateObject("magnet", &player.transform());
        magnet.AddComponent<BoxCollider>(BoxColliderDef{{0, 1, 3}, {4, 2, 8}, true});
        magnet.AddComponent<Recorder>("magnet");
        GameObject& coin = Box(s, "coin", "Coin", {0, 1, 6}, {0.8f, 0.8f, 0.2f}, true);
        coin.AddComponent<Recorder>("coin");
        // Solid against solid reports nothing.
        GameObject& floor = Box(s, "floor", "Floor", {0, -0.5f, 20}, {4, 1, 4}, false);
        floor.AddComponent<Recorder>("floor");
        GameObject& block = Box(s, "block", "Obstracles", {0, 0, 20}, {1, 1, 1}, false);
        block.AddComponent<Recorder>("block");
    });
    Frame();
    // The player's object hears both its own triggers' partners: its big box touches the
    // magnet volume below it (a different object) and the capsule is inside the magnet.
    EXPECT_EQ(Frame(), (Log{"player enter magnet", "magnet enter player", "player enter magnet",
                            "magnet enter player", "magnet enter coin", "coin enter magnet"}));
}

TEST_F(PhysicsWorldTest, SwitchedOffOrDestroyedCollidersEndTheirContacts) {
    GameObject* coin = nullptr;
    Scene& scene = LoadScene([&](Scene& s) {
        Player(s);
        coin = &Box(s, "coin", "Coin", {0, 1, 0.3f}, {0.8f, 0.8f, 0.2f}, true);
    });
    // Touching from the start: the begin waits for the player's first frame, then is heard.
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Frame(), Log{"player enter coin"});

    coin->SetActive(false);
    EXPECT_EQ(Frame(), Log{});
    coin->SetActive(true);
    EXPECT_EQ(Frame(), Log{"player enter coin"});
    coin->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Frame(), Log{});
    coin->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(Frame(), Log{"player enter coin"});

    // Destroyed: the pair stays until the end of the frame, then is gone; a new coin in the
    // same place (maybe at the same address) begins a contact of its own.
    scene.Destroy(*coin);
    EXPECT_EQ(Frame(), Log{"player stay coin"});
    EXPECT_EQ(Frame(), Log{});
    Box(scene, "coin2", "Coin", {0, 1, 0.3f}, {0.8f, 0.8f, 0.2f}, true);
    EXPECT_EQ(Frame(), Log{"player enter coin2"});
}

TEST_F(PhysicsWorldTest, AnEntryThatSwitchesTheOtherOffEndsThePairAtOnce) {
    GameObject* coin = nullptr;
    LoadScene([&](Scene& s) {
        GameObject& p = Player(s);
        p.AddComponent<Recorder>("second");
        coin = &Box(s, "coin", "Coin", {0, 1, 5}, {0.8f, 0.8f, 0.2f}, true);
        coin->AddComponent<Recorder>("coin");
        p.GetComponent<Recorder>()->hideOnEnter = coin;
    });
    Frame();
    coin->transform().SetPosition({0, 1, 0.3f});
    // The second behaviour and the coin would hear of a collider that is already off: they do not.
    EXPECT_EQ(Frame(), Log{"player enter coin"});
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(PhysicsWorldTest, OnlyStartedEnabledBehavioursHear) {
    GameObject* player = nullptr;
    Scene* scene = nullptr;
    scene = &LoadScene([&](Scene& s) {
        player = &Player(s);
        Box(s, "coin", "Coin", {0, 1, 5}, {0.8f, 0.8f, 0.2f}, true);
    });
    Frame();
    player->GetComponent<Recorder>()->SetEnabled(false);
    scene->FindByName("coin")->transform().SetPosition({0, 1, 0.3f});
    EXPECT_EQ(Frame(), Log{});
    player->GetComponent<Recorder>()->SetEnabled(true);
    // A behaviour added now has not started when the next physics step runs.
    player->AddComponent<Recorder>("late");
    EXPECT_EQ(Frame(), Log{"player stay coin"});
    EXPECT_EQ(Frame(), (Log{"player stay coin", "late stay coin"}));
}

TEST_F(PhysicsWorldTest, ContactsGoInRegistrationOrderWhateverThePlacement) {
    LoadScene([&](Scene& s) {
        Player(s);
        // Registered c, a, b but placed a, b, c along z; all inside a volume registered last.
        Box(s, "c", "Coin", {0, 1, 9}, {0.5f, 0.5f, 0.5f}, true);
        Box(s, "a", "Coin", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, true);
        Box(s, "b", "Coin", {0, 1, 7}, {0.5f, 0.5f, 0.5f}, true);
        GameObject& volume = Box(s, "volume", "Magnet", {0, 1, 7}, {2, 2, 6}, true);
        volume.AddComponent<Recorder>("volume");
    });
    Frame();
    EXPECT_EQ(Frame(), (Log{"volume enter c", "volume enter a", "volume enter b"}));
    EXPECT_EQ(Frame(), (Log{"volume stay c", "volume stay a", "volume stay b"}));
}

} // namespace
