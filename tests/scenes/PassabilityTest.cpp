// Every obstacle template of the run scene can be passed: for each template, at each speed a
// run reaches and from each lane, a search over swipe timings finds swipes that carry the real
// runner alive through the real block. The search only swipes; it never calls the runner.
//
// How: the real scene is built with the template as the only obstacle template, so Generation
// lays it as the third and fourth obstacle blocks. A candidate is a list of decisions (none, up,
// down, left, right) taken where the runner crosses a grid of z positions one unit apart over
// the third block; after its last decision a run goes on without input, noting the runner's
// state at each further grid point, until it dies or passes. There is no snapshot of a scene,
// so every candidate is run again from a fresh load. The search branches at the points of a
// failed run from the last one back, and a runner state found hopeless at a grid point is not
// searched again.

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "scenes/RunSceneFixture.h"
#include "scenes/TrackTemplates.h"
#include "world/ObRandom.h"

using namespace engine;
using run_scene::Swipe;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kBlock = scenes::track::kObstacleLength;
constexpr float kBlockStart = 2.0f * kBlock; // Generation's first obstacle block
constexpr float kBlockEnd = 3.0f * kBlock;
// The runner is put this far before the block (on the real floor block) to spare the run-up
// from the start; long enough to settle into a side lane even at the top speed.
constexpr float kRunUp = 12.0f;
constexpr float kFirstDecision = kBlockStart - 2.0f;
constexpr float kDecisionStep = 1.0f;
constexpr int kDecisions = static_cast<int>((kBlockEnd - 0.5f - kFirstDecision) / kDecisionStep) + 1;
// Alive this far past the block's end: the next block's hazards start 3 units in.
constexpr float kPassZ = kBlockEnd + 1.0f;
// Work cap of one search (fresh scene runs); reaching it fails the case.
constexpr int kMaxRuns = 3000;

// Speed-ups of +0.4 come at Distance 2.5, 5, 10, 20, ... (the mark doubles), so after 15 of them
// (Distance 40960, hours of play) the speed is 8.9. The search covers the start speed and every
// third speed-up up to there. Sanitizer builds run some thirty times slower, so they search the
// two ends of that range only; the optimised build searches all six.
#if defined(__SANITIZE_ADDRESS__)
#define BLOCKRUN_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCKRUN_SLOW_BUILD 1
#endif
#endif
#ifdef BLOCKRUN_SLOW_BUILD
const std::vector<float> kSpeeds = {2.9f, 8.9f};
#else
const std::vector<float> kSpeeds = {2.9f, 4.1f, 5.3f, 6.5f, 7.7f, 8.9f};
#endif
const std::vector<int> kLanes = {-1, 0, 1};

// What is known of a runner at a grid point; two prefixes with the same key go on alike.
using StateKey = std::tuple<int, int, long, long, long, bool, long, bool, bool>;

struct RunResult {
    enum Outcome { Dead, Passed } outcome = Dead;
    float z = 0.0f;
    /// The runner's state at each grid point reached after the last decision, in order.
    std::vector<StateKey> keys;
};

class PassabilitySearch {
public:
    /// `block` picks the obstacle template from the scene's track.
    using BlockChoice = std::function<Prefab(const Generation&)>;

    PassabilitySearch(SceneManager& scenes, BlockChoice block, float speed, int lane)
        : scenes_(scenes), block_(std::move(block)), speed_(speed), lane_(lane) {}

    /// Runs the real scene with `decisions` taken at the first grid points and no input after
    /// them, until the runner dies or passes the block.
    RunResult Run(const std::vector<Swipe>& decisions) {
        ++runs_;
        ResetProcessState(1234);
        SettingsStore::Current().DeleteAll(); // the fixture's store: a first launch each run
        ScriptedInput input;
        FrameLoop loop(scenes_);
        loop.SetInputSource(&input);

        scenes_.LoadNow(scenes::kMainSceneIndex);
        Scene& s = *scenes_.activeScene();
        auto* gen = s.FindObjectOfType<Generation>();
        Prefab block = block_(*gen);
        templateName_ = block.name();
        gen->obstraclePrefs = {block};
        GameObject& player = *s.FindWithTag("Player");
        auto& runner = *player.GetComponent<Controller>();
        runner.speedAddDistance = 1e9f; // the speed is held below
        loop.Step(kDt);                 // first frame: the track is laid, the runner reset

        // A shown power-up (flight, plane, boots) would carry the runner past for free.
        for (ObjectId id : gen->obstracles) {
            if (auto* ob = s.Get(id)->GetComponent<ObRandom>()) {
                for (ObjectId p : ob->powerUp)
                    s.Get(p)->SetActive(false);
            }
        }
        glm::vec3 start = player.transform().position();
        player.transform().SetPosition({start.x, start.y, kBlockStart - kRunUp});
        if (lane_ != 0)
            run_scene::AddSwipe(input, Time::frameCount() + 1, lane_ < 0 ? Swipe::Left : Swipe::Right);
        std::int64_t freeFrame = Time::frameCount() + 1 + run_scene::kSwipeFrames;

        RunResult r;
        std::size_t next = 0;
        const int maxFrames =
            static_cast<int>((kPassZ - kBlockStart + kRunUp) / (2.0f * speed_) * 60.0f) + 60;
        for (int f = 0; f < maxFrames; ++f) {
            Controller::speed = speed_;
            // The chaser stays close: any side touch or lava kills, so no pass may lean on a bump.
            Controller::zombieFollow = true;
            loop.Step(kDt);
            r.z = player.transform().position().z;
            if (Controller::iDie) return r;
            if (r.z > kPassZ) {
                r.outcome = RunResult::Passed;
                return r;
            }
            while (next < static_cast<std::size_t>(kDecisions) &&
                   r.z >= kFirstDecision + static_cast<float>(next) * kDecisionStep) {
                if (next >= decisions.size()) {
                    r.keys.push_back(Key(runner, player, static_cast<int>(next)));
                    ++next;
                    continue;
                }
                const Swipe d = decisions[next++];
                if (d == Swipe::None) continue;
                const std::int64_t at = std::max(Time::frameCount() + 1, freeFrame);
                run_scene::AddSwipe(input, at, d);
                freeFrame = at + run_scene::kSwipeFrames;
            }
        }
        ADD_FAILURE() << "the runner stalled at z " << r.z;
        return r;
    }

    /// Depth-first over the decisions; true (with `decisions` holding them) when some sequence
    /// passes the block.
    bool Search(std::vector<Swipe>& decisions) {
        const std::size_t base = decisions.size();
        RunResult r = Run(decisions);
        if (r.outcome == RunResult::Passed) return true;
        // Everything after a hopeless state is hopeless too: branch only before the first one.
        std::size_t reached = r.keys.size();
        for (std::size_t k = 0; k < reached; ++k) {
            if (hopeless_.count(r.keys[k])) reached = k;
        }
        // Branch where the run went on without input, nearest to its death first.
        for (std::size_t k = reached; k-- > 0;) {
            const int lane = std::get<1>(r.keys[k]);
            for (Swipe d : {Swipe::Up, Swipe::Down, Swipe::Left, Swipe::Right}) {
                if ((d == Swipe::Left && lane < 0) || (d == Swipe::Right && lane > 0))
                    continue; // a bump only
                if (runs_ >= kMaxRuns) return false;
                decisions.resize(base + k, Swipe::None);
                decisions.push_back(d);
                if (Search(decisions)) return true;
            }
            // No input here died, and so did every swipe here and every branch after it.
            hopeless_.insert(r.keys[k]);
        }
        decisions.resize(base);
        return false;
    }

    int runs() const { return runs_; }
    const std::string& templateName() const { return templateName_; }

private:
    static long Q(float v, float scale) { return std::lround(v * scale); }

    static StateKey Key(const Controller& runner, const GameObject& player, int point) {
        const glm::vec3 p = player.transform().position();
        return {point,
                static_cast<int>(runner.lane()),
                Q(p.x, 50.0f),
                Q(p.y, 50.0f),
                Q(runner.velocity().y, 10.0f),
                Controller::iRoll,
                Q(Controller::rollTime, 100.0f),
                Controller::iJump,
                runner.motion()->isGrounded()};
    }

    SceneManager& scenes_;
    BlockChoice block_;
    float speed_;
    int lane_;
    int runs_ = 0;
    std::string templateName_;
    std::set<StateKey> hopeless_;
};

const char* Name(Swipe d) {
    switch (d) {
    case Swipe::None:
        return "-";
    case Swipe::Up:
        return "up";
    case Swipe::Down:
        return "down";
    case Swipe::Left:
        return "left";
    case Swipe::Right:
        return "right";
    }
    return "?";
}

PassabilitySearch::BlockChoice Template(std::size_t index) {
    return [index](const Generation& gen) { return gen.obstraclePrefs.at(index); };
}

class PassabilityTest : public run_scene::RunSceneFixture,
                        public ::testing::WithParamInterface<std::size_t> {};

// The search can fail: a floor block walled off across all three lanes near its start (so the
// tree stays small) is searched to the end and found impassable.
TEST_F(PassabilityTest, AWalledOffBlockIsFoundImpassable) {
    scenes::RegisterScenes(scenes);
    auto walledOff = [](const Generation& gen) {
        const Prefab floor = gen.floorPref;
        return Prefab("WalledOff", [floor](Scene& s) -> GameObject& {
            GameObject& root = floor.Build(s);
            GameObject& wall = s.CreateObject("Wall", &root.transform());
            wall.SetTag("Obstracles");
            wall.transform().SetLocalPosition({0.0f, 1.5f, 1.0f});
            wall.AddComponent<BoxCollider>(BoxColliderDef{glm::vec3(0.0f), {6.0f, 3.0f, 1.0f}, false});
            return root;
        });
    };
    PassabilitySearch search(scenes, walledOff, 2.9f, 0);
    std::vector<Swipe> found;
    EXPECT_FALSE(search.Search(found));
    EXPECT_LT(search.runs(), kMaxRuns) << "the search was cut short instead of exhausted";
    EXPECT_GT(search.runs(), 20);
}

TEST_P(PassabilityTest, SomeSwipesPassTheBlockAtEverySpeedFromEveryLane) {
    scenes::RegisterScenes(scenes);
    int totalRuns = 0;
    for (float speed : kSpeeds) {
        {
            // Without input the middle lane dies in this block: the runs meet its hazards.
            PassabilitySearch idle(scenes, Template(GetParam()), speed, 0);
            EXPECT_EQ(idle.Run({}).outcome, RunResult::Dead)
                << idle.templateName() << " at speed " << speed << ": the middle lane has no hazard";
        }
        for (int lane : kLanes) {
            PassabilitySearch search(scenes, Template(GetParam()), speed, lane);
            std::vector<Swipe> found;
            const bool passed = search.Search(found);
            totalRuns += search.runs();
            std::ostringstream seq;
            for (Swipe d : found)
                seq << Name(d) << ' ';
            EXPECT_TRUE(passed) << "no swipes pass template " << search.templateName() << " at speed "
                                << speed << " from lane " << lane << " (" << search.runs() << " runs"
                                << (search.runs() >= kMaxRuns ? ", search cap reached" : "") << ")";
            if (passed) {
                // The search rests on runs being repeatable: the found swipes pass again when played back.
                EXPECT_EQ(search.Run(found).outcome, RunResult::Passed)
                    << search.templateName() << ": " << seq.str();
            }
        }
    }
    RecordProperty("runs", totalRuns);
}

INSTANTIATE_TEST_SUITE_P(ObstacleTemplates, PassabilityTest,
                         ::testing::Range<std::size_t>(0, scenes::ObstacleLayouts().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return scenes::ObstacleLayouts()[param.param].name;
                         });

} // namespace
