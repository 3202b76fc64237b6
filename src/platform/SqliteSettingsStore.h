#pragma once
// The settings store on disk: one SQLite file, prefs.sqlite, in the game's data directory, with one
// table prefs(name TEXT PRIMARY KEY, value TEXT NOT NULL). Every change is written through to the
// file before the call returns; reads come from an in-memory copy of the table kept in step with it.
//
// A damaged file is moved aside (never overwritten or deleted) and a fresh store is made. When the
// file cannot be written (read-only directory, full disk) the game goes on with its values in
// memory; the fault is logged once per episode and the store catches up once writes succeed again.

#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore : public SettingsStore {
public:
    /// Name of the store's file inside the data directory.
    static constexpr std::string_view kFileName = "prefs.sqlite";

    /// ReadWrite is the game's mode. ReadOnly inspects a store without creating, repairing or
    /// changing it (writes then stay in memory).
    enum class Mode { ReadWrite, ReadOnly };

    /// What opening found.
    enum class State {
        Opened,     ///< an existing store was opened
        Created,    ///< no store existed; a fresh one was made
        Recovered,  ///< the file was damaged, moved aside, and a fresh store was made
        MemoryOnly, ///< the file cannot be written; values live in memory (any saved ones were loaded)
        Missing,    ///< ReadOnly: there is no store file
        Damaged,    ///< ReadOnly: the file is not a readable store (left as it is)
    };

    /// Opens (or creates) dataDir/prefs.sqlite. Never throws for a bad file or directory.
    explicit SqliteSettingsStore(const std::filesystem::path& dataDir, Mode mode = Mode::ReadWrite);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool Has(std::string_view name) const override;
    std::string GetText(std::string_view name) const override;
    bool TryGetText(std::string_view name, std::string& out) const override;
    void SetText(std::string_view name, std::string_view value) override;
    void Delete(std::string_view name) override;
    void DeleteAll() override;
    /// Checkpoints the write-ahead log into the main file, syncing both to the device.
    void Save() override;
    bool LastWriteFailed() const override { return lastWriteFailed_; }
    std::size_t RecordCount() const override { return cache_.size(); }

    /// What opening found.
    State OpenState() const { return state_; }
    /// Why the store is Recovered, MemoryOnly or Damaged; empty otherwise.
    const std::string& Problem() const { return problem_; }
    /// Full path of the store's file.
    const std::filesystem::path& FilePath() const { return path_; }
    /// Where a damaged file was moved to, when that happened at opening.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return movedAside_; }
    /// Whether changes currently reach the file.
    bool Writable() const { return db_ != nullptr && mode_ == Mode::ReadWrite; }

private:
    enum class OpenFailure { None, Damaged, Unavailable };

    OpenFailure OpenFile(bool readOnly, std::string& why);
    void CloseFile();
    bool LoadTable(std::string& why);
    /// Loads the table from a private copy of the file (and its log) when it cannot be opened in
    /// place; the original is not touched.
    bool LoadFromCopy(std::string& why);
    void Persist();
    bool WritePending(std::string& why);
    bool Step(sqlite3_stmt* statement, std::string& why);
    std::string DbError(std::string_view what) const;

    std::filesystem::path path_;
    Mode mode_;
    State state_ = State::Opened;
    std::string problem_;
    std::optional<std::filesystem::path> movedAside_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool wal_ = false;

    TextMap cache_;
    // Changes not yet on disk: a value to write, or nullopt for a removal; clearAll_ removes every
    // record first. Emptied by each successful write.
    std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>> pending_;
    bool clearAll_ = false;
    bool faulted_ = false;
    bool lastWriteFailed_ = false;
};

} // namespace engine
