// Covers src/pickups/itemAbsorb.cpp.
// Pickup handling: what each kind of contact does to the run state, the saved counters, the
// effects, the sounds and the HUD's power-up entries; the draining timers; the pop-ups.

#include <string>

#include <gtest/gtest.h>

#include "PickupsFixture.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Sprite.h"

namespace {

using pickups_test::PickupsFixture;

// Hands the pickup handler one tagged collider at a time and reads back what changed: run flags
// and counters, saved integers, spawned effects, sounds, HUD entries and the pop-up window. A
// contact takes effect inside the call, so most checks follow Touch directly; Step is needed where
// a later frame does the work, such as draining a timer, removing an entry or hiding the window.
// Run state is static and the scene lasts for a whole test, so tests that loop over cases put
// flags, counters and recorded sounds back between rounds. BuildRun has to come first, because the
// helpers dereference absorb.
class ItemAbsorbTest : public PickupsFixture {
protected:
    void SetUp() override {
        PickupsFixture::SetUp();
        BuildRun();
    }
    engine::GameObject& window() { return *absorb->infoWindow; }
    const std::string& popupText() { return absorb->infoText->text; }
};

TEST_F(ItemAbsorbTest, CoinCountsOneOrTwoWithDoubleCoins) {
    const engine::ObjectId coin = Touch("Coin");
    EXPECT_EQ(GameControllState::coin, 1);
    EXPECT_FALSE(Alive(coin));
    EXPECT_EQ(audio.CountPlays("Coin"), 1);
    engine::GameObject* effect = scene().FindByName("coinDie");
    ASSERT_NE(effect, nullptr);
    // Touch puts the coin at the origin while the runner stands at (2, 1, 50), so these sums show
    // that the effect is placed from the runner, offset by (1.2, 4, 7), and not from the coin.
    EXPECT_EQ(effect->transform().position(), glm::vec3(2.0f + 1.2f, 1.0f + 4.0f, 50.0f + 7.0f));
    // Without a parent the effect stays behind in the world, unlike the collectibles' effect,
    // which is counted among the runner's children.
    EXPECT_EQ(effect->transform().parent(), nullptr);

    itemAbsorb::doubleCoin = true;
    Touch("Coin");
    EXPECT_EQ(GameControllState::coin, 3);
}

TEST_F(ItemAbsorbTest, AnItemTakenOnceIsNotCountedByASecondContact) {
    // Two colliders of the runner touching one coin in the same step report it twice.
    engine::Collider& coin = Item("Coin");
    absorb->OnTriggerEnter(coin);
    // Removal is deferred, so the collider reference is still valid here and the handler itself
    // has to recognise the repeat.
    absorb->OnTriggerEnter(coin);
    EXPECT_EQ(GameControllState::coin, 1);
    EXPECT_EQ(audio.CountPlays("Coin"), 1);
}

TEST_F(ItemAbsorbTest, UnknownTagsAreIgnored) {
    // The lower-case "coin" shows that tags are matched by case, and the empty tag that an
    // untagged object does no harm.
    for (const char* tag : {"Obstracles", "Floor", "coin", "Item", "Push", ""}) {
        const engine::ObjectId id = Touch(tag);
        EXPECT_TRUE(Alive(id)) << tag;
    }
    EXPECT_EQ(GameControllState::coin, 0);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(Entries(), 0);
}

// One row of the power-up table. The run state is static, so flag, counter and duration are plain
// addresses; the HUD parts belong to the component, so they are member pointers that need absorb
// to be read.
struct PowerUpCase {
    const char* tag;
    bool* flag;
    float* counter;
    float* duration;
    // A handle, not a pointer: after the entry is removed the scene resolves it to null, which is
    // how the test sees the removal.
    engine::ObjectId itemAbsorb::*panel;
    engine::UiImage* itemAbsorb::*timer;
    engine::UiImage* itemAbsorb::*picture;
    const char* pictureField;
    const char* timerField;
    float pixelsPerUnit;
    const char* effect; // null: no pickup effect
};

// The four kinds that get a HUD entry. "Plane" is left out because it adds none and has a test of
// its own.
const PowerUpCase kPowerUps[] = {
    {"Magnet", &ControllerState::iMagnet, &ControllerState::cM, &ControllerState::magnetTime,
     &itemAbsorb::mPanel, &itemAbsorb::mIco, &itemAbsorb::mIco2, "magnetIco", "mLoad", 128.0f, "magnetDie"},
    {"Fly", &ControllerState::iFly, &ControllerState::cF, &ControllerState::flyTime, &itemAbsorb::kPanel,
     &itemAbsorb::kIco, &itemAbsorb::kIco2, "koverIco", "kvLoad", 100.0f, nullptr},
    {"Bots", &ControllerState::doubleJump, &ControllerState::cJ, &ControllerState::doubleJumpTime,
     &itemAbsorb::bPanel, &itemAbsorb::bIco, &itemAbsorb::bIco2, "botIco", "bLoad", 100.0f, "tapDie"},
    {"Star", &itemAbsorb::doubleCoin, &itemAbsorb::cointimer, &ControllerState::doubleCoinTime,
     &itemAbsorb::sPanel, &itemAbsorb::sIco, &itemAbsorb::sIco2, "starIco", "sLoad", 100.0f, "doubleDie"},
};

// The rounds share one scene, so each must leave the list empty and the sounds cleared, or the
// next round's counts of one would fail.
TEST_F(ItemAbsorbTest, PowerUpStartsWithOneEntryAndASecondPickupLengthensIt) {
    for (const PowerUpCase& c : kPowerUps) {
        SCOPED_TRACE(c.tag);
        *c.counter = 0.0f;
        const engine::ObjectId item = Touch(c.tag);
        EXPECT_TRUE(*c.flag);
        EXPECT_FALSE(Alive(item));
        EXPECT_EQ(audio.CountPlays("Power"), 1);
        if (c.effect) {
            engine::GameObject* e = scene().FindByName(c.effect);
            ASSERT_NE(e, nullptr);
            // The offset from the runner at (2, 1, 50) is (0, 3, 2), different from the coin
            // effect's.
            EXPECT_EQ(e->transform().position(), glm::vec3(2.0f, 4.0f, 52.0f));
        }
        engine::GameObject* entry = scene().Get(absorb->*c.panel);
        ASSERT_NE(entry, nullptr);
        const engine::ObjectId entryId = entry->id();
        EXPECT_EQ(entry->transform().parent(), &absorb->pwList->transform());
        engine::UiImage* picture = absorb->*c.picture;
        engine::UiImage* timer = absorb->*c.timer;
        ASSERT_TRUE(picture && timer);
        // The entry prefab has two image children: "Icon2" carries the still picture and "Icon"
        // the image that drains.
        EXPECT_EQ(picture->gameObject().name(), "Icon2");
        EXPECT_EQ(timer->gameObject().name(), "Icon");
        ASSERT_TRUE(picture->sprite && timer->sprite);
        EXPECT_EQ(picture->sprite->texture(), *absorb->TextureField(c.pictureField));
        EXPECT_EQ(timer->sprite->texture(), *absorb->TextureField(c.timerField));
        EXPECT_EQ(picture->sprite->pivot(), glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(picture->sprite->pixelsPerUnit(), c.pixelsPerUnit);
        // The fixture gives every texture field its own size, so a matching width shows that the
        // sprite spans the whole of the right texture.
        EXPECT_EQ(timer->sprite->rect().width,
                  static_cast<float>((*absorb->TextureField(c.timerField))->width()));

        *c.counter = 3.0f;
        Touch(c.tag);
        // A second pickup subtracts a full duration from the elapsed time: 3 - 10 = -7 for the
        // first three rows and 3 - 15 = -12 for "Star". The counter climbs towards the duration,
        // so a negative value is the time gained.
        EXPECT_FLOAT_EQ(*c.counter, 3.0f - *c.duration);
        EXPECT_EQ(absorb->*c.panel, entryId) << "no second entry";
        EXPECT_EQ(Entries(), 1);

        // Switch it off again and let the display remove the entry.
        *c.flag = false;
        *c.counter = 0.0f;
        // The entry goes in a frame's display pass once the flag is off, not at the moment the
        // flag changes.
        Step();
        EXPECT_EQ(scene().Get(entryId), nullptr);
        audio.Clear();
    }
}

TEST_F(ItemAbsorbTest, PlaneSetsItsFlagOnlyAndIsNeverLengthened) {
    Touch("Plane");
    EXPECT_TRUE(ControllerState::iPlane);
    // The other power-ups would subtract a duration from their counter at the second touch; this
    // one has to stay at 7.
    ControllerState::pl = 7.0f;
    Touch("Plane");
    EXPECT_TRUE(ControllerState::iPlane);
    EXPECT_EQ(ControllerState::pl, 7.0f);
    EXPECT_EQ(audio.CountPlays("Power"), 2);
    EXPECT_EQ(Entries(), 0);
}

TEST_F(ItemAbsorbTest, PowerUpPickedUpAgainRightAfterItEndedKeepsOneEntry) {
    // The runner ends the magnet after the display's pass of a frame; the next physics step
    // brings another magnet before the display has removed the old entry.
    Touch("Magnet");
    const engine::ObjectId first = absorb->mPanel;
    ControllerState::iMagnet = false;
    ControllerState::cM = 0.0f;
    // With the flag already off this counts as a fresh start, so mPanel gets a new entry while the
    // old one may still be listed. The handle saved in first is the way to check that the old one
    // really goes.
    Touch("Magnet");
    Step();
    EXPECT_EQ(scene().Get(first), nullptr);
    EXPECT_EQ(Entries(), 1);
    EXPECT_NE(scene().Get(absorb->mPanel), nullptr);
}

// Each image shows 1 - counter / (duration + offset), clamped to 0..1. The offset is -0.3 for the
// magnet and double coins and +2.7 for flight, hence the divisors 9.7, 14.7 and 12.7.
TEST_F(ItemAbsorbTest, TimerImagesDrainWithTheirOwnOffsets) {
    for (const char* tag : {"Magnet", "Fly", "Bots", "Star"})
        Touch(tag);
    ControllerState::magnetTime = 10.0f;
    ControllerState::flyTime = 10.0f;
    ControllerState::doubleJumpTime = 20.0f;
    ControllerState::doubleCoinTime = 15.0f;
    ControllerState::cM = 4.85f;   // 1 - 4.85 / 9.7
    ControllerState::cF = 6.35f;   // 1 - 6.35 / 12.7
    ControllerState::cJ = -5.0f;   // lengthened: shows full
    itemAbsorb::cointimer = 14.8f; // past 15 - 0.3 but before 15: shows empty
    // Nothing in this scene advances cM or cF, so the halves come out exactly; cointimer does
    // move, by one frame to about 14.82, still short of 15.
    Step();
    EXPECT_NEAR(absorb->mIco->fillAmount(), 0.5f, 1e-5f);
    EXPECT_NEAR(absorb->kIco->fillAmount(), 0.5f, 1e-5f);
    EXPECT_EQ(absorb->bIco->fillAmount(), 1.0f);
    EXPECT_EQ(absorb->sIco->fillAmount(), 0.0f);
    EXPECT_TRUE(itemAbsorb::doubleCoin);

    // Flight's image is empty at 2.7 s past its duration, while flight still runs.
    ControllerState::cF = 12.7f;
    Step();
    EXPECT_NEAR(absorb->kIco->fillAmount(), 0.0f, 1e-5f);
    // An empty image does not remove an entry; the entry stays as long as its flag is on.
    EXPECT_EQ(Entries(), 4);
}

TEST_F(ItemAbsorbTest, DoubleCoinsEndAtTheirDurationEvenWhilePaused) {
    ControllerState::doubleCoinTime = 0.5f;
    Touch("Star");
    const engine::ObjectId entry = absorb->sPanel;
    GameControllState::pause = true; // the flag alone: time still runs
    // The handler advances cointimer by game time and ignores the pause flag, so 20 frames of 1/60
    // s count in full.
    Step(20);                   // 0.33 s
    EXPECT_TRUE(itemAbsorb::doubleCoin);
    EXPECT_NEAR(itemAbsorb::cointimer, 20.0f / 60.0f, 1e-4f);
    EXPECT_EQ(absorb->sIco->fillAmount(), 1.0f) << "display frozen while paused";
    // 31 frames make 0.517 s. One frame beyond the exact 30 keeps rounding in the summed time from
    // deciding the result.
    Step(11); // past 0.5 s
    EXPECT_FALSE(itemAbsorb::doubleCoin);
    EXPECT_EQ(itemAbsorb::cointimer, 0.0f);
    EXPECT_NE(scene().Get(entry), nullptr) << "no entry removed while paused";
    GameControllState::pause = false;
    Step();
    EXPECT_EQ(scene().Get(entry), nullptr);

    // A paused game with time stopped adds nothing.
    Touch("Star");
    GameControllState::pause = true;
    // Only the time scale holds the timer: at 0 every frame adds zero seconds, so the counter
    // stays where the new pickup started it.
    engine::Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_EQ(itemAbsorb::cointimer, 0.0f);
}

TEST_F(ItemAbsorbTest, CollectibleCountsFromZeroAndShowsItsPicture) {
    // Every catalogue row counts into its own key and shows its own picture.
    for (const CollectibleRow& row : CollectibleCatalogue::Rows()) {
        SCOPED_TRACE(std::string(row.tag));
        const engine::ObjectId id = Touch(std::string(row.tag));
        EXPECT_FALSE(Alive(id));
        EXPECT_EQ(ProtectedPrefs::GetInt(row.counterKey), 1);
        // Every pickup repaints the same shared material, so its picture has to be checked before
        // the next row replaces it.
        EXPECT_EQ(absorb->itemEffectMaterial->mainTexture(), *absorb->TextureField(row.effectIcon));
    }
    // One sound and one effect for each catalogue row; adding or removing a row changes both
    // numbers. No frame runs in the loop, so no effect has had time to expire.
    EXPECT_EQ(audio.CountPlays("Item"), 23);
    EXPECT_EQ(RunnerChildren("itemEffect"), 23);
    engine::GameObject* effect = runner->transform().GetChild(0)->gameObject().name() == "itemEffect"
                                     ? &runner->transform().GetChild(0)->gameObject()
                                     : nullptr;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), glm::vec3(2.0f, 4.0f, 52.0f));
    EXPECT_FALSE(window().activeSelf()) << "no target was reached";
}

// The window opens when the new count equals the target, not when it passes it: 34 + 1 = 35 shows,
// 35 + 1 = 36 does not.
TEST_F(ItemAbsorbTest, ThePopUpShowsOnceWhenTheCountReachesTheTarget) {
    struct Case {
        int before;      // count saved before the pickup
        int missionCode; // "pg"
        bool shows;
    } cases[] = {
        {34, 0, true},  // the 35th pig
        {35, 0, false}, // the 36th
        {33, 0, false}, // the 34th
        {34, 1, false}, // already paid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ProtectedPrefs::SetInt("Pigs", c.before);
        ProtectedPrefs::SetInt("pg", c.missionCode);
        window().SetActive(false);
        absorb->infoText->text.clear();
        audio.Clear();
        Touch("Pig");
        // pigCount keeps the value read before the increment, so it lags the saved count by one.
        EXPECT_EQ(absorb->pigCount, c.before);
        EXPECT_EQ(ProtectedPrefs::GetInt("Pigs"), c.before + 1);
        EXPECT_EQ(ProtectedPrefs::GetInt("pg"), c.missionCode) << "nothing is paid here";
        EXPECT_EQ(window().activeSelf(), c.shows);
        EXPECT_EQ(audio.CountPlays("Push"), c.shows ? 1 : 0);
        if (c.shows) {
            EXPECT_EQ(popupText(), "COMPLETED!\n YOUR BONUS: 20K GOLD.");
            ASSERT_TRUE(absorb->infoImage->sprite);
            EXPECT_EQ(absorb->infoImage->sprite->texture(), absorb->pigEffectIco);
        }
        // Six seconds outlast the pop-up's five, so no running wait can hide the window in the
        // next case.
        Step(6 * 60);
        EXPECT_FALSE(window().activeSelf());
    }
}

TEST_F(ItemAbsorbTest, LifeRaisesTheSavedLivesAndSignalsTheHud) {
    Touch("Potato");
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 1);
    // As with pigCount, this is the count before the pickup, while the saved value is already 1.
    EXPECT_EQ(absorb->potatoCount, 0);
    EXPECT_TRUE(itemAbsorb::getPotato);
    EXPECT_EQ(audio.CountPlays("Life"), 1);
    EXPECT_EQ(absorb->itemEffectMaterial->mainTexture(), absorb->lifeEffectIco);
    EXPECT_EQ(RunnerChildren("itemEffect"), 1);

    // No upper limit short of the integer's own: the largest count stays, never wraps.
    ProtectedPrefs::SetInt("Potatos", 2147483647);
    Touch("Potato");
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), 2147483647);
}

TEST_F(ItemAbsorbTest, GoldBagAddsCoinsAndShowsItsPopUpWithoutTheCoinSound) {
    struct Case {
        bool doubleCoins;
        int coins;
    } cases[] = {{false, 150}, {true, 300}};
    for (const Case& c : cases) {
        GameControllState::coin = 0;
        itemAbsorb::doubleCoin = c.doubleCoins;
        audio.Clear();
        const engine::ObjectId bag = Touch("GoldPack");
        EXPECT_EQ(GameControllState::coin, c.coins);
        EXPECT_FALSE(Alive(bag));
        EXPECT_TRUE(window().activeSelf());
        EXPECT_EQ(popupText(), "YAHOO-H!\n BAG +150 GOLD.") << "reads +150 also with double coins";
        EXPECT_EQ(absorb->infoImage->sprite->texture(), absorb->bagGold);
        // The pop-up's sprite is centred, whereas the HUD entry sprites have their pivot at (0,
        // 0).
        EXPECT_EQ(absorb->infoImage->sprite->pivot(), glm::vec2(0.5f, 0.5f));
        EXPECT_EQ(audio.CountPlays("Coin"), 0);
        EXPECT_EQ(audio.CountPlays("Push"), 1);
        Step(6 * 60);
    }
}

TEST_F(ItemAbsorbTest, PopUpHidesAfterFiveGameSecondsAndTheFirstOneHidesAnOverlap) {
    // The coroutine runs up to its first wait inside StartCoroutine, so window and text can be
    // checked without a Step.
    absorb->StartCoroutine(absorb->GetAchievement(24));
    EXPECT_TRUE(window().activeSelf());
    Step(3 * 60); // 3 s
    absorb->StartCoroutine(absorb->GetAchievement(20));
    EXPECT_EQ(popupText(), "YAHOO-H!\n BAG +150 GOLD.") << "the second replaces the text at once";
    // The first wait ends at 5 s; the second, begun at 3 s, would last until 8 s. Waits are not
    // cancelled by a newer pop-up, so the earliest one closes the shared window.
    Step(2 * 60 + 2); // the first one's 5 s are over
    EXPECT_FALSE(window().activeSelf());

    // Time stopped: the wait stands still.
    absorb->StartCoroutine(absorb->GetAchievement(0));
    EXPECT_TRUE(window().activeSelf());
    EXPECT_EQ(popupText(), "") << "an unknown id shows an empty window";
    EXPECT_EQ(absorb->infoImage->sprite, nullptr);
    engine::Time::SetTimeScale(0.0f);
    Step(10 * 60);
    EXPECT_TRUE(window().activeSelf());
    engine::Time::SetTimeScale(1.0f);
    Step(5 * 60 + 2);
    EXPECT_FALSE(window().activeSelf());
    // One sound for each of the three calls, the unknown id included.
    EXPECT_EQ(audio.CountPlays("Push"), 3);
}

} // namespace
