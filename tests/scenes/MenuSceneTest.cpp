// Scene 0, "menu", as built for the game: it builds and passes its own checks,
// a fresh data store after one start holds exactly the first-launch state, its
// buttons work when pressed by name (sound, missions, character shop, Play into
// the run scene), and a scene whose data breaks a requirement is refused with a
// message naming the object.

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "flow/AudiosManager.h"
#include "flow/Menu.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/ClockFixed.h"
#include "platform/GameObject.h"
#include "platform/LocalDate.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/SettingsStore.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneError.h"
#include "scenes/Scenes.h"
#include "support/Cjk.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Runs the real menu scene against the fixture's data store and log, with the date, locale and
// device id pinned so that saved names and texts are repeatable. Most tests load the menu, step a
// frame so its start-up work and daily gift are done, press operations by name, and then read
// saved values, visible objects or labels. Loading again over the same store stands for a later
// visit. The last test builds a scene by hand to reach its checking step directly.
class MenuSceneTest : public testing_support::GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    ProtectedPrefs::SetDeviceId("menu-scene-test-device");
    LocalDate::SetLocaleOverride("en_US");
    Clock::SetCurrent(&clock);
  }
  void TearDown() override {
    GameFixture::TearDown();
    ProtectedPrefs::ResetDeviceId();
    LocalDate::SetLocaleOverride(std::nullopt);
    Clock::SetCurrent(nullptr);
  }
  // No frame is run here, so callers step before relying on start-up work. After a second call,
  // use the scene it returns and not a reference from the earlier visit.
  Scene &LoadMenu() {
    scenes::RegisterScenes(scenes);
    scenes.LoadNow(scenes::kMenuSceneIndex);
    return *scenes.activeScene();
  }
  // Unlike a player's click, this advances no frame. Tests step afterwards where the effect only
  // appears in the next update.
  void Press(const char *operation) {
    ASSERT_TRUE(UiSystem::PressByName(*scenes.activeScene(), operation))
        << operation;
  }
  // An object that does not exist counts as hidden, so a false result alone does not show that the
  // name is right.
  static bool Shown(Scene &s, const char *name) {
    GameObject *o = s.FindByName(name);
    return o && o->activeInHierarchy();
  }
  // Looks through everything logged since the fixture began, so it also covers errors from
  // loading.
  void ExpectNoErrors() {
    for (const auto &line : log.lines()) {
      EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
  }

  // The date matters: it is the saved gift date checked below, and a second visit under the same
  // clock earns no second gift.
  ClockFixed clock{*ClockFixed::At(2026, 12, 22, 10, 30)};
};

TEST_F(MenuSceneTest, BuildsRegistersAndPassesItsChecks) {
  Scene &s = LoadMenu();
  EXPECT_EQ(s.name(), "menu");
  EXPECT_EQ(scenes.IndexOf("menu"), 0);
  EXPECT_EQ(scenes.IndexOf("main"), 1);
  EXPECT_TRUE(scenes::CheckMenuScene(s).empty());
  Step(3);
  ExpectNoErrors();
  EXPECT_TRUE(Shown(s, "MainPanel"));
  EXPECT_TRUE(Shown(s, "PlayButton"));
  for (const char *hidden :
       {"LoadingBar", "StoreWindow", "CharacterStore", "AchivementPanel",
        "QuitPanel", "RewardWindow", "ADPlane"}) {
    EXPECT_FALSE(Shown(s, hidden)) << hidden;
  }
  EXPECT_TRUE(Shown(s, "RewardVideoButton"));
  // The menu character plays its idle clips and carries character 1's skin.
  ShopMenu *shop = s.FindObjectOfType<ShopMenu>();
  ASSERT_NE(shop, nullptr);
  auto *body = s.FindByName("BodyBox");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->GetComponent<MeshRenderer>(), nullptr);
  // Skins count from zero while characters count from one, so character 1 wears skins[0] and
  // character 2 wears skins[1].
  EXPECT_EQ(body->GetComponent<MeshRenderer>()->material()->mainTexture(),
            shop->skins[0]);
}

TEST_F(MenuSceneTest, FreshDataAfterOneStartHoldsExactlyTheFirstLaunchState) {
  LoadMenu();
  Step();
  std::set<std::string> expected;
  // Each call both checks a value and adds its stored name to the expected set. The odd default of
  // -12345 tells a key that is absent from one saved as 0.
  auto expectInt = [&](const std::string &key, int value) {
    expected.insert(ProtectedPrefs::StoredName(key));
    EXPECT_TRUE(ProtectedPrefs::HasKey(key)) << key;
    EXPECT_EQ(ProtectedPrefs::GetInt(key, -12345), value) << key;
  };
  expectInt("Mute", 1);
  expectInt("Character1", 1);
  for (int n = 2; n <= 15; ++n)
    expectInt("Character" + std::to_string(n), 0);
  expectInt("Player", 1);
  expectInt("Pigs", 0);
  for (const CollectibleRow &row : CollectibleCatalogue::Rows()) {
    expectInt(std::string(row.missionCode), 0);
    // These two counters are handled outside the loop: "Pigs" is expected above, and "Swords" must
    // not be stored at all.
    if (row.tag != "Sword" && row.tag != "Pig")
      expectInt(std::string(row.counterKey), 0);
  }
  expectInt("Potatos", 1);
  expectInt("Coins", 300); // the first daily gift
  expectInt("DaysCount", 1);
  // This value is a string, so it cannot go through expectInt and its name is added by hand.
  expected.insert(ProtectedPrefs::StoredName("LastGiftDateTime"));
  EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"),
            "Tuesday, December 22, 2026");
  EXPECT_FALSE(ProtectedPrefs::HasKey("Swords"));

  std::set<std::string> stored;
  for (const auto &[name, value] : store.Records())
    stored.insert(name);
  // Comparing whole sets catches a key that should not have been written as well as one that is
  // missing.
  EXPECT_EQ(stored, expected);
}

TEST_F(MenuSceneTest, SoundButtonsSwapAndStoreTheSetting) {
  Scene &s = LoadMenu();
  Step();
  auto *manager = s.FindObjectOfType<AudiosManager>();
  ASSERT_NE(manager, nullptr);
  Press("Mute");
  // The saved value runs opposite to its name: 0 means muted and 1 means the sound is on.
  EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -1), 0);
  EXPECT_TRUE(manager->sourcebg->mute());
  EXPECT_FALSE(Shown(s, "SoundOnButton"));
  EXPECT_TRUE(Shown(s, "SoundOffButton"));
  Press("uMute");
  EXPECT_EQ(ProtectedPrefs::GetInt("Mute", -1), 1);
  EXPECT_FALSE(manager->sourcebg->mute());
  EXPECT_TRUE(Shown(s, "SoundOnButton"));

  // The next visit starts with the stored setting.
  Press("Mute");
  // The store outlives the scene, so this load has only the saved 0 to tell it that the sound is
  // off.
  Scene &again = LoadMenu();
  Step();
  EXPECT_TRUE(Shown(again, "SoundOffButton"));
  EXPECT_FALSE(Shown(again, "SoundOnButton"));
  EXPECT_TRUE(again.FindObjectOfType<AudiosManager>()->sourcebg->mute());
}

TEST_F(MenuSceneTest, MissionRewardsArePaidWhenTheMissionsWindowIsFirstOpened) {
  LoadMenu();
  Step();
  ProtectedPrefs::SetInt("Ducks", 150);
  Scene &s = LoadMenu(); // a second visit on the same day: no gift
  Step(5);
  // Five frames on the menu leave the balance and the mission flag alone, although the 150 ducks
  // already earn the reward. Only opening the window pays it.
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 300);
  EXPECT_EQ(ProtectedPrefs::GetInt("dk"), 0);
  Press("MissionsOn");
  Step();
  EXPECT_EQ(ProtectedPrefs::GetInt("dk"), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"),
            300 + CollectibleCatalogue::Find("Duck")->rewardCoins);
  // Mission rows each have a child called "Progress", so the label is looked up under its own row
  // and not across the scene.
  const UiText *duck = s.FindByName("MissionDuck")
                           ->transform()
                           .Find("Progress")
                           ->gameObject()
                           .GetComponent<UiText>();
  // A finished mission shows its reward in place of the count, while the untouched sword mission
  // below still shows its progress.
  EXPECT_EQ(duck->text,
            "10K gold");
  const UiText *sword = s.FindByName("MissionSword")
                            ->transform()
                            .Find("Progress")
                            ->gameObject()
                            .GetComponent<UiText>();
  EXPECT_EQ(sword->text, "0 / 100");
  // Opening the window a second time must not pay again, so the expected balance is the same as
  // after the first.
  Press("MissionsOff");
  Press("MissionsOn");
  Step();
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"),
            300 + CollectibleCatalogue::Find("Duck")->rewardCoins);
}

TEST_F(MenuSceneTest, CharacterShopAndUpgradesByButtonName) {
  Scene &s = LoadMenu();
  Step();
  // Set after the first frame so the gift does not add to it. The sum covers exactly two
  // purchases: 11000 - 10000 for character 2 leaves 1000, and the first magnet level takes that to
  // 0.
  ProtectedPrefs::SetInt("Coins", 11000);
  Press("isMenuOn");
  Step();
  EXPECT_TRUE(Shown(s, "CharacterStore"));
  EXPECT_FALSE(Shown(s, "MainPanel"));
  Press("rRow");
  Step();
  EXPECT_EQ(s.FindByName("Price")->GetComponent<UiText>()->text, "10 000");
  Press("BuyButton");
  Step();
  EXPECT_EQ(ProtectedPrefs::GetInt("Character2"), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1000);
  Press("SelectButton");
  Press("isMenuOff");
  Step();
  EXPECT_EQ(ProtectedPrefs::GetInt("Player"), 2);
  EXPECT_TRUE(Shown(s, "MainPanel"));
  ShopMenu *shop = s.FindObjectOfType<ShopMenu>();
  for (const char *box : {"BodyBox", "HeadBox"}) {
    EXPECT_EQ(s.FindByName(box)
                  ->GetComponent<MeshRenderer>()
                  ->material()
                  ->mainTexture(),
              shop->skins[1])
        << box;
  }

  Press("Shop");
  Step();
  EXPECT_EQ(s.FindByName("CoinsLabel")->GetComponent<UiText>()->text, "1000");
  Press("MagnetUp");
  Step();
  EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 1);
  EXPECT_EQ(s.FindByName("CoinsLabel")->GetComponent<UiText>()->text, "0");
  // The balance is 0 by now, so this upgrade is refused and the notice panel comes up at once,
  // without a frame in between.
  Press("ShousUp");
  EXPECT_TRUE(Shown(s, "ADPlane"));
  Press("ADPlaneOff");
  Press("StoreOff");
  EXPECT_TRUE(Shown(s, "MainPanel"));
}

TEST_F(MenuSceneTest, PlayLoadsTheRunSceneWhileTheMenuKeepsDrawing) {
  LocalDate::SetLocaleOverride("zh_CN");
  Scene &menu = LoadMenu();
  Step();
  Press("Play");
  EXPECT_FALSE(Shown(menu, "PlayButton"));
  EXPECT_TRUE(Shown(menu, "LoadingBar"));
  const UiText *text = menu.FindByName("LoadingText")->GetComponent<UiText>();
  std::set<std::string> seen;
  int frames = 0;
  // The label belongs to the menu scene, so the scene is checked again before each read. The limit
  // of 100 frames ends the loop if loading never finishes, and the assertion after it then fails.
  while (scenes.activeScene()->name() == "menu" && frames < 100) {
    // Read before stepping, so the text shown straight after the press, at 0%, is among those
    // collected.
    seen.insert(text->text);
    Step();
    ++frames;
  }
  ASSERT_EQ(scenes.activeScene()->name(), "main");
  // More than two frames shows that the loading was spread out and did not happen in one go.
  EXPECT_GT(frames, 2);
  EXPECT_TRUE(seen.count("加载中 0%"));
  EXPECT_GE(seen.size(), 2u); // the bar moved in between (two build steps load each frame)
  EXPECT_EQ(log.Count("Loading complete"), 1);
  Step(3);
  ExpectNoErrors();
}

// Every label of the menu, shown or not, in the order of the canvas tree.
std::vector<std::string> MenuTexts(Scene &s) {
  std::vector<std::string> out;
  // A lambda cannot call itself by name, so it receives itself as an argument. A parent's label
  // comes before those of its children, and inactive objects are visited too.
  auto walk = [&out](auto &self, GameObject &o) -> void {
    if (const UiText *t = o.GetComponent<UiText>()) out.push_back(t->text);
    for (Transform *child : o.transform().children())
      self(self, child->gameObject());
  };
  walk(walk, *s.FindByName("Canvas"));
  return out;
}

TEST_F(MenuSceneTest, OnAnEnglishDeviceTheMenuShowsNoChinese) {
  // The fixture's locale is en_US; a first launch on the 22nd pays the daily gift.
  Scene &menu = LoadMenu();
  // At 60 frames a second, 200 frames are about 3.3 seconds, just past the delay.
  Step(200); // the gift panel shows after 3 s
  EXPECT_TRUE(Shown(menu, "GiftProgress"));
  EXPECT_EQ(menu.FindByName("GiftText")->GetComponent<UiText>()->text,
            "Day 1: your reward + 300 coins");
  std::vector<std::string> texts = MenuTexts(menu);
  Press("Play");
  Step();
  EXPECT_EQ(menu.FindByName("LoadingText")->GetComponent<UiText>()->text,
            "Loading 0%");
  // The labels are gathered again because pressing Play changes the loading text. Both sets are
  // checked.
  for (const std::string &t : MenuTexts(menu)) texts.push_back(t);
  // Guards the loop below, which would pass without checking anything if the walk found no labels.
  EXPECT_GT(texts.size(), 40u);
  for (const std::string &t : texts)
    EXPECT_FALSE(testing_support::HasCjk(t)) << t;
}

TEST_F(MenuSceneTest, BrokenSceneDataIsRefusedNamingTheObject) {
  Scene scene("menu", 0);
  auto steps = scenes::MenuSceneSteps();
  // Every step but the last is run, because the last one is the check itself. Writing i + 1 < size
  // also avoids the unsigned wrap that size - 1 would give for an empty list.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    steps[i](scene);
  // The scene has no problems before it is damaged, so whatever is reported later comes from the
  // three changes below.
  ASSERT_TRUE(scenes::CheckMenuScene(scene).empty());
  Menu *menu = scene.FindObjectOfType<Menu>();
  // Three different kinds of damage on three objects: a missing reference, an emptied sound list,
  // and a skin list cut from 15 to 14.
  menu->lineBar = nullptr;
  scene.FindObjectOfType<AudiosManager>()->musicClips.clear();
  scene.FindObjectOfType<ShopMenu>()->skins.pop_back();
  try {
    steps.back()(scene);
    FAIL() << "the check let the broken scene through";
  } catch (const SceneError &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"Menu\": Menu.lineBar is not set"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\"Sound\": no sound named \"Push\""),
              std::string::npos)
        << message;
    EXPECT_NE(
        message.find("\"ShopMenu\": ShopMenu.skins holds 14 textures, not 15"),
        std::string::npos)
        << message;
    // One exception carries all the problems together. Exactly three means the check did not stop
    // at the first and reported nothing extra.
    EXPECT_EQ(e.problems().size(), 3u) << message;
  }
}

} // namespace
