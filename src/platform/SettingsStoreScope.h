#pragma once
// Installs a settings store as the current one for a scope (tests, the save-data command).

#include "platform/ServiceScope.h"
#include "platform/SettingsStore.h"

namespace engine {

/// Makes a store the current one until the scope ends, then restores the one installed before.
using SettingsStoreScope = ServiceScope<SettingsStore>;

} // namespace engine
