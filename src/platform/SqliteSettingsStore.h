#pragma once
// The settings store on disk: one SQLite file, prefs.sqlite, in the game's data directory, with one
// table prefs(name TEXT PRIMARY KEY, value TEXT NOT NULL). Every change is written through to the
// file before the call returns; reads come from an in-memory copy of the table kept in step with it.
//
// Other processes may use the same file at the same time (a second game, `blockrun prefs`). Every
// write runs inside BEGIN IMMEDIATE and first re-reads the table when another connection changed
// it, so a read-modify-write (Modify) applies to the value on disk and never writes back a stale
// total. A write that cannot be made yet (the file is locked, the disk is full) is kept as the
// operation it was, not as a value, and replayed against the disk's value at the next write, at
// Save(), at Refresh() and at exit; whatever is still unsaved at exit is named in the log.
//
// Opening waits a bounded time for other processes (at most kOpenBudget); after that a write waits
// only a few milliseconds for a lock, so that no frame stalls on another process.
//
// A damaged file (anything the engine cannot open as a healthy prefs database other than a busy,
// locked or unwritable one) is moved aside (never overwritten or deleted) and a fresh store is
// made. Something that is not a regular file where the store should be (a FIFO, a device, a
// directory) is left alone: nothing is read or written through it and the game runs from memory.
// When the file cannot be written (read-only directory, full disk) the game goes on with its
// values in memory; the fault is logged once per episode and the store catches up once writes
// succeed again.

#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore : public SettingsStore {
public:
    /// Name of the store's file inside the data directory.
    static constexpr std::string_view kFileName = "prefs.sqlite";
    /// Longest time opening waits for other processes that hold the file locked.
    static constexpr std::chrono::milliseconds kOpenBudget{1000};
    /// Longest time a write waits for a lock during play (a frame's slack, not more).
    static constexpr std::chrono::milliseconds kPlayWriteWait{4};
    /// Longest time the last attempt at exit waits for a lock.
    static constexpr std::chrono::milliseconds kExitWriteWait{1000};

    /// ReadWrite is the game's mode. ReadOnly inspects a store without creating, repairing or
    /// changing it (writes then stay in memory).
    enum class Mode { ReadWrite, ReadOnly };

    /// What opening found.
    enum class State {
        Opened,     ///< an existing store was opened
        Created,    ///< no store existed; a fresh one was made
        Recovered,  ///< the file was damaged, moved aside, and a fresh store was made
        MemoryOnly, ///< the file cannot be used for writing (read-only, locked, or not a regular
                    ///< file); values live in memory (any saved ones that could be read were loaded)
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
    /// Writes what is still unsaved, then checkpoints the write-ahead log into the main file,
    /// syncing both to the device.
    void Save() override;
    bool LastWriteFailed() const override { return lastWriteFailed_; }
    std::size_t RecordCount() const override { return cache_.size(); }
    bool Modify(std::string_view name, const Modifier& modify, std::string& after) override;
    /// Makes room for kRecordsAhead records written for the first time, then retries unsaved
    /// changes or else re-reads the table when another process changed it.
    void Refresh() override;

    /// Records that can be written for the first time after a Refresh() without allocating.
    static constexpr std::size_t kRecordsAhead = 96;
    /// Records with unsaved changes, in the order they were made; "*" stands for removing every
    /// record.
    std::vector<std::string> UnsavedNames() const override;

    /// Tries to write every unsaved change, waiting up to `wait` for a lock; true when nothing is
    /// left unsaved.
    bool Flush(std::chrono::milliseconds wait);
    /// How long each write waits for a lock from now on (kPlayWriteWait by default; a command-line
    /// tool can afford longer).
    void SetWriteWait(std::chrono::milliseconds wait);
    /// Turns a record name into words for the log (the game maps its hashed names back to keys).
    void SetNameDescriber(std::function<std::string(std::string_view name)> describe) {
        describe_ = std::move(describe);
    }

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
    enum class OpenFailure { None, Damaged, Unavailable, Busy };

    /// A change not yet on disk, kept as what it does so that it can be replayed on newer data.
    struct Op {
        enum class Kind { Set, Delete, Modify, ClearAll } kind;
        std::string name;
        std::string value;
        Modifier modify;
    };

    OpenFailure OpenFile(bool readOnly, int waitMs, std::string& why);
    /// Opens, checks and loads the file, retrying while other processes hold it locked until
    /// `deadline`.
    OpenFailure OpenAndLoad(bool readOnly, std::chrono::steady_clock::time_point deadline, std::string& why);
    void CloseFile();
    bool LoadTable(TextMap& into, std::string& why);
    bool ReadDataVersion(std::int64_t& version);
    void Queue(Op::Kind kind, std::string_view name, std::string_view value, const Modifier* modify);
    void Apply(TextMap& records, const Op& op);
    /// Adds a record, in a node made ahead when one is left.
    void Insert(TextMap& records, const std::string& name, const std::string& value);
    /// Tops up the nodes made ahead and the maps' buckets for kRecordsAhead new records.
    void MakeRecordRoom();
    void ApplyUnseenToView();
    std::string Describe(const std::vector<std::string>& names) const;
    /// Loads the table from a private copy of the file (and its log) when it cannot be opened in
    /// place; the original is not touched.
    bool LoadFromCopy(std::string& why);
    void Persist();
    /// One transaction that applies every queued operation to the table as it is on disk.
    bool WritePending(std::string& why, bool& busy);
    bool Step(sqlite3_stmt* statement, std::string& why, int* code = nullptr);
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
    sqlite3_stmt* dataVersion_ = nullptr;
    bool wal_ = false;
    std::chrono::milliseconds writeWait_ = kPlayWriteWait;

    // The table as last read from or written to the file, and the file's data version then (-1:
    // unknown, read again before the next write).
    TextMap disk_;
    std::int64_t diskVersion_ = -1;
    // What reads see: disk_ with every queued operation applied.
    TextMap cache_;
    // Changes not yet on disk, oldest first; the first viewApplied_ of them are in cache_.
    std::vector<Op> ops_;
    // Changes already written, kept with the room of their texts for the next ones.
    std::vector<Op> spareOps_;
    // Map nodes made ahead (names and values with room), for records written the first time.
    std::vector<TextMap::node_type> spareNodes_;
    // A modifier's new text (reused).
    std::string next_;
    std::size_t viewApplied_ = 0;
    // A record's value before a write changes it (reused, so a write allocates no copy).
    std::string previous_;
    bool faulted_ = false;
    bool lockedOut_ = false;
    bool lastWriteFailed_ = false;
    std::function<std::string(std::string_view)> describe_;
};

} // namespace engine
