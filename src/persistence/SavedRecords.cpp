/*
 * Finds out whether a store's records belong to a device identifier by computing each saved key's
 * record name under it and looking for a match, without decrypting anything.
 */
#include "persistence/SavedRecords.h"

#include "persistence/ProtectedPrefs.h"
#include "persistence/SavedKeys.h"

bool SavedRecords::NamedBy(const engine::SettingsStore& store, std::string_view deviceId) {
    for (const SavedKey& row : SavedKeys::All()) {
        if (store.Has(ProtectedPrefs::StoredName(row.key, deviceId))) return true;
    }
    return false;
}

// The search runs only when the callback is called.
engine::DeviceIdSystem::Records SavedRecords::Of(const engine::SettingsStore& store) {
    return {.any = store.RecordCount() > 0,
            .namedBy = [&store](std::string_view deviceId) { return NamedBy(store, deviceId); }};
}
