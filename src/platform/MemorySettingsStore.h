#pragma once
// A settings store that lives in memory only: for tests, headless runs and as the fallback when
// nothing else was installed.

#include "platform/SettingsStore.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// Hash usable for heterogeneous lookup with std::string keys and std::string_view probes.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

/// Map from record name to text that finds a std::string_view without building a std::string.
using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

class MemorySettingsStore : public SettingsStore {
public:
    bool Has(std::string_view name) const override;
    std::string GetText(std::string_view name) const override;
    bool TryGetText(std::string_view name, std::string& out) const override;
    void SetText(std::string_view name, std::string_view value) override;
    void Delete(std::string_view name) override;
    void DeleteAll() override;
    void Save() override {}
    std::size_t RecordCount() const override { return records_.size(); }

    /// Every record, for inspection in tests.
    const TextMap& Records() const { return records_; }

private:
    TextMap records_;
};

} // namespace engine
