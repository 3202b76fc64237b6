/*
 * Keeps records in a hash map whose transparent lookup lets a string_view be searched for
 * directly.
 */
#include "platform/MemorySettingsStore.h"

namespace engine {

bool MemorySettingsStore::Has(std::string_view name) const {
    return records_.find(name) != records_.end();
}

std::string MemorySettingsStore::GetText(std::string_view name) const {
    auto it = records_.find(name);
    // A missing record and an empty one both give empty text; Has or TryGetText tells them apart.
    return it == records_.end() ? std::string() : it->second;
}

bool MemorySettingsStore::TryGetText(std::string_view name, std::string& out) const {
    auto it = records_.find(name);
    if (it == records_.end()) {
        // Clearing keeps a caller's reused string from showing an earlier record's text.
        out.clear();
        return false;
    }
    out.assign(it->second);
    return true;
}

void MemorySettingsStore::SetText(std::string_view name, std::string_view value) {
    auto it = records_.find(name);
    if (it == records_.end()) {
        // Only a new name needs an owned key string.
        records_.emplace(std::string(name), std::string(value));
    } else {
        it->second.assign(value);
    }
}

void MemorySettingsStore::Delete(std::string_view name) {
    auto it = records_.find(name);
    if (it != records_.end()) records_.erase(it);
}

void MemorySettingsStore::DeleteAll() {
    records_.clear();
}

} // namespace engine
