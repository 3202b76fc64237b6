// The sound manager: the saved "Mute" rules on the first frame, lookup by name, the "Cop" special
// case, silence while the character is dead and sound again with the revive shield.

#include <memory>

#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/MemorySettingsStore.h"
#include "runner/Controller.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> Clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0); // 0.1 s
    return c;
}

class AudiosManagerTest : public testing_support::GameFixture {
protected:

    /// A scene with a camera, the background source, three further sources and a manager whose
    /// list is `names` (volumes 0.5, 0.6, ...).
    AudiosManager& Build(bool isMainMenu, std::vector<const char*> names) {
        Scene& scene = LoadScene([=, this](Scene& s) {
            GameObject& cam = s.CreateObject("Main Camera");
            cam.transform().SetPosition({0, 3, -5});
            s.SetMainCamera(&cam);
            GameObject& music = s.CreateObject("music");
            AudioSource& bg = music.AddComponent<AudioSource>();
            bg.clip = Clip("music");
            bg.loop = true;
            bg.playOnAwake = true;
            GameObject& o = s.CreateObject("AudiosManager");
            AudiosManager& m = o.AddComponent<AudiosManager>();
            m.isMainMenu = isMainMenu;
            m.sourcebg = &bg;
            m.rate1 = &s.CreateObject("r1").AddComponent<AudioSource>();
            m.rate2 = &s.CreateObject("r2").AddComponent<AudioSource>();
            m.rate3 = &s.CreateObject("r3").AddComponent<AudioSource>();
            float v = 0.5f;
            for (const char* n : names) {
                m.musicClips.push_back({Clip(n), n, v});
                v += 0.1f;
            }
            manager = &m;
        });
        (void)scene;
        return *manager;
    }

    AudiosManager* manager = nullptr;
};

TEST_F(AudiosManagerTest, FreshInstallStoresSoundOnAndPlaysByName) {
    AudiosManager& m = Build(false, {"Swipe", "Hit", "Jump", "Hit"});
    Step(1);
    EXPECT_EQ(AudiosManager::instance, &m);
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute"), 1);
    EXPECT_EQ(m.svalue, 1);
    EXPECT_FALSE(m.sourcebg->mute());

    EXPECT_EQ(m.FindSound("Hit"), 1);     // the first of two entries with the name
    EXPECT_EQ(m.FindSound("hit"), 4);     // names compare exactly: not found is the length
    audio.Clear();
    AudiosManager::Play("Hit");
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].clip, "Hit");
    EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.6f); // the first entry's own volume
    // Played through a temporary emitter at the camera, which goes once the clip has ended.
    GameObject* emitter = scenes.activeScene()->FindByName("One shot audio");
    ASSERT_NE(emitter, nullptr);
    EXPECT_FLOAT_EQ(emitter->transform().position().z, -5.0f);
    Step(10, 0.02f);
    EXPECT_EQ(scenes.activeScene()->FindByName("One shot audio"), nullptr);
}

TEST_F(AudiosManagerTest, UnknownNamePlaysNothingAndIsReportedOnce) {
    Build(false, {"Swipe"});
    Step(1);
    audio.Clear();
    AudiosManager::Play("Zomb");
    AudiosManager::Play("Zomb");
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(AudiosManagerTest, CopPlaysTheFifthClipWithTheVolumeOfTheEntryNamedCop) {
    AudiosManager& m = Build(false, {"a", "Cop", "c", "d", "e"});
    Step(1);
    audio.Clear();
    m.PlayingSound("Cop");
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].clip, "e");
    EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.6f); // "Cop" is the second entry
    EXPECT_EQ(scenes.activeScene()->FindByName("One shot audio"), nullptr); // layered on the music source
}

TEST_F(AudiosManagerTest, CopWithoutFiveEntriesOrWithoutACopEntryPlaysNothing) {
    AudiosManager& m = Build(false, {"Cop", "b"});
    Step(1);
    audio.Clear();
    m.PlayingSound("Cop");
    m.musicClips = {{Clip("a"), "a"}, {Clip("b"), "b"}, {Clip("c"), "c"}, {Clip("d"), "d"}, {Clip("e"), "e"}};
    m.PlayingSound("Cop"); // five entries but none named "Cop": must not read past the list
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(AudiosManagerTest, SoundOffMutesTheRunSceneEveryFrameButTheMenuOnlyAtStart) {
    ProtectedPrefs::SetInt("Mute", 0);
    AudiosManager& run = Build(false, {"Hit"});
    Step(1);
    EXPECT_TRUE(run.sourcebg->mute());
    EXPECT_FALSE(run.rate1->enabled());
    audio.Clear();
    AudiosManager::Play("Hit");
    EXPECT_TRUE(audio.plays().empty());
    run.sourcebg->SetMute(false);
    Step(1);
    EXPECT_TRUE(run.sourcebg->mute()); // muted again by the per-frame rule

    AudiosManager& menu = Build(true, {"Push"});
    Step(1);
    EXPECT_TRUE(menu.sourcebg->mute());
    EXPECT_TRUE(menu.rate1->enabled()); // the menu's manager leaves the further sources alone
    menu.sourcebg->SetMute(false);      // the menu's sound button
    Step(1);
    EXPECT_FALSE(menu.sourcebg->mute());
}

TEST_F(AudiosManagerTest, DeathSilencesAndTheReviveShieldBringsSoundBack) {
    ProtectedPrefs::SetInt("Mute", 1);
    AudiosManager& m = Build(false, {"Hit"});
    Step(1);
    EXPECT_TRUE(m.rate2->enabled());
    Controller::iDie = true;
    Step(1);
    EXPECT_TRUE(m.sourcebg->mute());
    audio.Clear();
    AudiosManager::Play("Hit");
    EXPECT_TRUE(audio.plays().empty());
    Controller::iDie = false;
    Step(1);
    EXPECT_TRUE(m.sourcebg->mute()); // alive again, but no shield yet: unchanged
    GameControll::SaveMe = true;
    Step(1);
    EXPECT_FALSE(m.sourcebg->mute());
}

TEST_F(AudiosManagerTest, AnUnloadedManagerIsNoLongerReachable) {
    Build(false, {"Hit"});
    Step(1);
    ASSERT_NE(AudiosManager::instance, nullptr);
    scenes.UnloadAll();
    EXPECT_EQ(AudiosManager::instance, nullptr);
    AudiosManager::Play("Hit"); // dropped, no crash
}

} // namespace
