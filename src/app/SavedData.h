#pragma once
// The saved data a run plays over: the data directory, the settings store in it and the device
// identity that names the store's records, installed as the process's current ones while the
// object lives. The window, headless runs and their tests open it the same way, so that they
// all read and write the records `blockrun prefs` shows.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/DeviceId.h"
#include "platform/DeviceIdSystem.h"
#include "platform/ServiceScope.h"
#include "platform/SettingsStoreScope.h"

namespace engine {
class InstanceLock;
class SqliteSettingsStore;
} // namespace engine

namespace app {

/// What to do when the data directory asked for with --data-dir cannot be used.
enum class NamedDataDir {
    MayFallBack,  ///< as for the default directory: log it and keep progress in memory
    MustBeUsable, ///< refuse it (the caller asked for that directory by name)
};

struct SavedDataResult;

class SavedData {
public:
    /// Puts back the store, the device id and the record-naming identity that it replaced.
    ~SavedData();
    SavedData(const SavedData&) = delete;
    SavedData& operator=(const SavedData&) = delete;

    /// The data directory; empty when progress is kept in memory for the session.
    const std::filesystem::path& dir() const { return dir_; }
    /// The store in the data directory (its OpenState says what opening found), or null when
    /// progress is kept in the engine's in-memory store.
    engine::SqliteSettingsStore* store() const { return store_.get(); }

private:
    SavedData();
    friend SavedDataResult OpenSavedData(const std::optional<std::filesystem::path>& dataDir,
                                         NamedDataDir named, engine::DeviceIdSystem::Options identity);

    std::filesystem::path dir_;
    // Held for the object's life: tells a second game on the same directory that it is second.
    std::unique_ptr<engine::InstanceLock> instanceLock_;
    // Declared so that each scope ends before the service it installed.
    std::unique_ptr<engine::SqliteSettingsStore> store_;
    std::optional<engine::SettingsStoreScope> storeScope_;
    std::unique_ptr<engine::DeviceIdSystem> device_;
    std::optional<engine::ServiceScope<engine::DeviceId>> deviceScope_;
    bool recordIdExchanged_ = false;
    std::optional<std::string> previousRecordId_;
};

/// Outcome of OpenSavedData.
struct SavedDataResult {
    /// The installed saved data; null when the named directory was refused.
    std::unique_ptr<SavedData> data;
    /// Why it was refused; empty otherwise.
    std::string error;
};

/// Resolves the data directory (`dataDir`, else the environment's default), opens its store and
/// installs the store and the directory's device identity. A directory that cannot be used is
/// logged and progress goes to the engine's in-memory store, unless it was named and `named`
/// says it must be usable. What the store found on opening (a damaged file moved aside, a
/// directory it cannot write) is logged by the store itself, once. When another game process
/// already plays on the same directory, that is logged too; both may play on. The identity is the
/// one kept in the directory, chosen to name the store's records (see DeviceIdSystem); `identity`
/// gives its other sources (tests point them at files of their own).
SavedDataResult OpenSavedData(const std::optional<std::filesystem::path>& dataDir, NamedDataDir named,
                              engine::DeviceIdSystem::Options identity = {});

} // namespace app
