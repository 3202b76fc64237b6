// The frame loop's order, time keeping, timed sequences and delayed calls.

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

/// Records every entry the engine calls, with its name.
class Probe : public Behaviour {
public:
    std::string id;
    explicit Probe(std::string name) : id(std::move(name)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class FrameLoopTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
    }
};

TEST_F(FrameLoopTest, EntriesRunInTheDocumentedOrder) {
    Scene& scene = LoadScene([](Scene& s) {
        s.CreateObject("a").AddComponent<Probe>("a");
        s.CreateObject("b").AddComponent<Probe>("b");
    });
    // Creation entries of the whole scene run at load, in build order, before any first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake"}));
    g_calls.clear();

    loop.SetRenderer([](Scene&) { g_calls.push_back("render"); });
    // 0.02 s: exactly one physics step; behaviours not yet started get no physics entry.
    Step(1, 0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "render"}));
    g_calls.clear();
    Step(1, 0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate", "render"}));
    g_calls.clear();
    scene.Destroy(*scene.FindByName("a"));
    Step(1, 0.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "render",
                                                 "a.OnDestroy"}));
}

TEST_F(FrameLoopTest, PhysicsStepsFollowGameTime) {
    LoadScene([](Scene& s) { s.CreateObject("a").AddComponent<Probe>("a"); });
    Step(1, 0.0f); // start
    struct Case {
        float dt;
        float timeScale;
        int steps; // physics steps expected in the frame
    };
    // 60 fps gives a step on 5 frames of 6; a long frame is capped at 1/3 s (16 steps);
    // time scale 0 runs no step at all.
    const Case cases[] = {{1.0f / 50.0f, 1.0f, 1}, {0.04f, 1.0f, 2}, {1.0f, 1.0f, 16}, {0.1f, 0.0f, 0},
                          {0.04f, 0.5f, 1}};
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        Step(1, c.dt);
        EXPECT_EQ(loop.lastPhysicsSteps(), c.steps) << "dt " << c.dt << " scale " << c.timeScale;
    }
    Time::SetTimeScale(1.0f);
    int total = 0;
    for (int i = 0; i < 60; ++i) {
        Step(1, 1.0f / 60.0f);
        total += loop.lastPhysicsSteps();
    }
    EXPECT_EQ(total, 50); // one second of game time holds 50 steps
}

TEST_F(FrameLoopTest, TimeIsCappedScaledAndSmoothed) {
    LoadScene([](Scene&) {});
    Step(1, 1.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    Time::SetTimeScale(0.5f);
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(0.0f);
    double before = Time::time();
    Step(10, 0.1f);
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 200; ++i) Step(1, 0.02f);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.02f, 1e-5f);
}

// --- Timed sequences

class Sequencer : public Behaviour {
public:
    std::vector<std::string> log;
    Task Steps() {
        log.push_back("begin");
        co_await WaitSeconds{1.0f};
        log.push_back("after 1s");
        co_await NextFrame{};
        log.push_back("next frame");
    }
    Task Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
};

TEST_F(FrameLoopTest, SequenceRunsItsFirstStepAtOnceAndWaitsInGameTime) {
    Scene& scene = LoadScene([](Scene& s) { s.CreateObject("seq").AddComponent<Sequencer>(); });
    auto* seq = scene.FindByName("seq")->GetComponent<Sequencer>();
    Step(1, 0.02f);
    seq->StartCoroutine(seq->Steps());
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin"}));

    // 49 frames of 0.02 s are not yet a second; the 50th is.
    Step(49, 0.02f);
    EXPECT_EQ(seq->log.size(), 1u);
    Step(1, 0.02f);
    EXPECT_EQ(seq->log.back(), "after 1s");
    Step(1, 0.02f);
    EXPECT_EQ(seq->log.back(), "next frame");
    EXPECT_FALSE(seq->hasPendingSequences());
}

TEST_F(FrameLoopTest, SequenceStandsStillWhileTimeScaleIsZero) {
    Scene& scene = LoadScene([](Scene& s) { s.CreateObject("seq").AddComponent<Sequencer>(); });
    auto* seq = scene.FindByName("seq")->GetComponent<Sequencer>();
    Step(1);
    seq->StartCoroutine(seq->Steps());
    Time::SetTimeScale(0.0f);
    Step(600, 1.0f / 60.0f); // ten real seconds, no game time
    EXPECT_EQ(seq->log.size(), 1u);
    Time::SetTimeScale(1.0f);
    Step(1, 1.0f / 3.0f);
    Step(2, 1.0f / 3.0f);
    EXPECT_EQ(seq->log.back(), "after 1s");
}

TEST_F(FrameLoopTest, SequencesStopOnRequestAndEndWithTheirObject) {
    Scene& scene = LoadScene([](Scene& s) { s.CreateObject("seq").AddComponent<Sequencer>(); });
    GameObject* obj = scene.FindByName("seq");
    auto* seq = obj->GetComponent<Sequencer>();
    Step(1);
    seq->StartCoroutine(seq->Forever());
    Step(3);
    EXPECT_EQ(seq->log.size(), 4u);
    seq->StopAllCoroutines();
    Step(3);
    EXPECT_EQ(seq->log.size(), 4u);

    seq->StartCoroutine(seq->Forever());
    obj->SetActive(false); // deactivating the object ends its sequences
    obj->SetActive(true);
    std::size_t n = seq->log.size();
    Step(3);
    EXPECT_EQ(seq->log.size(), n);

    seq->StartCoroutine(seq->Forever());
    ObjectId id = obj->id();
    scene.Destroy(*obj);
    Step(1); // destroyed at the end of this frame: the coroutine frame goes with it (ASan checks)
    Step(2);
    EXPECT_EQ(scene.Get(id), nullptr);
}

TEST_F(FrameLoopTest, DelayedCallsRunAfterTheirGameSeconds) {
    Scene& scene = LoadScene([](Scene& s) { s.CreateObject("seq").AddComponent<Sequencer>(); });
    auto* seq = scene.FindByName("seq")->GetComponent<Sequencer>();
    Step(1);
    int calls = 0;
    seq->Invoke(1.2f, [&] { ++calls; });
    seq->Invoke(0.0f, [&] { calls += 10; }); // a zero delay waits for the next frame
    EXPECT_EQ(calls, 0);
    Step(1, 0.1f);
    EXPECT_EQ(calls, 10);
    Time::SetTimeScale(0.0f);
    Step(100, 0.1f);
    EXPECT_EQ(calls, 10);
    Time::SetTimeScale(1.0f);
    Step(10, 0.1f); // 1.1 s so far
    EXPECT_EQ(calls, 10);
    Step(1, 0.1f);
    EXPECT_EQ(calls, 11);
    seq->StopAllCoroutines(); // delayed calls are not sequences: nothing pending anyway
    EXPECT_FALSE(seq->hasPendingSequences());
}

} // namespace
