/*
 * Swaps the current settings store for a scope, then puts the previous one back.
 */
#include "platform/SettingsStoreScope.h"

namespace engine {

SettingsStoreScope::SettingsStoreScope(SettingsStore& store) : previous_(SettingsStore::Installed()) {
    SettingsStore::SetCurrent(&store);
}

SettingsStoreScope::~SettingsStoreScope() {
    SettingsStore::SetCurrent(previous_);
}

} // namespace engine
