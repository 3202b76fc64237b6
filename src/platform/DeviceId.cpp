/*
 * Keeps an unowned pointer to the installed source; without one, a single lazily built
 * DeviceIdSystem answers, resolving its identity at most once.
 */
#include "platform/DeviceId.h"

#include "platform/DeviceIdSystem.h"

namespace engine {

namespace {
DeviceId* g_current = nullptr;
} // namespace

DeviceId& DeviceId::Current() {
    if (g_current != nullptr) return *g_current;
    static DeviceIdSystem fallback{DeviceIdSystem::Options{}};
    return fallback;
}

void DeviceId::SetCurrent(DeviceId* source) {
    g_current = source;
}

DeviceId* DeviceId::Installed() {
    return g_current;
}

} // namespace engine
