#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct Levels {
    int peak = 0;
    double rms = 0.0;
    int maxStep = 0; // largest jump between neighbouring samples
};

Levels Measure(const engine::AudioClip& clip) {
    Levels l;
    double sum = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const int s = clip.samples[i];
        l.peak = std::max(l.peak, std::abs(s));
        sum += static_cast<double>(s) * s;
        if (i > 0) l.maxStep = std::max(l.maxStep, std::abs(s - clip.samples[i - 1]));
    }
    l.rms = clip.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
    return l;
}

// Every effect the scenes ask for is there, audible, inside full scale, of effect length, and
// starts and ends at rest so it does not click.
TEST(SoundsTest, EveryNamedEffectIsAudibleCleanAndShort) {
    const std::vector<std::string> names = {"Swipe", "Hit",  "Jump", "Zomb", "Coin",
                                            "Power", "Life", "Item", "Push", "Cop"};
    ASSERT_EQ(content::SoundNames().size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto clip = content::MakeSound(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GE(clip->length(), 0.05f);
        EXPECT_LE(clip->length(), 1.5f);
        const Levels l = Measure(*clip);
        EXPECT_GT(l.rms, 1500.0) << "too quiet";
        EXPECT_LT(l.peak, 32000) << "at or near clipping";
        EXPECT_GT(l.peak, 10000);
        EXPECT_LT(std::abs(clip->samples.front()), 500);
        EXPECT_LT(std::abs(clip->samples.back()), 500);
    }
}

TEST(SoundsTest, EffectsAreDeterministicAndDistinct) {
    const auto& names = content::SoundNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto a = content::MakeSound(names[i]);
        auto b = content::MakeSound(names[i]);
        EXPECT_EQ(a->samples, b->samples) << names[i];
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(a->samples, content::MakeSound(names[j])->samples) << names[i] << " vs " << names[j];
    }
}

TEST(SoundsTest, UnknownNamesGiveNoClip) {
    for (const char* name : {"", "swipe", "Coin ", "Music", "Ambient1"})
        EXPECT_EQ(content::MakeSound(name), nullptr) << name;
}

// A music track is one period of a loop: the step from its last sample back to its first is no
// larger than the steps inside the track, so the loop point cannot be heard.
TEST(SoundsTest, MusicLoopsWithoutASeam) {
    for (auto scene : {content::MusicScene::Menu, content::MusicScene::Run}) {
        auto clip = content::MakeMusic(scene);
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GE(clip->length(), 4.0f);
        EXPECT_LE(clip->length(), 20.0f);
        const Levels l = Measure(*clip);
        EXPECT_GT(l.rms, 2000.0);
        EXPECT_LT(l.peak, 32000);
        const int seam = std::abs(clip->samples.back() - clip->samples.front());
        EXPECT_LE(seam, l.maxStep);
        EXPECT_LT(seam, 4000);
        EXPECT_EQ(clip->samples, content::MakeMusic(scene)->samples);
    }
    EXPECT_EQ(content::MakeMusic(content::MusicScene::Menu)->name, "MenuMusic");
    EXPECT_EQ(content::MakeMusic(content::MusicScene::Run)->name, "RunMusic");
    EXPECT_NE(content::MakeMusic(content::MusicScene::Menu)->samples,
              content::MakeMusic(content::MusicScene::Run)->samples);
}

} // namespace
