// Animation clips and the animation component: play by name, wrap modes, normalized time, stop,
// freezing while disabled, rig sampling through the frame loop, missing and destroyed targets.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Behaviour.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives the animation component in two ways: Sample with a chosen time step for exact arithmetic,
// and Step where the place of sampling in the frame matters. AddClip registers a clip and returns
// its state, Play selects it, and each sample advances the state's time, maps it through the wrap
// mode and writes local transforms on the nodes named by the tracks. Most tests use a ramp clip
// whose x equals the local time, so one coordinate reveals which moment was sampled. The rig must
// be built first, since that sets the node pointers and anim.
constexpr float kEps = 1e-4f;

// A clip that moves the animated object's own x from 0 to `length` over its length, so the
// sampled x tells the local time the clip was sampled at.
std::shared_ptr<AnimationClip> Ramp(const std::string& name, float length, WrapMode wrap) {
    // The empty target name means the object that carries the component. The slope is 1, so a clip
    // of length 2 sampled at 1.5 puts x at 1.5.
    auto clip = std::make_shared<AnimationClip>(name, length, wrap);
    clip->AddPositionKeys("", {{0.0f, glm::vec3(0.0f)}, {length, glm::vec3(length, 0.0f, 0.0f)}});
    return clip;
}

class AnimationTest : public testing_support::EngineFixture {
protected:
    // A blocky rig: Root > Body > LegL, and Root > Head.
    void BuildRig() {
        // Loading again replaces the scene and reassigns all five pointers, so a test may call
        // this repeatedly for a fresh rig.
        LoadScene([this](Scene& s) {
            root = &s.CreateObject("Root");
            body = &s.CreateObject("Body", &root->transform());
            legL = &s.CreateObject("LegL", &body->transform());
            head = &s.CreateObject("Head", &root->transform());
            anim = &root->AddComponent<Animation>();
        });
    }
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* legL = nullptr;
    GameObject* head = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, PlayingAPlayingClipKeepsItsTimeAndPlayingAnotherStopsAndRewindsTheRest) {
    BuildRig();
    anim->AddClip(Ramp("Run", 1.0f, WrapMode::Loop));
    anim->AddClip(Ramp("Jump", 1.0f, WrapMode::Once));

    ASSERT_TRUE(anim->Play("Run"));
    anim->Sample(0.25f);
    ASSERT_TRUE(anim->Play("Run")); // no restart
    // 0.25 + 0.25 = 0.5; a restart at the second Play would leave 0.25.
    anim->Sample(0.25f);
    EXPECT_NEAR(anim->GetState("Run")->time, 0.5f, kEps);
    EXPECT_TRUE(anim->IsPlaying("Run"));

    ASSERT_TRUE(anim->Play("Jump"));
    EXPECT_FALSE(anim->IsPlaying("Run"));
    EXPECT_EQ(anim->GetState("Run")->time, 0.0f);
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    EXPECT_EQ(anim->GetState("Jump")->time, 0.0f);

    // Back to a clip that was stopped by another: it starts from its beginning.
    anim->Sample(0.25f);
    ASSERT_TRUE(anim->Play("Run"));
    // Starting another clip rewound this one, so there is no earlier position to resume from.
    EXPECT_EQ(anim->GetState("Run")->time, 0.0f);
    EXPECT_FALSE(anim->IsPlaying("Jump"));
}

TEST_F(AnimationTest, UnknownClipLogsAndLeavesThePlayingClipAlone) {
    BuildRig();
    anim->AddClip(Ramp("Run", 1.0f, WrapMode::Loop));
    anim->Play("Run");
    EXPECT_EQ(anim->GetState("Fly"), nullptr);
    EXPECT_FALSE(anim->Play("Fly"));
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_FALSE(anim->IsPlaying("Fly"));
    // One error for three uses of the unknown name: Play reports it, while GetState and IsPlaying
    // answer quietly.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// Each row plays one clip of length 2 at a speed, in steps of 0.5 s, and checks the state and
// the sampled pose (x = local time) after the steps.
struct WrapCase {
    const char* why;
    WrapMode wrap;
    float speed;
    int steps;
    bool playing;
    // Time over length, not wrapped for looping clips: 3 steps of 0.5 s at speed 2 give 3 s, and 3
    // / 2 = 1.5.
    float normalized;
    // Here the wrap does apply. At 3 s in a clip of length 2, a loop samples 3 - 2 = 1, ping-pong
    // runs back to 4 - 3 = 1, and clamp-forever holds 2.
    float x;
};

TEST_F(AnimationTest, WrapModesAndSpeedDriveTimeAndPose) {
    const WrapCase cases[] = {
        {"loop at double speed grows past 1 and wraps the pose", WrapMode::Loop, 2.0f, 3, true, 1.5f, 1.0f},
        {"loop at half speed", WrapMode::Loop, 0.5f, 3, true, 0.375f, 0.75f},
        {"once still inside the clip", WrapMode::Once, 1.0f, 3, true, 0.75f, 1.5f},
        {"once on the frame it reaches the end: still playing, exactly 1", WrapMode::Once, 1.0f, 4, true, 1.0f, 2.0f},
        {"once overshooting the end lands exactly on it", WrapMode::Once, 3.0f, 2, true, 1.0f, 2.0f},
        {"once one frame after the end: stopped, holds the end", WrapMode::Once, 1.0f, 5, false, 1.0f, 2.0f},
        {"clamp-forever keeps playing past 1 and holds the end pose", WrapMode::ClampForever, 1.0f, 6, true, 1.5f, 2.0f},
        {"ping-pong comes back", WrapMode::PingPong, 1.0f, 6, true, 1.5f, 1.0f},
        {"speed 0 stands still", WrapMode::Loop, 0.0f, 4, true, 0.0f, 0.0f},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A new rig for each row, so neither the pose nor the clip state of the previous row
        // carries over.
        BuildRig();
        anim->AddClip(Ramp("Clip", 2.0f, c.wrap)).speed = c.speed;
        ASSERT_TRUE(anim->Play("Clip"));
        for (int i = 0; i < c.steps; ++i) anim->Sample(0.5f);
        const AnimationState* s = anim->GetState("Clip");
        EXPECT_EQ(anim->IsPlaying("Clip"), c.playing);
        EXPECT_EQ(anim->isPlaying(), c.playing);
        EXPECT_NEAR(s->normalizedTime(), c.normalized, kEps);
        EXPECT_NEAR(root->transform().localPosition().x, c.x, kEps);
    }
}

TEST_F(AnimationTest, FinishedOnceClipPlaysAgainFromTheStart) {
    BuildRig();
    anim->AddClip(Ramp("Jump", 1.0f, WrapMode::Once));
    anim->Play("Jump");
    anim->Sample(0.6f);
    // 1.2 is cut to the length 1. The clip counts as playing for this frame, so that the end pose
    // is seen once before it stops.
    anim->Sample(0.6f); // reaches the end
    EXPECT_TRUE(anim->Play("Jump")); // still playing on this frame: no restart
    EXPECT_NEAR(anim->GetState("Jump")->normalizedTime(), 1.0f, kEps);
    anim->Sample(0.6f); // stops
    ASSERT_FALSE(anim->IsPlaying("Jump"));
    // Now that the clip has stopped, the same call rewinds it; two lines of state decide between
    // keeping the time and restarting.
    anim->Play("Jump");
    EXPECT_TRUE(anim->IsPlaying("Jump"));
    EXPECT_EQ(anim->GetState("Jump")->time, 0.0f);
}

TEST_F(AnimationTest, BackwardsOnceClipRunsFromItsEndToItsStart) {
    BuildRig();
    anim->AddClip(Ramp("Rewind", 2.0f, WrapMode::Once)).speed = -1.0f;
    // With a negative speed Play begins at the clip's end: 2 - 0.5 = 1.5 after the first sample.
    anim->Play("Rewind");
    anim->Sample(0.5f);
    EXPECT_NEAR(root->transform().localPosition().x, 1.5f, kEps);
    // 1.5 - 2 would be -0.5 and is cut to 0. The start is this clip's end, so the same extra
    // playing frame applies as when running forwards.
    anim->Sample(2.0f);
    EXPECT_TRUE(anim->IsPlaying("Rewind"));
    EXPECT_EQ(anim->GetState("Rewind")->normalizedTime(), 0.0f);
    anim->Sample(0.5f);
    EXPECT_FALSE(anim->IsPlaying("Rewind"));
    EXPECT_NEAR(root->transform().localPosition().x, 0.0f, kEps);
}

TEST_F(AnimationTest, StopRewindsAndKeepsThePose) {
    BuildRig();
    anim->AddClip(Ramp("Run", 2.0f, WrapMode::Loop));
    anim->AddClip(Ramp("Idle", 2.0f, WrapMode::Loop));
    anim->Play("Run");
    anim->Sample(0.5f);

    anim->Stop("Idle"); // not playing: nothing changes
    EXPECT_TRUE(anim->IsPlaying("Run"));
    anim->Stop("Run");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->GetState("Run")->time, 0.0f);
    anim->Sample(0.5f);
    // Stopping resets the time but not the transform, and sampling with nothing playing writes
    // nothing, so x stays at 0.5.
    EXPECT_NEAR(root->transform().localPosition().x, 0.5f, kEps);

    anim->Play("Run");
    anim->Sample(0.25f);
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying("Run"));
    EXPECT_EQ(anim->GetState("Run")->time, 0.0f);
    // 0.25 shows that the clip restarted from 0 after the first Stop and that stopping everything
    // also leaves the pose.
    EXPECT_NEAR(root->transform().localPosition().x, 0.25f, kEps);
}

TEST_F(AnimationTest, DefaultClipIsTheFirstAddedUnlessSet) {
    BuildRig();
    EXPECT_EQ(anim->defaultClip(), nullptr);
    // With no clip added there is no default to play, and the call reports that by returning
    // false.
    EXPECT_FALSE(anim->Play());
    anim->AddClip(Ramp("Mamont", 1.0f, WrapMode::Once));
    anim->AddClip(Ramp("Walk", 1.0f, WrapMode::Loop));
    ASSERT_NE(anim->defaultClip(), nullptr);
    EXPECT_EQ(anim->defaultClip()->name(), "Mamont");
    EXPECT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Mamont"));

    // A failed change keeps the previous default instead of clearing it.
    EXPECT_FALSE(anim->SetDefaultClip("Nothing"));
    EXPECT_EQ(anim->defaultClip()->name(), "Mamont");
    EXPECT_TRUE(anim->SetDefaultClip("Walk"));
    // Setting the default does not switch playback; this call does, and it stops the clip that was
    // running.
    anim->Play();
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    EXPECT_FALSE(anim->IsPlaying("Mamont"));
}

TEST_F(AnimationTest, FrameLoopSamplesOncePerFrameAndADisabledComponentFreezes) {
    BuildRig();
    anim->AddClip(Ramp("Run", 4.0f, WrapMode::Loop));
    anim->Play("Run");
    Step(2, 0.25f);
    EXPECT_NEAR(anim->GetState("Run")->time, 0.5f, kEps);
    EXPECT_NEAR(root->transform().localPosition().x, 0.5f, kEps);

    anim->SetEnabled(false);
    root->transform().SetLocalPosition(glm::vec3(-9.0f, 0.0f, 0.0f)); // nothing may overwrite this
    Step(3, 0.25f);
    EXPECT_NEAR(anim->GetState("Run")->time, 0.5f, kEps);
    EXPECT_NEAR(root->transform().localPosition().x, -9.0f, kEps);
    anim->Sample(0.25f); // a direct call freezes too
    EXPECT_NEAR(anim->GetState("Run")->time, 0.5f, kEps);

    anim->SetEnabled(true);
    Step(1, 0.25f);
    // The time goes on from 0.5 by one step; the three frames spent disabled are not made up.
    EXPECT_NEAR(anim->GetState("Run")->time, 0.75f, kEps);
    EXPECT_NEAR(root->transform().localPosition().x, 0.75f, kEps);

    // An inactive object is not sampled either.
    root->SetActive(false);
    Step(1, 0.25f);
    EXPECT_NEAR(anim->GetState("Run")->time, 0.75f, kEps);
}

// Reads the clip time in the per-frame and late entries.
class TimeProbe : public Behaviour {
public:
    Animation* anim = nullptr;
    // -1 is a value the clip's time never takes here, so an entry that was not called would show
    // up.
    float seenInUpdate = -1.0f;
    float seenInLate = -1.0f;
    // GetState returns null for an unknown name, so "Run" has to be added before the probe's first
    // frame.
    void Update() override { seenInUpdate = anim->GetState("Run")->time; }
    void LateUpdate() override { seenInLate = anim->GetState("Run")->time; }
};

TEST_F(AnimationTest, SamplingComesAfterThePerFrameEntriesAndBeforeTheLateOnes) {
    BuildRig();
    anim->AddClip(Ramp("Run", 4.0f, WrapMode::Loop));
    anim->Play("Run");
    TimeProbe& probe = root->AddComponent<TimeProbe>();
    probe.anim = anim;
    Step(2, 0.25f);
    // In the second frame Update still sees the first frame's 0.25, while LateUpdate sees 0.5.
    // Code that adjusts an animated pose therefore has to run late, or the sample overwrites it.
    EXPECT_NEAR(probe.seenInUpdate, 0.25f, kEps);
    EXPECT_NEAR(probe.seenInLate, 0.5f, kEps);
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipOnTheFirstSample) {
    BuildRig();
    anim->playAutomatically = true;
    anim->AddClip(Ramp("Sway", 1.0f, WrapMode::Loop));
    // The clip is started and advanced in the same frame, so the time is already 0.25 and not 0.
    Step(1, 0.25f);
    EXPECT_TRUE(anim->IsPlaying("Sway"));
    EXPECT_NEAR(anim->GetState("Sway")->time, 0.25f, kEps);
    // The automatic start is used up by the first sample; otherwise the next frame would start the
    // clip again.
    anim->Stop(); // and it does not come back by itself
    Step(1, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, RigTracksWriteTheLocalTransformsOfNamedDescendants) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Walk", 1.0f, WrapMode::Loop);
    // The later key is given first, and the halfway value of 20 checked below comes out only if
    // the keys are put in time order.
    clip->AddEulerKeys("LegL", {{1.0f, glm::vec3(40.0f, 0.0f, 0.0f)}, {0.0f, glm::vec3(0.0f)}}); // any order
    clip->AddRotationKeys("Head", {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
                                   {1.0f, glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f))}});
    // Position and scale of one node are separate tracks, so both can drive Body without
    // overwriting each other.
    clip->AddPositionKeys("Body", {{0.0f, glm::vec3(0.0f, 1.0f, 0.0f)}, {1.0f, glm::vec3(0.0f, 2.0f, 0.0f)}});
    clip->AddScaleKeys("Body", {{0.0f, glm::vec3(1.0f)}, {1.0f, glm::vec3(3.0f)}});
    anim->AddClip(clip);
    anim->Play("Walk");
    anim->Sample(0.5f);

    EXPECT_NEAR(legL->transform().localEulerAngles().x, 20.0f, 1e-3f);
    glm::quat expectedHead = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of the components.
    EXPECT_NEAR(glm::abs(glm::dot(head->transform().localRotation(), expectedHead)), 1.0f, 1e-5f);
    EXPECT_NEAR(body->transform().localPosition().y, 1.5f, kEps);
    EXPECT_NEAR(body->transform().localScale().x, 2.0f, kEps);
    // Nodes without a track are left as they are, not reset.
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(0.0f)); // the root has no track
}

TEST_F(AnimationTest, EulerKeysSpinPastHalfATurn) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Spin", 1.0f, WrapMode::Loop);
    // Euler keys blend the angles themselves: 0.75 of 360 is 270. As quaternions, 0 and 360
    // degrees are the same rotation, and blending them would not turn the head at all.
    clip->AddEulerKeys("Head", {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(0.0f, 360.0f, 0.0f)}});
    anim->AddClip(clip);
    anim->Play("Spin");
    anim->Sample(0.75f);
    EXPECT_NEAR(head->transform().localEulerAngles().y, 270.0f, 1e-2f);
}

TEST_F(AnimationTest, TrackWithAMissingTargetIsSkippedAndReportedOnce) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Walk", 1.0f, WrapMode::Loop);
    clip->AddEulerKeys("Tail", {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(90.0f, 0.0f, 0.0f)}});
    clip->AddEulerKeys("LegL", {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(40.0f, 0.0f, 0.0f)}});
    anim->AddClip(clip);

    // Lists unresolved targets as clip name, colon, target name, and works before anything is
    // played.
    std::vector<std::string> missing = anim->MissingTargets();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "Walk: Tail");

    anim->Play("Walk");
    for (int i = 0; i < 5; ++i) anim->Sample(0.1f);
    // Five steps of 0.1 reach half the clip, so the valid track still gives half of 40 although
    // the one before it has no target.
    EXPECT_NEAR(legL->transform().localEulerAngles().x, 20.0f, 1e-3f);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1); // looked up once, not every frame
}

TEST_F(AnimationTest, DestroyedRigNodeIsSkippedAndRebindFindsANewOne) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Walk", 1.0f, WrapMode::Loop);
    clip->AddEulerKeys("LegL", {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(40.0f, 0.0f, 0.0f)}});
    anim->AddClip(clip);
    anim->Play("Walk");
    Step(1, 0.25f);

    Scene& scene = *scenes.activeScene();
    // From the next frame on legL points to a destroyed object and must not be used.
    scene.Destroy(*legL);
    Step(2, 0.25f); // the node goes at the end of the first frame; the second samples without it
    EXPECT_TRUE(anim->IsPlaying("Walk"));

    GameObject& newLeg = scene.CreateObject("LegL", &body->transform());
    // Targets are looked up once and kept, so a new node with the old name is ignored until the
    // bindings are made again.
    anim->Rebind();
    Step(1, 0.25f); // time 1.0 wraps to 0
    Step(1, 0.25f);
    // Time had reached 0.75 before the rebind; two more steps give 1.25, which wraps to 0.25, and
    // 0.25 * 40 = 10.
    EXPECT_NEAR(newLeg.transform().localEulerAngles().x, 10.0f, 1e-3f);
}

TEST_F(AnimationTest, SceneListsItsAnimationsUntilTheyAreDestroyed) {
    BuildRig();
    Scene& scene = *scenes.activeScene();
    GameObject& other = scene.CreateObject("Actor");
    Animation& second = other.AddComponent<Animation>();
    ASSERT_EQ(scene.animations().size(), 2u);
    // The list keeps the order in which the components were added.
    EXPECT_EQ(scene.animations()[0], anim);
    EXPECT_EQ(scene.animations()[1], &second);

    scene.Destroy(*root);
    Step(1);
    Step(1); // the list closes up in the next frame that releases nothing
    ASSERT_EQ(scene.animations().size(), 1u);
    EXPECT_EQ(scene.animations()[0], &second);
}

TEST_F(AnimationTest, AnimationsLeavingOverSeveralFramesKeepTheOthersInOrder) {
    BuildRig();
    Scene& scene = *scenes.activeScene();
    std::vector<GameObject*> actors;
    for (int i = 0; i < 6; ++i) {
        actors.push_back(&scene.CreateObject("Actor"));
        actors.back()->AddComponent<Animation>();
    }
    // Two in one frame, then one that sat behind them: its place moved when the list closed up.
    scene.Destroy(*actors[1]);
    scene.Destroy(*actors[3]);
    Step(1);
    // The list is anim followed by actors 0 to 5, so index 2 was actor 1. Code that walks the list
    // has to expect null in such a frame.
    EXPECT_EQ(scene.animations()[2], nullptr); // a hole while the frame released something
    Step(1);
    // Closing the two gaps moved this actor's component from index 5 to 3. Removing it by its old
    // index would miss it or hit another.
    scene.Destroy(*actors[4]);
    // One frame to release the actor and one more to close the gap.
    Step(2);
    const std::vector<Animation*> want = {anim, actors[0]->GetComponent<Animation>(),
                                          actors[2]->GetComponent<Animation>(),
                                          actors[5]->GetComponent<Animation>()};
    // Compares the whole list, so a wrong order or a leftover null fails as well as a wrong count.
    EXPECT_EQ(scene.animations(), want);
}

TEST_F(AnimationTest, AddingAClipWithAnExistingNameReplacesItInPlace) {
    BuildRig();
    AnimationState& first = anim->AddClip(Ramp("Run", 1.0f, WrapMode::Loop));
    anim->Play("Run");
    anim->Sample(0.5f);
    AnimationState& second = anim->AddClip(Ramp("Run", 4.0f, WrapMode::Once));
    // The state object is reused, so references to it survive the replacement.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(anim->states().size(), 1u);
    EXPECT_EQ(second.length(), 4.0f);
    // The replacement also stops the clip, so the caller has to start it again.
    EXPECT_FALSE(anim->IsPlaying("Run"));
    anim->Play("Run");
    anim->Sample(3.0f);
    // x = 3 is possible only with the new clip; the old one, of length 1 and looping, would have
    // wrapped back to 0.
    EXPECT_NEAR(root->transform().localPosition().x, 3.0f, kEps);
}

TEST(AnimationClipTest, EvaluateHoldsOutsideTheKeysAndInterpolatesBetween) {
    std::vector<Vec3Key> keys = {{0.5f, glm::vec3(1.0f)}, {1.5f, glm::vec3(3.0f)}};
    EXPECT_EQ(AnimationClip::Evaluate(keys, 0.0f), glm::vec3(1.0f));
    EXPECT_EQ(AnimationClip::Evaluate(keys, 2.0f), glm::vec3(3.0f));
    // Halfway between the keys at 0.5 and 1.5, hence halfway from 1 to 3.
    EXPECT_NEAR(AnimationClip::Evaluate(keys, 1.0f).x, 2.0f, kEps);
    // No keys gives a zero vector instead of reading past the end.
    EXPECT_EQ(AnimationClip::Evaluate(std::vector<Vec3Key>{}, 1.0f), glm::vec3(0.0f));

    // Two keys at one time: a step, no division by zero.
    std::vector<Vec3Key> step = {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(1.0f)}, {1.0f, glm::vec3(5.0f)}};
    // At the shared time the later of the two keys wins, while times just before it still blend
    // towards 1.
    EXPECT_EQ(AnimationClip::Evaluate(step, 1.0f), glm::vec3(5.0f));
    EXPECT_NEAR(AnimationClip::Evaluate(step, 0.5f).x, 0.5f, kEps);

    AnimationClip zero("Pose", 0.0f, WrapMode::Loop);
    // A length of zero cannot be used to wrap the time, so the local time is fixed at 0.
    EXPECT_EQ(zero.LocalTime(3.0f), 0.0f);
}

TEST_F(AnimationTest, ZeroLengthOnceClipAppliesItsPoseAndStops) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Pose", 0.0f, WrapMode::Once);
    clip->AddPositionKeys("Body", {{0.0f, glm::vec3(0.0f, 7.0f, 0.0f)}});
    anim->AddClip(clip);
    anim->Play("Pose");
    anim->Sample(0.1f);
    EXPECT_NEAR(body->transform().localPosition().y, 7.0f, kEps);
    // For a clip without length the ratio is defined as 1, meaning finished, where a plain
    // division would be 0 / 0.
    EXPECT_EQ(anim->GetState("Pose")->normalizedTime(), 1.0f);
    anim->Sample(0.1f);
    // Even this clip stays playing for the frame that writes its pose and stops on the next one.
    EXPECT_FALSE(anim->IsPlaying("Pose"));
}

} // namespace

namespace {

// An Euler track writes the rotation its angles make every frame, also when the angles repeat:
// a pose held at the end of a clamped clip, and the same angles after someone turned the node.
TEST_F(AnimationTest, EulerTracksWriteTheRotationOfTheirAnglesEveryFrame) {
    BuildRig();
    auto clip = std::make_shared<AnimationClip>("Wave", 1.0f, WrapMode::ClampForever);
    clip->AddEulerKeys("Body", {{0.0f, {0, 0, 0}}, {0.5f, {0, 170, 0}}, {1.0f, {0, 300, 0}}});
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play("Wave"));
    // Compares the components exactly, sign included. That works because the samples checked here
    // land on a key or are held at one, so no blended angle enters the result.
    const auto expectBody = [&](const glm::vec3& degrees) {
        const glm::quat want = Transform::FromEuler(degrees);
        const glm::quat got = body->transform().localRotation();
        EXPECT_EQ(got.w, want.w);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.z, want.z);
    };
    anim->Sample(0.5f);
    expectBody({0, 170, 0});
    anim->Sample(0.75f); // past the end: held at the last key
    expectBody({0, 300, 0});
    // Changes the node behind the animation's back. Skipping the write because the angles equal
    // those of the last frame would leave this rotation in place.
    body->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    anim->Sample(0.25f); // the same angles as last frame still put the pose back
    expectBody({0, 300, 0});
    // The state's time may be set directly, and a sample with step 0 then applies the pose at that
    // time without advancing it.
    anim->GetState("Wave")->time = 0.5f;
    anim->Sample(0.0f);
    expectBody({0, 170, 0});
}

} // namespace
