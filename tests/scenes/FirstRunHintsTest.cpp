// The first-run hints over the real run scene, on a track whose blocks the test chooses: which
// hint shows, when, for how long, what is saved, and what the next run shows.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "persistence/ProtectedPrefs.h"
#include "scenes/FirstRunHints.h"
#include "scenes/RunSceneFixture.h"
#include "scenes/TrackTemplates.h"
#include "runner/Controller.h"
#include "state/ControllerState.h"
#include "world/ObRandom.h"

using Hint = scenes::FirstRunHints::Hint;
using run_scene::Swipe;

namespace {

const engine::Prefab& Template(const std::vector<engine::Prefab>& all, const std::string& layout) {
    for (const engine::Prefab& p : all) {
        if (p.name() == "Obstacle_" + layout) return p;
    }
    ADD_FAILURE() << "no layout " << layout;
    return all.front();
}

class FirstRunHintsTest : public run_scene::RunSceneFixture {
protected:
    /// One hint as it showed: which, the runner's z, the obstacle's end and the frame when it came
    /// up, and how long it stayed.
    struct Shown {
        Hint hint;
        float z;
        float passZ;
        std::int64_t frame;
        int goneAfter = -1; ///< frames it stayed up
    };

    /// Loads the run with a track of two plain floors, two blocks of the first of `layouts`,
    /// then the others in turn, then plain floor (each chosen just before the track lays it).
    void Load(std::vector<std::string> layouts) {
        LoadMain([&](engine::Scene& s) {
            auto& gen = *s.FindObjectOfType<Generation>();
            all_ = gen.obstraclePrefs;
            floor_ = gen.floorPref;
            plan_ = std::move(layouts);
            next_ = 0;
            gen.obstraclePrefs = {NextTemplate()};
            // The scripted player's swipes are timed for the first speed-up at 2.5.
            s.FindObjectOfType<Controller>()->speedAddDistance = 2.5f;
        });
        hints_ = scene().FindObjectOfType<scenes::FirstRunHints>();
        ASSERT_NE(hints_, nullptr);
        shown_.clear();
        swipes_.clear();
        busyUntil_ = 0;
    }

    engine::Prefab NextTemplate() {
        if (next_ < plan_.size()) return Template(all_, plan_[next_++]);
        return floor_;
    }

    /// The hazard nearest ahead of the runner in `lane`, from the blocks' layouts.
    std::optional<scenes::HazardPiece> HazardAhead(int lane, float& start) const {
        std::optional<scenes::HazardPiece> best;
        for (engine::ObjectId id : track().obstracles) {
            engine::GameObject* block = scene().Get(id);
            if (!block) continue;
            for (const scenes::ObstacleLayout& l : scenes::ObstacleLayouts()) {
                if (block->name() != "Obstacle_" + l.name) continue;
                for (const scenes::HazardPiece& h : l.hazards) {
                    const float s = block->transform().position().z + h.z;
                    if (h.lane != lane || s + h.length <= position().z) continue;
                    if (!best || s < start) {
                        best = h;
                        start = s;
                    }
                }
            }
        }
        return best;
    }

    /// One frame of a player who gets past every obstacle (into the next lane left past walls
    /// and lava, over barriers, under boards), unless `passive`. Watches the hints.
    void PlayFrame(bool passive) {
        const engine::ObjectId newest =
            track().obstracles.empty() ? engine::ObjectId{} : track().obstracles.back();
        const std::optional<Hint> before = hints_->showing();
        if (!passive && engine::Time::frameCount() >= busyUntil_) {
            const int lane = static_cast<int>(std::lround(runner().lane() / scenes::track::kLaneSpacing));
            float start = 0.0f;
            if (auto h = HazardAhead(lane, start)) {
                const float d = start - position().z;
                Swipe s = Swipe::None;
                if ((h->kind == scenes::Hazard::Wall || h->kind == scenes::Hazard::Lava) && d < 5.0f)
                    s = lane > -1 ? Swipe::Left : Swipe::Right;
                if (h->kind == scenes::Hazard::Jump && d < 1.6f) s = Swipe::Up;
                if (h->kind == scenes::Hazard::Duck && d < 1.2f) s = Swipe::Down;
                if (s != Swipe::None) {
                    SwipeNext(s);
                    busyUntil_ = engine::Time::frameCount() + run_scene::kSwipeFrames + 1;
                    swipes_.push_back({s, before});
                }
            }
        }
        // Heading for the coins while their hint is up, when nothing is in the way.
        if (!passive && hints_->showing() == Hint::Coins && engine::Time::frameCount() >= busyUntil_) {
            const int lane = static_cast<int>(std::lround(runner().lane() / scenes::track::kLaneSpacing));
            float start = 0.0f;
            const auto h = HazardAhead(lane, start);
            const int coins = CoinLane();
            if (coins != lane && (!h || start - position().z > 5.0f)) {
                SwipeNext(coins < lane ? Swipe::Left : Swipe::Right);
                busyUntil_ = engine::Time::frameCount() + run_scene::kSwipeFrames + 1;
            }
        }
        // Only the blocks of the layout `coinBlock_` show coins.
        for (engine::ObjectId id : track().obstracles) {
            engine::GameObject* block = scene().Get(id);
            auto* contents = block ? block->GetComponent<ObRandom>() : nullptr;
            if (!contents || block->name() == "Obstacle_" + coinBlock_) continue;
            for (engine::ObjectId line : contents->coinLine)
                if (engine::GameObject* l = scene().Get(line)) l->SetActive(false);
        }
        Step();
        // The first frame lays two blocks from the first template; each later one is chosen here.
        if (!track().obstracles.empty() && track().obstracles.back() != newest) {
            track().obstraclePrefs = {NextTemplate()};
        }
        const std::optional<Hint> now = hints_->showing();
        const std::int64_t frame = engine::Time::frameCount();
        if (!shown_.empty() && shown_.back().goneAfter < 0 && now != shown_.back().hint)
            shown_.back().goneAfter = static_cast<int>(frame - shown_.back().frame);
        if (now && now != before) shown_.push_back({*now, position().z, hints_->passZ(), frame});
    }

    /// The lane of the coin line ahead (0 when none).
    int CoinLane() const {
        for (engine::ObjectId id : track().obstracles) {
            engine::GameObject* block = scene().Get(id);
            auto* contents = block ? block->GetComponent<ObRandom>() : nullptr;
            if (!contents || block->transform().position().z + scenes::track::kObstacleLength < position().z)
                continue;
            for (engine::ObjectId line : contents->coinLine) {
                engine::GameObject* l = scene().Get(line);
                if (l && l->activeInHierarchy() && l->transform().childCount() > 0)
                    return static_cast<int>(
                        std::lround(l->transform().GetChild(0)->position().x / scenes::track::kLaneSpacing));
            }
        }
        return 0;
    }

    void Play(int frames, bool passive = false) {
        // The death flag of the run before stays up until this run's first frame.
        for (int i = 0; i < frames; ++i) {
            PlayFrame(passive);
            if (ControllerState::iDie) break;
        }
    }

    struct Made {
        Swipe swipe;
        std::optional<Hint> hintUp;
    };

    std::vector<engine::Prefab> all_;
    engine::Prefab floor_;
    std::vector<std::string> plan_;
    std::string coinBlock_ = "Barriers";
    std::size_t next_ = 0;
    scenes::FirstRunHints* hints_ = nullptr;
    std::vector<Shown> shown_;
    std::vector<Made> swipes_;
    std::int64_t busyUntil_ = 0;
};

// Walls in the middle and right lanes with a barrier in the left one, then boards in the left
// and middle lanes, then barriers and boards with the first coins: the lane hint, the jump hint,
// the roll hint and the coins' hint come in that order, each while its obstacle is ahead, each
// goes with its gesture (a coin for the last); the next run shows none of them.
TEST_F(FirstRunHintsTest, FreshStoreShowsEachHintOnceInOrderBeforeItsObstacle) {
    Load({"WallsLeftOpen", "LowAndHigh", "Barriers"});
    EXPECT_EQ(hints_->done(), 0);
    Play(60 * 30);
    ASSERT_FALSE(ControllerState::iDie) << "the scripted player died at z " << position().z;

    ASSERT_EQ(shown_.size(), 4u);
    const Hint order[] = {Hint::Lane, Hint::Jump, Hint::Roll, Hint::Coins};
    for (std::size_t i = 0; i < 4; ++i) {
        const Shown& s = shown_[i];
        EXPECT_EQ(s.hint, order[i]) << i;
        // Up while the obstacle is still ahead, and well before it (the jump's barrier and the
        // roll's board are 0.4 long; a wall 4).
        EXPECT_GT(s.passZ - s.z, 2.0f) << i;
        EXPECT_GE(s.goneAfter, 1) << i;
    }
    // The hazards' hints stay up until the gesture, which the player makes close to the
    // obstacle: the jump's and the roll's stay up for a good part of a second.
    EXPECT_GT(shown_[1].goneAfter, 30);
    EXPECT_GT(shown_[2].goneAfter, 30);
    // Each went at its gesture, made while it was up.
    const std::pair<Swipe, Hint> made[] = {
        {Swipe::Left, Hint::Lane}, {Swipe::Up, Hint::Jump}, {Swipe::Down, Hint::Roll}};
    for (const auto& [swipe, hint] : made) {
        bool seen = false;
        for (const Made& m : swipes_)
            seen = seen || (m.swipe == swipe && m.hintUp == hint);
        EXPECT_TRUE(seen) << "no " << static_cast<int>(hint) << " gesture while its hint was up";
    }
    // The three gestures are saved at once, bit by bit, in the current store.
    const std::int32_t gestures = scenes::FirstRunHints::Bit(Hint::Lane) |
                                  scenes::FirstRunHints::Bit(Hint::Jump) |
                                  scenes::FirstRunHints::Bit(Hint::Roll);
    EXPECT_EQ(ProtectedPrefs::GetInt("HintsDone", -1) & gestures, gestures);
    // The coins' hint went at the first coin taken, which completes the set.
    EXPECT_GT(GameControllState::coin, 0);
    EXPECT_EQ(ProtectedPrefs::GetInt("HintsDone", -1), scenes::FirstRunHints::kAllDone);

    // The next run reads them from the store: nothing shows before the same obstacles.
    Load({"WallsLeftOpen", "LowAndHigh", "Barriers"});
    Play(60 * 30);
    EXPECT_FALSE(ControllerState::iDie);
    EXPECT_EQ(hints_->done(), scenes::FirstRunHints::kAllDone);
    EXPECT_TRUE(shown_.empty()) << "a done hint showed again: " << static_cast<int>(shown_.front().hint);
}

// A hint the player lets pass (here by running into the wall) is not done: the next run shows
// it again before its obstacle, and its bit is never saved.
TEST_F(FirstRunHintsTest, AHintLetPassShowsAgainNextRun) {
    for (int run = 0; run < 2; ++run) {
        Load({"WallsLeftOpen"});
        Play(60 * 12, /*passive=*/true);
        ASSERT_TRUE(ControllerState::iDie) << "run " << run << ": the runner did not meet the wall";
        ASSERT_EQ(shown_.size(), 1u) << "run " << run;
        EXPECT_EQ(shown_[0].hint, Hint::Lane);
        EXPECT_GT(shown_[0].passZ - shown_[0].z, 2.0f);
        // Dead: the hint is down, not done.
        EXPECT_FALSE(hints_->showing().has_value());
        EXPECT_EQ(ProtectedPrefs::GetInt("HintsDone", 0) & scenes::FirstRunHints::Bit(Hint::Lane), 0);
    }
}

} // namespace
