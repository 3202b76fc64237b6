// Long on purpose: every scenario shares one fixture over the real run scene and its helpers
// (pickups taken from the real templates, walls placed in the runner's way), kept in one file.
// Scenarios over the real run scene: the game-over sequence, swipes against the runner's
// numbers, each power-up from pickup to end with its HUD entry, the revive offer and shield,
// deaths on the way up into flight, lava under the shield, rolls, and a collection pop-up.
// Pickups are real triggers from the real templates, moved in front of the runner and touched
// through the physics step.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "persistence/ProtectedPrefs.h"
#include "platform/Animation.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "runner/AnimationManager.h"
#include "scenes/RunSceneFixture.h"
#include "scenes/TrackTemplates.h"
#include "world/ObRandom.h"

using namespace engine;
using run_scene::Swipe;

namespace {

constexpr float kDt = 1.0f / 60.0f;

GameObject* FindTagged(Transform& t, const std::string& tag) {
    if (t.gameObject().tag() == tag) return &t.gameObject();
    for (Transform* c : t.children()) {
        if (GameObject* o = FindTagged(*c, tag)) return o;
    }
    return nullptr;
}

class RunScenarioTest : public run_scene::RunSceneFixture {
protected:
    /// Loads the scene; with `floorOnly` every obstacle block is plain floor (the templates are
    /// kept as a source of pickups), so a long scenario meets no hazard.
    Scene& Load(bool floorOnly) {
        return LoadMain([&](Scene& s) {
            auto* gen = s.FindObjectOfType<Generation>();
            templates_ = gen->obstraclePrefs;
            if (floorOnly) gen->obstraclePrefs = {gen->floorPref};
        });
    }

    /// A pickup tagged `tag`, taken from a clone of a real obstacle template (set aside off the
    /// track), put `ahead` units in front of the runner at pickup height and shown.
    GameObject& PlacePickup(const std::string& tag, float ahead = 2.5f) {
        return PlaceAt(tag, position() + glm::vec3(0.0f, 0.94f, ahead));
    }
    /// The same, put at `at` in world space.
    GameObject& PlaceAt(const std::string& tag, const glm::vec3& at) {
        for (const Prefab& p : templates_) {
            GameObject& block = scene().Instantiate(p, {200.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
            if (GameObject* item = FindTagged(block.transform(), tag)) {
                // Off its block, whose own first frame would otherwise choose which of its
                // coin lines and spots to show.
                item->transform().SetParent(nullptr);
                item->transform().SetPosition(at);
                item->SetActive(true);
                return *item;
            }
            scene().Destroy(block);
        }
        ADD_FAILURE() << "no template carries a " << tag;
        return player();
    }

    /// A tall wall ("Obstracles") from a clone of the real template, put across the runner's lane
    /// with its near face `ahead` units in front of the runner and its middle at the height of the
    /// runner's rays.
    GameObject& PlaceWall(float ahead) {
        for (const Prefab& p : templates_) {
            GameObject& block = scene().Instantiate(p, {200.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
            if (Transform* wall = block.transform().Find("Wall")) {
                const glm::vec3 ray = runner().raycast->transform().position();
                wall->SetPosition({position().x, ray.y, position().z + ahead + 2.0f}); // 4 units deep
                return wall->gameObject();
            }
            scene().Destroy(block);
        }
        ADD_FAILURE() << "no template carries a wall";
        return player();
    }

    AnimationManager& animator() const { return *player().GetComponent<AnimationManager>(); }
    Animation& clips() const { return *player().GetComponent<Animation>(); }

    /// Steps until the runner dies (no input); the frames stepped, or -1.
    int RunUntilDead() {
        return StepUntil([] { return Controller::iDie; }, 60 * 60);
    }

    std::vector<Prefab> templates_;
};

// --- Game over

struct BestCase {
    float savedBest;
    bool beaten;
};

class GameOverTest : public RunScenarioTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(GameOverTest, WithoutInputTheDeathBanksTheCoinsOnceAndKeepsTheBest) {
    const BestCase c = GetParam();
    ProtectedPrefs::SetInt("Coins", 100);
    ProtectedPrefs::SetFloat("HighScore", c.savedBest);
    Load(false);
    ASSERT_GT(RunUntilDead(), 0);
    const float dist = Controller::Distance;
    Step(120);
    // The sequence ran once (its one advert request) and banked this run's coins on the saved total.
    EXPECT_EQ(log.Count("ADShowNative"), 1);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 100 + GameControll::coin);
    const float best = c.beaten ? dist : c.savedBest;
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("HighScore"), best);
    EXPECT_EQ(control().goBScore->text, std::to_string(static_cast<int>(std::lround(best))) + "0");
    EXPECT_EQ(control().goScore->text, std::to_string(static_cast<int>(std::lround(dist))) + "0");
    EXPECT_FLOAT_EQ(control().finalDistance(), dist);
}

INSTANTIATE_TEST_SUITE_P(Best, GameOverTest,
                         ::testing::Values(BestCase{0.5f, true}, BestCase{1234.4f, false}));

// --- Swipes

TEST_F(RunScenarioTest, SwipesChangeLaneJumpRollFastFallAndBump) {
    Load(true);
    Controller& r = runner();
    Step(10);
    const float groundY = position().y;
    auto slideTo = [&](Swipe dir, float x) {
        SwipeNext(dir);
        EXPECT_GT(StepUntil([&] { return std::abs(position().x - x) < 0.01f; }, 60), 0) << "lane x " << x;
        EXPECT_FLOAT_EQ(r.lane(), x);
    };
    slideTo(Swipe::Left, -2.0f);
    slideTo(Swipe::Right, 0.0f);
    slideTo(Swipe::Right, 2.0f);
    EXPECT_EQ(audio.CountPlays("Swipe"), 3);

    // A right swipe in the right lane bumps: "Hit", no move, no death.
    SwipeNext(Swipe::Right);
    Step(10);
    EXPECT_EQ(audio.CountPlays("Hit"), 1);
    EXPECT_FLOAT_EQ(r.lane(), 2.0f);
    EXPECT_NEAR(position().x, 2.0f, 0.01f);
    EXPECT_FALSE(Controller::iDie);

    // A jump leaves at 10 units/s against gravity 30: v²/2g = 1.67 up, less half a frame's rise
    // because each frame applies gravity before it moves (1.58 at 60 fps); it lands after 2/3 s.
    SwipeNext(Swipe::Up);
    ASSERT_GT(StepUntil([&] { return r.velocity().y > 0.0f; }, 5), 0);
    EXPECT_EQ(audio.CountPlays("Jump"), 1);
    float peak = position().y;
    const int air = StepUntil(
        [&] {
            peak = std::max(peak, position().y);
            return r.motion()->isGrounded();
        },
        120);
    EXPECT_NEAR(peak - groundY, 10.0f * 10.0f / (2.0f * 30.0f) - 10.0f * kDt / 2.0f, 0.005f);
    EXPECT_NEAR(air * kDt, 2.0f / 3.0f, 2.5f * kDt);

    // A roll on the ground: the shortest capsule for 0.55 s, then back to 1.5.
    Step(5);
    SwipeNext(Swipe::Down);
    ASSERT_GT(StepUntil([] { return Controller::iRoll; }, 5), 0);
    EXPECT_LT(r.motion()->height(), 2.0f * r.motion()->radius());
    const int rolled = StepUntil([] { return !Controller::iRoll; }, 60);
    EXPECT_NEAR(rolled * kDt, 0.55f, 1.5f * kDt);
    Step();
    EXPECT_FLOAT_EQ(r.motion()->height(), 1.5f);

    // A down swipe in the air: gravity times five, so the velocity drops 150 units/s each second.
    Step(5);
    SwipeNext(Swipe::Up);
    Step(8);
    ASSERT_FALSE(r.motion()->isGrounded());
    SwipeNext(Swipe::Down);
    ASSERT_GT(StepUntil([&] { return audio.CountPlays("Swipe") == 5; }, 5), 0); // the fast fall's sound
    const float vy = r.velocity().y;
    Step();
    if (!r.motion()->isGrounded()) {
        EXPECT_NEAR(r.velocity().y - vy, -150.0f * kDt, 0.01f);
    }
    const int fell = StepUntil([&] { return r.motion()->isGrounded(); }, 60);
    EXPECT_LT((8 + 2 + fell) * kDt, 2.0f / 3.0f - 0.1f) << "a fast fall lands well before a jump";
    EXPECT_FALSE(Controller::iDie);
}

// --- Power-ups

struct PowerCase {
    const char* tag;
    std::function<bool()> on;
    std::function<float()> elapsed;  // the power-up's elapsed-time counter
    std::function<float()> duration; // one pickup's length
    float endExtra;                  // the power-up ends at duration + this
    bool lengthens;                  // a second pickup adds one duration
    ObjectId itemAbsorb::*entry;     // HUD entry, or null for none
    UiImage* itemAbsorb::*timer;
    UiImage* itemAbsorb::*picture;
    itemAbsorb::TexturePtr itemAbsorb::*pictureTexture;
    float fillExtra; // the timer image drains over duration + this
};

const std::vector<PowerCase> kPowers = {
    {"Magnet", [] { return Controller::iMagnet; }, [] { return Controller::cM; },
     [] { return Controller::magnetTime; }, 0.0f, true, &itemAbsorb::mPanel, &itemAbsorb::mIco,
     &itemAbsorb::mIco2, &itemAbsorb::magnetIco, -0.3f},
    {"Fly", [] { return Controller::iFly; }, [] { return Controller::cF; },
     [] { return Controller::flyTime; }, 3.1f, true, &itemAbsorb::kPanel, &itemAbsorb::kIco,
     &itemAbsorb::kIco2, &itemAbsorb::koverIco, 2.7f},
    {"Bots", [] { return Controller::doubleJump; }, [] { return Controller::cJ; },
     [] { return Controller::doubleJumpTime; }, 0.0f, true, &itemAbsorb::bPanel, &itemAbsorb::bIco,
     &itemAbsorb::bIco2, &itemAbsorb::botIco, -0.3f},
    {"Star", [] { return itemAbsorb::doubleCoin; }, [] { return itemAbsorb::cointimer; },
     [] { return Controller::doubleCoinTime; }, 0.0f, true, &itemAbsorb::sPanel, &itemAbsorb::sIco,
     &itemAbsorb::sIco2, &itemAbsorb::starIco, -0.3f},
    {"Plane", [] { return Controller::iPlane; }, [] { return Controller::pl; }, [] { return 18.0f; }, 0.1f,
     false, nullptr, nullptr, nullptr, nullptr, 0.0f},
};

class PowerUpTest : public RunScenarioTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerUpTest, StartsLengthensShowsDrainsAndEnds) {
    const PowerCase& c = GetParam();
    Load(true);
    Step(10);
    itemAbsorb& ia = absorb();
    GameObject& pwList = *ia.pwList;
    auto entry = [&]() -> GameObject* { return c.entry ? scene().Get(ia.*c.entry) : nullptr; };
    auto expectFill = [&](const char* when) {
        if (!c.entry) return;
        const float want = std::clamp(1.0f - c.elapsed() / (c.duration() + c.fillExtra), 0.0f, 1.0f);
        EXPECT_NEAR((ia.*c.timer)->fillAmount(), want, 1e-4f) << when;
    };

    PlacePickup(c.tag);
    const int reached = StepUntil(c.on, 60);
    ASSERT_GT(reached, 0) << "the pickup was not touched";
    const std::int64_t started = Time::frameCount();
    EXPECT_EQ(audio.CountPlays("Power"), 1);
    if (c.entry) {
        ASSERT_NE(entry(), nullptr);
        EXPECT_EQ(entry()->transform().parent(), &pwList.transform());
        EXPECT_EQ((ia.*c.picture)->sprite->texture(), ia.*c.pictureTexture);
    }
    EXPECT_EQ(pwList.transform().childCount(), c.entry ? 1u : 0u);

    Step(120);
    expectFill("two seconds in");
    if (c.entry) {
        EXPECT_LT((ia.*c.timer)->fillAmount(), 0.9f);
    }

    // Flight and the plane climb: the second pickup is put at the runner's height.
    const float before = c.elapsed();
    PlacePickup(c.tag);
    ASSERT_GT(StepUntil([&] { return audio.CountPlays("Power") == 2; }, 60), 0)
        << "the second pickup was not touched";
    if (c.lengthens) {
        EXPECT_LT(c.elapsed(), before - c.duration() + 0.5f);
        expectFill("after the second pickup");
        if (c.entry) {
            EXPECT_FLOAT_EQ((ia.*c.timer)->fillAmount(), 1.0f);
        }
    } else {
        EXPECT_GT(c.elapsed(), before);
    }
    EXPECT_EQ(pwList.transform().childCount(), c.entry ? 1u : 0u);

    const float total = (c.lengthens ? 2.0f : 1.0f) * c.duration() + c.endExtra;
    ASSERT_GT(StepUntil(
                  [&] {
                      if (c.on()) expectFill("while on");
                      return !c.on();
                  },
                  static_cast<int>(total * 60.0f) + 60),
              0);
    EXPECT_NEAR(static_cast<float>(Time::frameCount() - started + 1) * kDt, total, 2.5f * kDt);
    Step();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(pwList.transform().childCount(), 0u);
    EXPECT_FALSE(Controller::iDie);
}

INSTANTIATE_TEST_SUITE_P(PowerUps, PowerUpTest, ::testing::ValuesIn(kPowers),
                         [](const ::testing::TestParamInfo<PowerCase>& param) {
                             return std::string(param.param.tag);
                         });

// --- Revive

TEST_F(RunScenarioTest, WithALifeTheReviveOfferRunsTwoSecondsAndThenTheGameIsOver) {
    ProtectedPrefs::SetInt("Potatos", 1);
    Load(false);
    ASSERT_GT(RunUntilDead(), 0);
    GameControll& gc = control();
    EXPECT_FALSE(gc.GameOverPanel->activeSelf());
    Step();
    EXPECT_TRUE(gc.SaveLifePanel->activeSelf());
    auto* fill = gc.saveButton->GetComponent<UiImage>();
    Step(60);
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
    const int rest = StepUntil([&] { return gc.GameOverPanel->activeSelf(); }, 120);
    EXPECT_NEAR((61 + rest) * kDt, 2.0f, 2.5f * kDt);
    EXPECT_FALSE(gc.SaveLifePanel->activeSelf());
    EXPECT_TRUE(GameControll::loadS);
    Step(60);
    EXPECT_EQ(log.Count("ADShowNative"), 1);
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 1);
}

TEST_F(RunScenarioTest, SaveLifeRaisesTheFourSecondShieldAndTheRunnerRunsOn) {
    ProtectedPrefs::SetInt("Potatos", 1);
    Load(false);
    ASSERT_GT(RunUntilDead(), 0);
    const float deathZ = position().z;
    Step(30);
    GameControll& gc = control();
    ASSERT_TRUE(UiSystem::PressByName(scene(), "SaveLife"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 0);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_TRUE(GameControll::SaveMe);
    EXPECT_FALSE(gc.SaveLifePanel->activeSelf());
    EXPECT_TRUE(gc.MainMenuPanel->activeSelf());
    Step();
    EXPECT_EQ(gc.potatoCount->text, "0");
    const int shield = StepUntil([] { return !GameControll::SaveMe; }, 6 * 60);
    EXPECT_NEAR((1 + shield) * kDt, 4.0f, 2.5f * kDt);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_GT(position().z, deathZ + 5.0f) << "the shield carried the runner on";
    EXPECT_FALSE(gc.GameOverPanel->activeSelf());
}

// --- Deaths in flight and on lava, rolls

struct ClimbCase {
    const char* tag;
    std::function<bool()> on;
};

class DeathInFlightTest : public RunScenarioTest, public ::testing::WithParamInterface<ClimbCase> {
protected:
    /// Loads a plain track, hands the runner the power-up and kills it against a wall on the way
    /// up; the runner's height on the ground before the pickup.
    float KillOnTheWayUp() {
        const ClimbCase& c = GetParam();
        Load(true);
        Step(10);
        const float groundY = position().y;
        PlacePickup(c.tag);
        EXPECT_GT(StepUntil(c.on, 60), 0) << "the pickup was not touched";
        Step(6);
        EXPECT_GT(position().y, groundY + 0.5f) << "the climb has begun";
        PlaceWall(1.0f);
        EXPECT_GT(StepUntil([] { return Controller::iDie; }, 30), 0) << "the wall did not kill";
        EXPECT_EQ(audio.CountPlays("Hit"), 1);
        return groundY;
    }
};

TEST_P(DeathInFlightTest, ARunnerKilledOnTheWayUpComesDownAndTheTrackRests) {
    const float groundY = KillOnTheWayUp();
    ASSERT_FALSE(HasFailure());
    Step(45);
    EXPECT_TRUE(animator().animationState == &AnimationManager::Die);
    EXPECT_TRUE(runner().motion()->isGrounded());
    EXPECT_NEAR(position().y, groundY, 0.05f);
    // Standing still under the game-over panel, the runner lets both chains rest.
    const auto buildings = track().buildings;
    const auto obstacles = track().obstracles;
    Step(4 * 60);
    EXPECT_TRUE(control().GameOverPanel->activeSelf());
    EXPECT_NEAR(position().y, groundY, 0.05f);
    EXPECT_EQ(track().buildings, buildings);
    EXPECT_EQ(track().obstracles, obstacles);
}

TEST_P(DeathInFlightTest, ARevivedRunnerClimbsAgainWithTheClimbClipAndThePowerUpRunsOut) {
    const ClimbCase& c = GetParam();
    ProtectedPrefs::SetInt("Potatos", 1);
    KillOnTheWayUp();
    ASSERT_FALSE(HasFailure());
    Step(60);
    EXPECT_TRUE(c.on()) << "the power-up waits for a revive";
    ASSERT_TRUE(UiSystem::PressByName(scene(), "SaveLife"));
    ASSERT_GT(StepUntil([&] { return position().y >= 10.0f; }, 3 * 60), 0) << "no climb after the revive";
    EXPECT_TRUE(animator().animationState == &AnimationManager::FlyUp ||
                animator().animationState == &AnimationManager::Fly ||
                animator().animationState == &AnimationManager::PlaneUp ||
                animator().animationState == &AnimationManager::Plane);
    EXPECT_FALSE(clips().IsPlaying("Die"));
    EXPECT_GT(StepUntil([&] { return !c.on(); }, 20 * 60), 0);
    EXPECT_FALSE(Controller::iDie);
}

INSTANTIATE_TEST_SUITE_P(PowerUps, DeathInFlightTest,
                         ::testing::Values(ClimbCase{"Fly", [] { return Controller::iFly; }},
                                           ClimbCase{"Plane", [] { return Controller::iPlane; }}),
                         [](const ::testing::TestParamInfo<ClimbCase>& param) {
                             return std::string(param.param.tag);
                         });

TEST_F(RunScenarioTest, LavaKillsOnceAndARevivedRunnerCrossesLavaUnderTheShieldUnharmed) {
    ProtectedPrefs::SetInt("Potatos", 1);
    LoadMain([&](Scene& s) {
        auto* gen = s.FindObjectOfType<Generation>();
        std::vector<Prefab> lava;
        for (const Prefab& p : gen->obstraclePrefs) {
            if (p.name() == "Obstacle_LavaPools") lava.push_back(p);
        }
        ASSERT_EQ(lava.size(), 1u);
        gen->obstraclePrefs = lava;
    });
    ASSERT_GT(RunUntilDead(), 0);
    RaycastHit below;
    ASSERT_TRUE(scene().physics().Raycast(runner().raycast->transform().position(), {0, -1, 0}, 0.7f, below,
                                          &player()));
    ASSERT_EQ(below.collider->gameObject().tag(), "Lava") << "the runner died elsewhere";
    Step(30);
    EXPECT_EQ(audio.CountPlays("Hit"), 1) << "one contact, one death";

    ASSERT_TRUE(UiSystem::PressByName(scene(), "SaveLife"));
    const float reviveZ = position().z;
    bool diedUnderShield = false;
    bool deathPose = false;
    ASSERT_GT(StepUntil(
                  [&] {
                      diedUnderShield = diedUnderShield || Controller::iDie;
                      deathPose = deathPose || animator().animationState == &AnimationManager::Die;
                      return !GameControll::SaveMe;
                  },
                  5 * 60),
              0);
    EXPECT_EQ(audio.CountPlays("Hit"), 1) << "no sound under the shield";
    EXPECT_FALSE(diedUnderShield);
    EXPECT_FALSE(deathPose);
    // Four seconds carry the runner out of its pool and across the next block's pool (2.5 long)
    // in the same lane.
    EXPECT_GT(position().z, reviveZ + scenes::track::kObstacleLength + 2.5f);
}

TEST_F(RunScenarioTest, EachRollPlaysTheRollClipAndTheRunnerRunsOnAfterIt) {
    Load(true);
    Step(10);
    for (int roll = 1; roll <= 2; ++roll) {
        SCOPED_TRACE(roll);
        SwipeNext(Swipe::Down);
        ASSERT_GT(StepUntil([] { return Controller::iRoll; }, 5), 0);
        Step(2);
        ASSERT_NE(clips().GetState("Roll"), nullptr);
        EXPECT_TRUE(clips().IsPlaying("Roll"));
        EXPECT_LT(clips().GetState("Roll")->normalizedTime(), 0.3f)
            << "the roll clip starts from its beginning";
        ASSERT_GT(StepUntil([] { return !Controller::iRoll; }, 60), 0);
        Step(2);
        EXPECT_TRUE(animator().animationState == &AnimationManager::Run);
        EXPECT_TRUE(clips().IsPlaying("Run"));
        Step(10);
    }
}

// --- Collection pop-up

TEST_F(RunScenarioTest, TheThirtyFifthPigShowsItsPopUpOnce) {
    ProtectedPrefs::SetInt("Pigs", 34);
    ProtectedPrefs::SetInt("pg", 0);
    Load(true);
    Step(10);
    itemAbsorb& ia = absorb();
    PlacePickup("Pig");
    ASSERT_GT(StepUntil([&] { return ia.infoWindow->activeSelf(); }, 60), 0);
    EXPECT_EQ(ProtectedPrefs::GetInt("Pigs"), 35);
    EXPECT_EQ(ia.infoText->text, "COMPLETED!\n YOUR BONUS: 20K GOLD.");
    EXPECT_EQ(ia.infoImage->sprite->texture(), ia.pigEffectIco);
    EXPECT_EQ(audio.CountPlays("Item"), 1);
    const int shown = StepUntil([&] { return !ia.infoWindow->activeSelf(); }, 6 * 60);
    EXPECT_NEAR((1 + shown) * kDt, 5.0f, 2.5f * kDt);

    PlacePickup("Pig");
    ASSERT_GT(StepUntil([&] { return ProtectedPrefs::GetInt("Pigs") == 36; }, 60), 0);
    Step(60);
    EXPECT_FALSE(ia.infoWindow->activeSelf()) << "the 36th pig shows nothing";
    EXPECT_EQ(audio.CountPlays("Item"), 2);
}

// --- Items ahead while the runner is high up, and the magnet's reach

// Height of a pickup over the road, as the track's coin lines carry them.
constexpr float kItemY = scenes::track::kCoinY;

TEST_F(RunScenarioTest, WhileFlyingPaidCollectiblesAheadAreHiddenAndCoinsSpin) {
    ProtectedPrefs::SetInt("pg", 1); // the pig mission is paid
    ProtectedPrefs::SetInt("bk", 0); // the book mission is not
    Load(true);
    Step(10);
    Controller::iFly = true; // as the pickup sets it
    ASSERT_GT(StepUntil([&] { return position().y > 10.5f; }, 10 * 60), 0) << "the runner did not climb";

    const float z = position().z + 40.0f;
    GameObject& pig = PlaceAt("Pig", {0.0f, kItemY, z});
    GameObject& book = PlaceAt("Book", {-scenes::track::kLaneSpacing, kItemY, z});
    GameObject& coin = PlaceAt("Coin", {scenes::track::kLaneSpacing, kItemY, z});
    auto* spin = coin.GetComponent<Animation>();
    ASSERT_NE(spin, nullptr);
    spin->Stop();
    ASSERT_GT(StepUntil([&] { return position().z > z + 2.0f; }, 10 * 60), 0);
    ASSERT_GT(position().y, 10.5f) << "still flying when the items were passed";
    EXPECT_FALSE(pig.activeSelf()) << "a collectible of a paid mission stays on the track";
    EXPECT_TRUE(book.activeSelf()) << "an unpaid mission's collectible is hidden";
    EXPECT_TRUE(spin->isPlaying()) << "the coin was not set spinning";

    // Once down again, running through the hidden pig takes nothing.
    Controller::cF = Controller::flyTime + 3.1f;
    ASSERT_GT(
        StepUntil(
            [&] { return !Controller::iFly && player().GetComponent<CharacterController>()->isGrounded(); },
            5 * 60),
        0);
    pig.transform().SetPosition(position() + glm::vec3(0.0f, kItemY, 3.0f));
    Step(60);
    EXPECT_FALSE(ProtectedPrefs::HasKey("Pigs"));
    EXPECT_EQ(audio.CountPlays("Item"), 0);
}

struct FarLaneCase {
    Swipe toOuterLane;
    float coinX; // the coin in the lane at the other edge
};

class MagnetReachTest : public RunScenarioTest, public ::testing::WithParamInterface<FarLaneCase> {};

TEST_P(MagnetReachTest, FromAnOuterLaneTheMagnetPullsACoinOfTheFarLane) {
    const FarLaneCase& c = GetParam();
    Load(true);
    Step(10);
    SwipeNext(c.toOuterLane);
    ASSERT_GT(StepUntil([&] { return std::abs(position().x + c.coinX) < 0.05f; }, 60), 0);
    Controller::iMagnet = true; // as the pickup sets it

    GameObject& coin = PlaceAt("Coin", {c.coinX, kItemY, position().z + 6.0f});
    const ObjectId id = coin.id();
    const float gap = std::abs(c.coinX - position().x);
    // The pull takes a fixed share of the remaining way each frame, at the start speed about a
    // twentieth: within half a second it has closed more than half the sideways gap.
    Step(30);
    ASSERT_NE(scene().Get(id), nullptr);
    EXPECT_LT(std::abs(coin.transform().position().x - position().x), gap * 0.5f)
        << "the far lane's coin was not drawn towards the runner";
    EXPECT_LT(coin.transform().localScale().x, 0.9f) << "the pulled coin does not shrink";
}

INSTANTIATE_TEST_SUITE_P(OuterLanes, MagnetReachTest,
                         ::testing::Values(FarLaneCase{Swipe::Left, scenes::track::kLaneSpacing},
                                           FarLaneCase{Swipe::Right, -scenes::track::kLaneSpacing}),
                         [](const ::testing::TestParamInfo<FarLaneCase>& param) {
                             return param.param.toOuterLane == Swipe::Left ? std::string("FromLeft")
                                                                           : std::string("FromRight");
                         });

} // namespace
