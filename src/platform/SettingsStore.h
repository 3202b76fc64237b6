#pragma once
// The engine's key-value settings store: a persistent map from text names to text values. The game
// reaches it through one process-wide current store; tests install their own.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InplaceFunction.h"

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

    /// Computes a record's new text from its current one: receives the stored text (null when
    /// there is no record), writes the text to store into `next` (a buffer the store reuses) and
    /// returns true, or returns false to leave the record as it is. It may be called more than
    /// once for one change (again each time a write is retried against what another writer
    /// stored), so it must depend on its argument only. Kept inside the store's queue without
    /// allocating, so its captures must fit in the capacity.
    using Modifier = InplaceFunction<bool(const std::string* current, std::string& next), 64>;
    /// Read-modify-write of one record as a single step against the stored value: a store shared
    /// with other processes reads the record on disk inside its write transaction, so that no
    /// other writer's change made since this process last looked is lost. Writes the record's
    /// text afterwards into `after` (reusing its room) and returns true, or returns false (and
    /// leaves `after` empty) when there is no record.
    virtual bool Modify(std::string_view name, const Modifier& modify, std::string& after);
    /// Brings what reads see up to date with changes other processes made, retries changes
    /// that could not be written yet and makes room ahead for records written for the first
    /// time. Cheap when nothing changed; called at moments when a short wait does not show
    /// (scene loads), never on every read.
    virtual void Refresh() {}
    /// Names of the records whose latest change is not on disk yet (empty for stores without a
    /// disk), so that what would be lost at exit can be told.
    virtual std::vector<std::string> UnsavedNames() const { return {}; }

    /// The store the game uses; an in-memory store owned by the engine when none was installed.
    static SettingsStore& Current();
    /// Installs the store the game uses (not owned; it must outlive its use); null restores the
    /// engine's in-memory store.
    static void SetCurrent(SettingsStore* store);
    /// The store installed with SetCurrent, or null when the engine's in-memory store is in use.
    static SettingsStore* Installed();
};

} // namespace engine
