#pragma once
// The engine's key-value settings store: a persistent map from text names to text values. The game
// reaches it through one process-wide current store; tests install their own.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// Whether a record named `name` exists.
    virtual bool Has(std::string_view name) const = 0;
    /// The record's text, or empty text when there is no such record.
    virtual std::string GetText(std::string_view name) const = 0;
    /// Copies the record's text into `out` (reusing its capacity) and returns true, or returns
    /// false and leaves `out` empty when there is no such record. One lookup instead of two.
    virtual bool TryGetText(std::string_view name, std::string& out) const;
    /// Creates or overwrites a record.
    virtual void SetText(std::string_view name, std::string_view value) = 0;
    /// Removes a record; nothing happens when there is none.
    virtual void Delete(std::string_view name) = 0;
    /// Removes every record, whoever wrote it.
    virtual void DeleteAll() = 0;
    /// Asks the store to put everything it holds on disk now (a no-op for stores without a disk).
    virtual void Save() = 0;
    /// Number of records, whoever wrote them.
    virtual std::size_t RecordCount() const = 0;
    /// Whether the most recent write could not be made durable (its value is kept in memory only).
    virtual bool LastWriteFailed() const { return false; }

    /// The store the game uses; an in-memory store owned by the engine when none was installed.
    static SettingsStore& Current();
    /// Installs the store the game uses (not owned; it must outlive its use); null restores the
    /// engine's in-memory store.
    static void SetCurrent(SettingsStore* store);
    /// The store installed with SetCurrent, or null when the engine's in-memory store is in use.
    static SettingsStore* Installed();
};

} // namespace engine
