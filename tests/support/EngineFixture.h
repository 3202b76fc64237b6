#pragma once
// A headless fixture: a scene manager with one test scene, a frame loop with a fixed frame
// time, the recording audio backend, a fresh run state and a fixed random seed, reset for
// every case.

#include <cstdint>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    /// The random seed every case starts from.
    static constexpr std::uint64_t kSeed = 1234;

    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::Seed(kSeed);
        engine::Application::ResetQuit();
        engine::AudioBackend::SetCurrent(&audio);
        loop.SetInputSource(&input);
    }
    void TearDown() override {
        scenes.UnloadAll();
        engine::AudioBackend::SetCurrent(nullptr);
    }

    /// Registers a scene built by `build` as index 0 and loads it now (creation entries run).
    engine::Scene& LoadScene(std::function<void(engine::Scene&)> build, const char* name = "test") {
        scenes.Register(0, name, {std::move(build)});
        scenes.LoadNow(0);
        return *scenes.activeScene();
    }
    /// Steps `n` frames of `dt` seconds.
    void Step(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) loop.Step(dt);
    }

    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    engine::ScriptedInput input;
    engine::RecordingAudioBackend audio;
    engine::LogCapture log;
};

} // namespace testing_support
