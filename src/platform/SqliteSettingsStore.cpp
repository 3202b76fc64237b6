#include "platform/SqliteSettingsStore.h"

#include <cstdlib>

#include "platform/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

// Durability choice: write-ahead log with synchronous=NORMAL. A commit returns once its frames are
// written to the log file, so an acknowledged change is in the kernel's page cache and survives the
// process being killed (kill -9, a crash). A power cut can lose the last few commits but never
// damages the file; Save() checkpoints, which syncs the log and the file. synchronous=FULL would add
// an fsync to every pickup counted on the main thread, a visible frame hitch on slow flash.
// Without WAL (file systems lacking shared memory) the rollback journal runs with synchronous=FULL.
constexpr int kBusyTimeoutMs = 500;

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLite opens (and on closing may remove) the journal files next to a database before it finds
// that the main file is no database; checking the header first keeps them for the damaged copy.
bool HasForeignHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false; // missing or unreadable: SQLite reports it
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return false; // an empty file is an empty database
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return got < 16 || std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames without ever replacing an existing file; falls back to link+unlink where the file system
// has no RENAME_NOREPLACE.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

// Moves the damaged file (and the journal files that belong to it) to name.damaged-STAMP[-N].
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string& why) {
    const std::string stamp = UtcStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path target = path;
        target += ".damaged-" + stamp + (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        int error = 0;
        if (RenameNoReplace(path, target, error)) {
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::filesystem::path companion = path;
                companion += suffix;
                std::error_code ec;
                if (!std::filesystem::exists(companion, ec)) continue;
                std::filesystem::path companionTarget = target;
                companionTarget += suffix;
                int ignored = 0;
                RenameNoReplace(companion, companionTarget, ignored);
            }
            return target;
        }
        if (error != EEXIST) {
            why = std::strerror(error);
            return std::nullopt;
        }
    }
    why = "too many earlier damaged copies with the same time stamp";
    return std::nullopt;
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::filesystem::path& dataDir, Mode mode)
    : path_(dataDir / kFileName), mode_(mode) {
    std::string why;
    if (mode_ == Mode::ReadOnly) {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) {
            state_ = State::Missing;
            return;
        }
        OpenFailure failure = OpenFile(true, why);
        if (failure == OpenFailure::None && LoadTable(why)) return;
        if (failure == OpenFailure::None) failure = OpenFailure::Damaged;
        CloseFile();
        cache_.clear();
        state_ = failure == OpenFailure::Damaged ? State::Damaged : State::MemoryOnly;
        problem_ = why;
        return;
    }

    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    OpenFailure failure = OpenFile(false, why);
    if (failure == OpenFailure::None && !LoadTable(why)) failure = OpenFailure::Damaged;
    if (failure == OpenFailure::None) {
        state_ = existed ? State::Opened : State::Created;
        return;
    }
    CloseFile();
    cache_.clear();

    if (failure == OpenFailure::Damaged) {
        std::string moveWhy;
        movedAside_ = MoveAside(path_, moveWhy);
        if (movedAside_) {
            problem_ = why;
            Log::Error("settings store " + path_.string() + " is damaged (" + why + "); moved it to " +
                       movedAside_->string() + " and started a fresh store");
            failure = OpenFile(false, why);
            if (failure == OpenFailure::None && LoadTable(why)) {
                state_ = State::Recovered;
                return;
            }
            CloseFile();
            cache_.clear();
        } else {
            why += "; could not move it aside: " + moveWhy;
        }
    }

    // The file cannot be used for writing: keep whatever can still be read, and run from memory.
    state_ = State::MemoryOnly;
    problem_ = why;
    Log::Error("settings store " + path_.string() + " cannot be written (" + why +
               "); values are kept in memory for this session only");
    faulted_ = true;
    std::string readWhy;
    if (std::filesystem::exists(path_, ec)) {
        // A write-ahead-log store cannot always be opened in place when its directory is read-only
        // (SQLite wants to make or recover the shared-memory index there): read a private copy.
        const bool read = OpenFile(true, readWhy) == OpenFailure::None && LoadTable(readWhy);
        CloseFile();
        if (!read && !LoadFromCopy(readWhy)) {
            cache_.clear();
            Log::Error("settings store " + path_.string() + " cannot be read either (" + readWhy +
                       "); this session starts from defaults");
        }
    }
    CloseFile();
}

bool SqliteSettingsStore::LoadFromCopy(std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        why = "no temporary directory: " + ec.message();
        return false;
    }
    std::string pattern = (base / "blockrun-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        why = "cannot make a temporary directory in " + base.string();
        return false;
    }
    const fs::path dir(pattern);
    const fs::path copy = dir / kFileName;
    bool ok = fs::copy_file(path_, copy, ec);
    fs::path wal = path_;
    wal += "-wal";
    if (ok && fs::exists(wal, ec)) {
        fs::path walCopy = copy;
        walCopy += "-wal";
        ok = fs::copy_file(wal, walCopy, ec);
    }
    if (!ok) why = "cannot copy the store: " + ec.message();
    bool loaded = false;
    if (ok) {
        const fs::path original = path_;
        path_ = copy;
        loaded = OpenFile(false, why) == OpenFailure::None && LoadTable(why);
        CloseFile();
        path_ = original;
    }
    fs::remove_all(dir, ec);
    return loaded;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (db_ != nullptr && (clearAll_ || !pending_.empty())) Persist();
    CloseFile();
}

SqliteSettingsStore::OpenFailure SqliteSettingsStore::OpenFile(bool readOnly, std::string& why) {
    if (HasForeignHeader(path_)) {
        why = "file is not a database";
        return OpenFailure::Damaged;
    }
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ != nullptr ? DbError("open") : std::string("open: ") + sqlite3_errstr(rc);
        return IsDamageCode(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    auto fail = [&](int code, std::string_view what) {
        why = DbError(what);
        return IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::Unavailable;
    };

    // The first statement reads the header: a file that is not a database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "check");
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc, "check");
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return OpenFailure::Damaged;
    }
    if (readOnly) return OpenFailure::None;

    sqlite3_stmt* journal = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(journal);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(journal, 0);
            wal_ = text != nullptr && std::strcmp(reinterpret_cast<const char*>(text), "wal") == 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(journal);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");

    rc = sqlite3_exec(db_, wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "create table");

    struct Prepared {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Prepared statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT INTO prefs(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = "
                   "excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE name = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const Prepared& p : statements) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.target, nullptr);
        if (rc != SQLITE_OK) {
            // A table of that name with other columns is somebody else's file, not a store.
            why = DbError("prepare");
            return (rc & 0xff) == SQLITE_ERROR ? OpenFailure::Damaged : fail(rc, "prepare");
        }
    }
    return OpenFailure::None;
}

bool SqliteSettingsStore::LoadTable(std::string& why) {
    cache_.clear();
    sqlite3_stmt* exists = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                                -1, &exists, nullptr);
    if (rc != SQLITE_OK) {
        why = DbError("read");
        return false;
    }
    rc = sqlite3_step(exists);
    sqlite3_finalize(exists);
    if (rc == SQLITE_DONE) return true; // an empty database (read-only inspection): no records
    if (rc != SQLITE_ROW) {
        why = DbError("read");
        return false;
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        why = DbError("read");
        sqlite3_finalize(select);
        return false;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int nameSize = sqlite3_column_bytes(select, 0);
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const int valueSize = sqlite3_column_bytes(select, 1);
        if (name == nullptr) continue;
        cache_.insert_or_assign(std::string(name, static_cast<std::size_t>(nameSize)),
                                value != nullptr ? std::string(value, static_cast<std::size_t>(valueSize))
                                                 : std::string());
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        why = DbError("read");
        return false;
    }
    return true;
}

void SqliteSettingsStore::CloseFile() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    wal_ = false;
}

std::string SqliteSettingsStore::DbError(std::string_view what) const {
    std::string text(what);
    text += ": ";
    text += db_ != nullptr ? sqlite3_errmsg(db_) : "no database";
    return text;
}

bool SqliteSettingsStore::Has(std::string_view name) const {
    return cache_.find(name) != cache_.end();
}

std::string SqliteSettingsStore::GetText(std::string_view name) const {
    auto it = cache_.find(name);
    return it == cache_.end() ? std::string() : it->second;
}

bool SqliteSettingsStore::TryGetText(std::string_view name, std::string& out) const {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        out.clear();
        return false;
    }
    out.assign(it->second);
    return true;
}

void SqliteSettingsStore::SetText(std::string_view name, std::string_view value) {
    auto it = cache_.find(name);
    if (it != cache_.end()) {
        // Same value already on disk: nothing to write.
        if (it->second == value && !clearAll_ && pending_.find(name) == pending_.end()) return;
        it->second.assign(value);
    } else {
        cache_.emplace(std::string(name), std::string(value));
    }
    auto p = pending_.find(name);
    if (p == pending_.end()) {
        pending_.emplace(std::string(name), std::string(value));
    } else {
        p->second = std::string(value);
    }
    Persist();
}

void SqliteSettingsStore::Delete(std::string_view name) {
    auto it = cache_.find(name);
    if (it == cache_.end()) return;
    cache_.erase(it);
    auto p = pending_.find(name);
    if (p == pending_.end()) {
        pending_.emplace(std::string(name), std::nullopt);
    } else {
        p->second.reset();
    }
    Persist();
}

void SqliteSettingsStore::DeleteAll() {
    cache_.clear();
    pending_.clear();
    clearAll_ = true;
    Persist();
}

void SqliteSettingsStore::Save() {
    if (!Writable()) return;
    if (clearAll_ || !pending_.empty()) Persist();
    if (!wal_ || faulted_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        Log::Error("settings store " + path_.string() + ": " + DbError("checkpoint"));
    }
}

void SqliteSettingsStore::Persist() {
    if (!Writable()) {
        lastWriteFailed_ = true;
        return;
    }
    std::string why;
    if (WritePending(why)) {
        pending_.clear();
        clearAll_ = false;
        lastWriteFailed_ = false;
        if (faulted_) {
            faulted_ = false;
            Log::Info("settings store " + path_.string() +
                      ": saving works again; changes kept in memory are saved");
        }
        return;
    }
    lastWriteFailed_ = true;
    if (!faulted_) {
        faulted_ = true;
        Log::Error("settings store " + path_.string() + ": cannot save (" + why +
                   "); values are kept in memory until saving works again");
    }
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement, std::string& why) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) why = DbError("write");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool SqliteSettingsStore::WritePending(std::string& why) {
    auto bindText = [](sqlite3_stmt* s, int index, std::string_view text) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    };
    bool ok = Step(begin_, why);
    if (ok && clearAll_) ok = Step(deleteAll_, why);
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        if (it->second) {
            ok = bindText(upsert_, 1, it->first) && bindText(upsert_, 2, *it->second);
            ok = ok ? Step(upsert_, why) : (why = "value too long", false);
        } else {
            ok = bindText(delete_, 1, it->first) && Step(delete_, why);
        }
    }
    if (ok) ok = Step(commit_, why);
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        std::string ignored;
        Step(rollback_, ignored);
    }
    return ok;
}

} // namespace engine
