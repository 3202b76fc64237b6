#pragma once
// The headless fixture for the game's behaviours, the base every game fixture derives from: an
// in-memory settings store installed as the current one, and the whole process (time, input,
// random seed, quit flag, the run state of every behaviour, the camera shake) as a fresh start
// has it, before and after every case.

#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStore.h"
#include "state/RunState.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::SetCurrent(&store);
        ResetProcessState(kSeed);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SettingsStore::SetCurrent(nullptr);
        ResetProcessState(kSeed);
    }

    engine::MemorySettingsStore store;
};

} // namespace testing_support
