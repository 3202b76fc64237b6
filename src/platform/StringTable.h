#pragma once
// The shown texts of one language, by numeric key. A table is filled once from (key, text)
// pairs whose texts live for the whole process (string literals), so a lookup is an index into
// an array and never allocates: the UI may look texts up every frame.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StringTable {
public:
    /// One text of the table; `text` must outlive the table (a literal does).
    struct Entry {
        std::size_t key;
        std::string_view text;
    };

    /// A table of keys 0 to `size` - 1 filled from `entries`. A key out of range or given twice
    /// is a programmer's error: std::logic_error naming the key.
    StringTable(std::size_t size, std::span<const Entry> entries);

    /// The text of `key`; empty for a key the table has no text for or one out of range.
    std::string_view Get(std::size_t key) const;
    /// The keys without a text (or with an empty one), in order.
    std::vector<std::size_t> Missing() const;
    /// The number of keys.
    std::size_t size() const { return texts_.size(); }

private:
    std::vector<std::string_view> texts_;
};

/// The language part of a locale id, lowercase: "zh" for "zh_CN", "zh-Hant-TW" or "ZH"; "en"
/// for "en_US.UTF-8"; empty for an empty id, "C" and "POSIX".
std::string LocaleLanguage(std::string_view locale);

/// `pattern` with every "{0}" replaced by `arg` ("Loading {0}%" with "42" is "Loading 42%").
std::string FormatText(std::string_view pattern, std::string_view arg);

} // namespace engine
