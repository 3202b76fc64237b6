#pragma once
// Which device identity a store's records were saved under, judged by the game's saved keys: the
// record name of a key depends on the identity, so an identity "names" the records when the store
// holds the record of at least one saved key under it.

#include "platform/DeviceIdSystem.h"
#include "platform/SettingsStore.h"

#include <string_view>

class SavedRecords {
public:
    /// Whether `store` holds the record of one of the game's saved keys named with `deviceId`.
    static bool NamedBy(const engine::SettingsStore& store, std::string_view deviceId);
    /// What the device identity resolution needs to know of `store` (which must outlive its use).
    static engine::DeviceIdSystem::Records Of(const engine::SettingsStore& store);
};
