// The SDL_mixer backend on SDL's dummy driver: what it mixes is read back through SDL_mixer's
// post-mix hook, so play, loop, stop, volume and mute are checked on the mixed output itself.

#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "content/Sounds.h"
#include "flow/AudiosManager.h"
#include "persistence/ProtectedPrefs.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

std::atomic<int> g_peak{0};
std::atomic<int> g_callbacks{0};

void PostMix(void*, Uint8* stream, int len) {
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    int peak = g_peak.load();
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    g_peak.store(peak);
    g_callbacks.fetch_add(1);
}

/// Loudest mixed sample over the next few mixer callbacks (at least `callbacks` of them).
int PeakOfNextMix(int callbacks = 4) {
    // Let the buffers already mixed under the old settings go by first.
    for (int round = 0; round < 2; ++round) {
        g_peak = 0;
        const int until = g_callbacks.load() + callbacks;
        for (int waited = 0; g_callbacks.load() < until && waited < 3000; waited += 5)
            SDL_Delay(5);
    }
    return g_peak.load();
}

/// Waits up to `ms` for `done`.
template <class F> bool WaitFor(F done, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (done()) return true;
        SDL_Delay(5);
    }
    return done();
}

std::shared_ptr<AudioClip> Tone(const char* name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    const int n = static_cast<int>(seconds * c->sampleRate);
    for (int i = 0; i < n; ++i)
        c->samples.push_back(static_cast<std::int16_t>((i / 25) % 2 ? 12000 : -12000));
    return c;
}

class MixerAudioTest : public testing_support::GameFixture {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        mixer = new sdl::MixerAudio();
        std::string error;
        ASSERT_TRUE(mixer->Open(&error)) << error;
        Mix_SetPostMix(PostMix, nullptr);
    }
    static void TearDownTestSuite() {
        Mix_SetPostMix(nullptr, nullptr);
        delete mixer;
        mixer = nullptr;
    }
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_NE(mixer, nullptr);
        AudioBackend::SetCurrent(mixer);
        Mix_HaltChannel(-1);
    }
    void TearDown() override {
        GameFixture::TearDown();
        Mix_HaltChannel(-1);
    }
    static inline sdl::MixerAudio* mixer = nullptr;
};

TEST_F(MixerAudioTest, OpensOnTheDummyDriverAndMixesInRealTime) {
    EXPECT_EQ(mixer->driver(), "dummy");
    EXPECT_EQ(PeakOfNextMix(), 0);
    auto push = content::MakeSound("Push");
    const VoiceId v = mixer->Play(push, 1.0f, false);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(mixer->IsPlaying(v));
    // A one-shot of 0.09 s ends on its own.
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(v); }));
}

TEST_F(MixerAudioTest, LoopPlaysOnUntilStoppedAndVolumeScalesTheOutput) {
    auto tone = Tone("tone", 0.05);
    const VoiceId v = mixer->Play(tone, 1.0f, true);
    ASSERT_NE(v, 0u);
    SDL_Delay(200); // four times the clip's length
    EXPECT_TRUE(mixer->IsPlaying(v));
    const int loud = PeakOfNextMix();
    EXPECT_GT(loud, 10000);

    mixer->SetVolume(v, 0.25f);
    EXPECT_NEAR(mixer->VolumeOf(v), 0.25f, 0.01f);
    const int quiet = PeakOfNextMix();
    EXPECT_GT(quiet, loud / 6);
    EXPECT_LT(quiet, loud / 3);

    mixer->SetVolume(v, 0.0f);
    EXPECT_EQ(PeakOfNextMix(), 0);
    EXPECT_TRUE(mixer->IsPlaying(v)); // silenced, still running

    mixer->Stop(v);
    EXPECT_FALSE(mixer->IsPlaying(v));
    mixer->SetVolume(v, 1.0f); // a stopped voice stays stopped
    EXPECT_EQ(PeakOfNextMix(), 0);
}

TEST_F(MixerAudioTest, ChannelsGrowWhenAllAreBusyAndVoicesStayApart) {
    auto tone = Tone("tone", 0.05);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i)
        voices.push_back(mixer->Play(tone, 0.01f, true));
    EXPECT_GE(mixer->channels(), 40);
    for (VoiceId v : voices) {
        ASSERT_NE(v, 0u);
        EXPECT_TRUE(mixer->IsPlaying(v));
    }
    mixer->Stop(voices[7]);
    EXPECT_FALSE(mixer->IsPlaying(voices[7]));
    EXPECT_TRUE(mixer->IsPlaying(voices[8]));
    // A new voice may take the freed channel; the stopped voice does not come back with it.
    const VoiceId again = mixer->Play(tone, 0.01f, true);
    EXPECT_TRUE(mixer->IsPlaying(again));
    EXPECT_FALSE(mixer->IsPlaying(voices[7]));
    EXPECT_EQ(mixer->cachedClips(), 1u);
}

TEST_F(MixerAudioTest, AClipDroppedWhilePlayingSoundsToItsEndAndIsThenFreed) {
    const std::size_t before = mixer->cachedClips();
    auto temp = Tone("temp", 0.3);
    const VoiceId v = mixer->Play(temp, 1.0f, false);
    temp.reset();
    EXPECT_TRUE(mixer->IsPlaying(v));
    EXPECT_GT(PeakOfNextMix(1), 10000);
    ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(v); }));
    mixer->Play(Tone("other", 0.05), 0.0f, false); // a new clip sweeps out the dead ones
    EXPECT_LE(mixer->cachedClips(), before + 1);
}

TEST_F(MixerAudioTest, EmptyOrMissingClipsPlayNothing) {
    EXPECT_EQ(mixer->Play(nullptr, 1.0f, false), 0u);
    EXPECT_EQ(mixer->Play(std::make_shared<AudioClip>(), 1.0f, false), 0u);
    EXPECT_FALSE(mixer->IsPlaying(0));
    mixer->Stop(12345); // unknown voices are ignored
}

TEST_F(MixerAudioTest, AudioSourceMuteSilencesItsLoopAndOneShots) {
    AudioSource* src = nullptr;
    LoadScene([&](Scene& s) {
        src = &s.CreateObject("music").AddComponent<AudioSource>();
        src->clip = content::MakeMusic(content::MusicScene::Menu);
        src->loop = true;
        src->playOnAwake = true;
    });
    Step(1);
    ASSERT_TRUE(src->isPlaying());
    EXPECT_GT(PeakOfNextMix(), 3000);
    src->SetMute(true);
    src->PlayOneShot(content::MakeSound("Coin"));
    EXPECT_EQ(PeakOfNextMix(), 0);
    EXPECT_TRUE(src->isPlaying());
    src->SetMute(false);
    EXPECT_GT(PeakOfNextMix(), 3000);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

// The sound manager over the real backend: "Hit" plays at the camera with no error in the log,
// a muted background source lets nothing through, and death silences the run scene.
class MixerSoundManagerTest : public MixerAudioTest {
protected:
    AudiosManager& Build() {
        LoadScene([this](Scene& s) {
            GameObject& cam = s.CreateObject("Main Camera");
            s.SetMainCamera(&cam);
            AudioSource& bg = s.CreateObject("music").AddComponent<AudioSource>();
            bg.clip = content::MakeMusic(content::MusicScene::Run);
            bg.loop = true;
            bg.volume = 0.0f; // only the effects are heard in these checks
            bg.playOnAwake = true;
            AudiosManager& m = s.CreateObject("AudiosManager").AddComponent<AudiosManager>();
            m.sourcebg = &bg;
            m.rate1 = &s.CreateObject("r1").AddComponent<AudioSource>();
            m.rate2 = &s.CreateObject("r2").AddComponent<AudioSource>();
            m.rate3 = &s.CreateObject("r3").AddComponent<AudioSource>();
            for (std::string_view name : content::SoundNames())
                m.musicClips.push_back({content::MakeSound(name), std::string(name), 0.75f});
            manager = &m;
        });
        return *manager;
    }
    AudiosManager* manager = nullptr;
};

TEST_F(MixerSoundManagerTest, HitPlaysThroughTheMixerWithoutErrors) {
    Build();
    Step(1);
    EXPECT_EQ(PeakOfNextMix(), 0);
    AudiosManager::Play("Hit");
    EXPECT_GT(PeakOfNextMix(1), 5000);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(MixerSoundManagerTest, SoundOffAndDeathLetNoEffectThrough) {
    ProtectedPrefs::SetInt("Mute", 0);
    AudiosManager& m = Build();
    Step(1);
    EXPECT_TRUE(m.sourcebg->mute());
    AudiosManager::Play("Hit");
    AudiosManager::Play("Cop");
    EXPECT_EQ(PeakOfNextMix(), 0);

    scenes.UnloadAll();
    ProtectedPrefs::SetInt("Mute", 1);
    AudiosManager& alive = Build();
    Step(1);
    ControllerState::iDie = true;
    Step(1);
    EXPECT_TRUE(alive.sourcebg->mute());
    AudiosManager::Play("Coin");
    EXPECT_EQ(PeakOfNextMix(), 0);
    ControllerState::iDie = false;
    GameControllState::SaveMe = true;
    Step(1);
    EXPECT_FALSE(alive.sourcebg->mute());
    AudiosManager::Play("Coin");
    EXPECT_GT(PeakOfNextMix(1), 3000);
}

// With a driver that does not exist, the backend says so and falls back to the dummy driver.
TEST(MixerAudioFallbackTest, FallsBackToTheDummyDriverAndSaysSo) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    {
        sdl::MixerAudio audio;
        ASSERT_TRUE(audio.Open());
        EXPECT_EQ(audio.driver(), "dummy");
        EXPECT_NE(audio.Play(content::MakeSound("Jump"), 1.0f, false), 0u);
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    int said = 0;
    for (const auto& line : log.lines())
        said += line.text.find("using the dummy driver") != std::string::npos;
    EXPECT_EQ(said, 1);
}

} // namespace
