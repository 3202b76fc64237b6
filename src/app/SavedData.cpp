#include "app/SavedData.h"

#include "persistence/ProtectedPrefs.h"
#include "persistence/SavedRecords.h"
#include "platform/DataDir.h"
#include "platform/DeviceIdSystem.h"
#include "platform/Log.h"
#include "platform/SqliteSettingsStore.h"

namespace app {

SavedData::~SavedData() {
    if (recordIdExchanged_) ProtectedPrefs::ExchangeDeviceId(std::move(previousRecordId_));
}

SavedDataResult OpenSavedData(const std::optional<std::filesystem::path>& dataDir, NamedDataDir named,
                              engine::DeviceIdSystem::Options identity) {
    const engine::DataDir::Result dir = engine::DataDir::Resolve(dataDir);
    if (!dir.ok() && dataDir && named == NamedDataDir::MustBeUsable) return {nullptr, dir.error};
    std::unique_ptr<SavedData> saved = std::unique_ptr<SavedData>(new SavedData());
    if (!dir.ok()) {
        // The game goes on, with progress in the engine's in-memory store.
        engine::Log::Error(dir.error + "; progress is kept for this session only");
        return {std::move(saved), {}};
    }
    SavedData& s = *saved;
    s.dir_ = dir.path;
    s.store_ = std::make_unique<engine::SqliteSettingsStore>(dir.path);
    s.storeScope_.emplace(*s.store_);
    // The same device identity as `blockrun prefs`, so the record names match; chosen before
    // anything is written, so that it is the one the store's records were saved under.
    identity.dataDir = dir.path;
    identity.keep = true;
    identity.records = SavedRecords::Of(*s.store_);
    s.device_ = std::make_unique<engine::DeviceIdSystem>(std::move(identity));
    s.deviceScope_.emplace(*s.device_);
    s.previousRecordId_ = ProtectedPrefs::ExchangeDeviceId(s.device_->Identifier());
    s.recordIdExchanged_ = true;
    return {std::move(saved), {}};
}

} // namespace app
