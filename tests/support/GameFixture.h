#pragma once
// The headless fixture for the game's behaviours: an in-memory settings store installed as the
// current one, and the run state (the statics shared by the run's behaviours) as a fresh
// process has it, before and after every case.

#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/MemorySettingsStore.h"
#include "runner/Controller.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::SetCurrent(&store);
        ResetRunState();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SettingsStore::SetCurrent(nullptr);
        ResetRunState();
    }
    static void ResetRunState() {
        Controller::ResetStatics();
        GameControll::ResetStatics();
        itemAbsorb::ResetStatics();
    }

    engine::MemorySettingsStore store;
};

} // namespace testing_support
