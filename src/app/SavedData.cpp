#include "app/SavedData.h"

#include "persistence/ProtectedPrefs.h"
#include "persistence/SavedKeys.h"
#include "persistence/SavedRecords.h"
#include "platform/DataDir.h"
#include "platform/DeviceIdSystem.h"
#include "platform/InstanceLock.h"
#include "platform/Log.h"
#include "platform/SqliteSettingsStore.h"

#include <map>

namespace app {

SavedData::~SavedData() {
    if (recordIdExchanged_) ProtectedPrefs::ExchangeDeviceId(std::move(previousRecordId_));
}

SavedData::SavedData() = default;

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
    s.instanceLock_ = std::make_unique<engine::InstanceLock>(dir.path);
    if (s.instanceLock_->state() == engine::InstanceLock::State::HeldByOther) {
        engine::Log::Info(
            "another Blockrun is already running on the saved data in " + dir.path.string() +
            "; this one plays too, and each saves its coins and progress on top of the other's");
    } else if (s.instanceLock_->state() == engine::InstanceLock::State::Unusable) {
        engine::Log::Info("cannot tell whether another Blockrun runs on the same saved data (" +
                          s.instanceLock_->Problem() + ")");
    }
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
    // The store's log lines name records by the game's keys rather than by their hashed names.
    std::map<std::string, std::string, std::less<>> keys;
    for (const SavedKey& row : SavedKeys::All())
        keys.emplace(ProtectedPrefs::StoredName(row.key), std::string(row.key));
    s.store_->SetNameDescriber([keys = std::move(keys)](std::string_view name) {
        auto it = keys.find(name);
        return it != keys.end() ? "\"" + it->second + "\"" : std::string(name);
    });
    return {std::move(saved), {}};
}

} // namespace app
