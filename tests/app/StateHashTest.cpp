#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/ResidentMemory.h"
#include "app/StateHash.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "scenes/FirstRunHints.h"
#include "scenes/Scenes.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;

class StateHashTest : public testing_support::TempDirTest {
protected:
    StateHashTest() : TempDirTest("hash-test") {}

    app::Options Run(std::int64_t frames, std::uint64_t seed, const std::string& name) const {
        app::Options o;
        o.headless = true;
        o.frames = frames;
        o.seed = seed;
        o.autoplay = true;
        o.dataDir = dir_ / name;
        o.reportFile = dir_ / (name + ".json");
        return o;
    }
    /// Runs the program's headless mode and reads back the report it wrote.
    static nlohmann::json Play(const app::Options& o) {
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, scenes::RegisterScenes, out, err), 0) << err.str();
        std::ifstream in(*o.reportFile);
        return nlohmann::json::parse(in);
    }

    engine::LogCapture log_;
};

TEST_F(StateHashTest, SameSeedAndInputGiveTheSameHashesAndReport) {
    const nlohmann::json a = Play(Run(1800, 3, "a"));
    const nlohmann::json b = Play(Run(1800, 3, "b"));
    EXPECT_EQ(a, b);
    const auto& hashes = a["state_hashes"];
    ASSERT_EQ(hashes.size(), 1800u / app::kStateHashFrames);
    std::set<std::string> distinct;
    for (const auto& h : hashes) {
        EXPECT_EQ(h.get<std::string>().size(), 16u);
        distinct.insert(h.get<std::string>());
    }
    // The world moves on, so every sample differs from the others.
    EXPECT_EQ(distinct.size(), hashes.size());
    // Memory figures are only sampled when asked for, or equal runs would report differently.
    EXPECT_FALSE(a.contains("rss_kb"));
    EXPECT_FALSE(a.contains("peak_rss_kb"));

    const nlohmann::json other = Play(Run(1800, 4, "c"));
    ASSERT_EQ(other["state_hashes"].size(), hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) EXPECT_NE(other["state_hashes"][i], hashes[i]) << i;
}

TEST_F(StateHashTest, TheHashSeesOneBitOfAnObjectsPosition) {
    app::HeadlessRun run(Run(0, 1, "bits"), scenes::RegisterScenes);
    ASSERT_TRUE(run.Open().ok());
    for (int i = 0; i < 30; ++i) run.StepFrame();
    engine::Scene& scene = *run.scene();
    const std::uint64_t before = app::StateHash::OfRun(scene);
    EXPECT_EQ(app::StateHash::OfRun(scene), before);

    // The last object that takes part in the game, moved by the smallest step a float has.
    engine::GameObject* last = nullptr;
    for (engine::Behaviour* b : scene.behaviours())
        if (b && b->gameObject().activeInHierarchy()) last = &b->gameObject();
    ASSERT_NE(last, nullptr);
    const glm::vec3 p = last->transform().position();
    last->transform().SetPosition({p.x, p.y, std::nextafter(p.z, INFINITY)});
    EXPECT_NE(app::StateHash::OfRun(scene), before);
    last->transform().SetPosition(p);
    EXPECT_EQ(app::StateHash::OfRun(scene), before);
}

// The first-run hints only draw: the bot's run on fresh saved data, where they show, hashes the
// same as the same run with the hints' overlay taken out of the scene on the first frame.
TEST_F(StateHashTest, TheFirstRunHintsLeaveTheRunsHashesAlone) {
    const auto play = [](const app::Options& o, bool keepHints, int& framesWithHint) {
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, scenes::RegisterScenes, out, err,
                                   [&](std::int64_t, engine::Scene& scene) {
                                       auto* hints = scene.FindObjectOfType<scenes::FirstRunHints>();
                                       if (hints && !keepHints) scene.Destroy(hints->gameObject());
                                       framesWithHint += hints && hints->showing() ? 1 : 0;
                                   }),
                  0)
            << err.str();
        std::ifstream in(*o.reportFile);
        return nlohmann::json::parse(in);
    };
    int shown = 0, none = 0;
    const nlohmann::json with = play(Run(1800, 1, "with"), true, shown);
    const nlohmann::json without = play(Run(1800, 1, "without"), false, none);
    EXPECT_GT(shown, 30) << "no hint showed in the bot's first run";
    ASSERT_EQ(with["state_hashes"].size(), 1800u / app::kStateHashFrames);
    EXPECT_EQ(with["state_hashes"], without["state_hashes"]);
    EXPECT_EQ(with["distance"], without["distance"]);
}

TEST_F(StateHashTest, ASoakRestartsAfterEachGameOverAndKeepsCounting) {
    // Without the bot the runner dies at the first obstacle of every run.
    app::Options plain = Run(900, 1, "once");
    plain.autoplay = false;
    const nlohmann::json once = Play(plain);
    ASSERT_TRUE(once["game_over"].get<bool>());
    const int coinsOfOneRun = once["coins_run"].get<int>();
    ASSERT_GT(coinsOfOneRun, 0);

    app::Options soak = Run(3 * 3600 + 30, 1, "soak");
    soak.autoplay = false;
    soak.soak = true;
    const nlohmann::json r = Play(soak);
    const int restarts = r["restarts"].get<int>();
    EXPECT_GE(restarts, 3);
    // Every restart follows a death; the run in progress may have died too.
    EXPECT_GE(r["deaths"].get<int>(), restarts);
    EXPECT_LE(r["deaths"].get<int>(), restarts + 1);
    // Each finished run banked its coins once, and the counter on each reloaded character kept
    // counting: every coin picked up is either banked or in the run still going.
    const int banked = r["coins_saved"].get<int>();
    EXPECT_GT(banked, coinsOfOneRun);
    const int going = r["game_over"].get<bool>() ? 0 : r["coins_run"].get<int>();
    EXPECT_EQ(r["pickups"]["Coin"].get<int>(), banked + going);

    // Resident memory once a minute, and the peak at the end.
    ASSERT_EQ(r["rss_kb"].size(), 3u);
    for (const auto& kb : r["rss_kb"]) {
        EXPECT_GT(kb.get<std::int64_t>(), 1024);
        EXPECT_LE(kb.get<std::int64_t>(), r["peak_rss_kb"].get<std::int64_t>());
    }
    const auto self = app::ResidentMemory::ReadSelf();
    ASSERT_TRUE(self.has_value());
    EXPECT_GE(self->peakKb, self->rssKb);
}

} // namespace
