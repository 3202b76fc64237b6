#pragma once
// Installs a settings store as the current one for a scope (tests, the save-data command).

#include "platform/SettingsStore.h"

namespace engine {

class SettingsStoreScope {
public:
    /// Makes `store` the current store until this object goes.
    explicit SettingsStoreScope(SettingsStore& store);
    /// Restores the store that was current before.
    ~SettingsStoreScope();
    SettingsStoreScope(const SettingsStoreScope&) = delete;
    SettingsStoreScope& operator=(const SettingsStoreScope&) = delete;

private:
    SettingsStore* previous_;
};

} // namespace engine
