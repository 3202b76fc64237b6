/*
 * Holds the process-wide current store and the default lookups built on the virtual calls. Current
 * falls back to an in-memory store made on first use, so callers get a valid reference even when
 * none is installed.
 */
#include "platform/SettingsStore.h"

#include "platform/MemorySettingsStore.h"

namespace engine {

namespace {
SettingsStore* g_current = nullptr;

SettingsStore& FallbackStore() {
    static MemorySettingsStore store;
    return store;
}
} // namespace

bool SettingsStore::TryGetText(std::string_view name, std::string& out) const {
    if (!Has(name)) {
        out.clear();
        return false;
    }
    out = GetText(name);
    return true;
}

bool SettingsStore::Modify(std::string_view name, const Modifier& modify, std::string& after) {
    std::string current;
    const bool present = TryGetText(name, current);
    // Null tells modify that the record is missing, as opposed to empty. When it declines, its
    // output is replaced by the old text.
    if (!modify(present ? &current : nullptr, after)) {
        if (present) {
            after = std::move(current);
        } else {
            after.clear();
        }
        return present;
    }
    SetText(name, after);
    return true;
}

SettingsStore& SettingsStore::Current() {
    return g_current ? *g_current : FallbackStore();
}

SettingsStore* SettingsStore::Installed() {
    return g_current;
}

void SettingsStore::SetCurrent(SettingsStore* store) {
    g_current = store;
}

} // namespace engine
