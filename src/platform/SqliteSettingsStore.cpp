#include "platform/SqliteSettingsStore.h"

#include <cstdlib>

#include "platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace engine {

namespace {

// Durability choice: write-ahead log with synchronous=NORMAL. A commit returns once its frames are
// written to the log file, so an acknowledged change is in the kernel's page cache and survives the
// process being killed (kill -9, a crash). A power cut can lose the last few commits but never
// damages the file; Save() checkpoints, which syncs the log and the file. synchronous=FULL would add
// an fsync to every pickup counted on the main thread, a visible frame hitch on slow flash.
// Without WAL (file systems lacking shared memory) the rollback journal runs with synchronous=FULL.

using Clock = std::chrono::steady_clock;

// Result codes that say the file could not be used right now or by this user, as opposed to a
// file that is no healthy store. Everything else the engine reports while opening is damage.
bool IsBusyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsUnavailableCode(int rc) {
    switch (rc & 0xff) {
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, INT_MAX));
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// SQLite opens its file and the journals beside it with plain blocking opens: a FIFO there would
// block the game forever, a device would be read and written. Anything but a regular file (links
// are followed, as SQLite does) is refused before SQLite sees it.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path p = path;
        p += suffix;
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) continue; // missing: fine; unreadable: SQLite says why
        if (!S_ISREG(st.st_mode)) return p.string() + " is " + KindOf(st.st_mode) + ", not a regular file";
    }
    return std::nullopt;
}

// SQLite opens (and on closing may remove) the journal files next to a database before it finds
// that the main file is no database; checking the header first keeps them for the damaged copy.
// Besides the magic text, the header fields that make the engine refuse the file or open it
// read-only for good are checked, so a single damaged byte there counts as damage too.
// The file is opened without blocking and must still be a regular file once open.
// Returns what is wrong, or nothing when the header is fine (or there is none yet).
std::optional<std::string> HeaderProblem(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt; // missing or unreadable: SQLite reports it
    struct stat st {};
    unsigned char header[100] = {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do {
            got = ::pread(fd, header, sizeof header, 0);
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    if (got <= 0) return std::nullopt; // an empty file is an empty database
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return "file is not a database";
    const unsigned pageSize = (header[16] << 8) | header[17];
    const bool pageSizeOk = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    const auto versionOk = [](unsigned char v) { return v == 1 || v == 2; };
    const std::uint32_t schemaFormat = (std::uint32_t{header[44]} << 24) | (std::uint32_t{header[45]} << 16) |
                                       (std::uint32_t{header[46]} << 8) | header[47];
    const std::uint32_t encoding = (std::uint32_t{header[56]} << 24) | (std::uint32_t{header[57]} << 16) |
                                   (std::uint32_t{header[58]} << 8) | header[59];
    if (!pageSizeOk || !versionOk(header[18]) || !versionOk(header[19]) || header[21] != 64 ||
        header[22] != 32 || header[23] != 32 || schemaFormat > 4 || encoding > 3)
        return "damaged database header";
    return std::nullopt;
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
    const Clock::time_point deadline = Clock::now() + kOpenBudget;
    std::string why;
    if (auto special = NotARegularFile(path_)) {
        // Not damage and not ours to move: somebody put it there. Nothing goes through it.
        state_ = State::MemoryOnly;
        problem_ = *special;
        faulted_ = true;
        Log::Error("settings store " + path_.string() + " cannot be used: " + *special +
                   "; values are kept in memory for this session only");
        return;
    }
    if (mode_ == Mode::ReadOnly) {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) {
            state_ = State::Missing;
            return;
        }
        const OpenFailure failure = OpenAndLoad(true, deadline, why);
        if (failure == OpenFailure::None) return;
        CloseFile();
        // A log store in a directory this user cannot write may not open in place (see below):
        // its saved values are still what an inspection should show.
        std::string copyWhy;
        if (failure == OpenFailure::Unavailable && LoadFromCopy(copyWhy)) return;
        disk_.clear();
        cache_.clear();
        state_ = failure == OpenFailure::Damaged ? State::Damaged : State::MemoryOnly;
        problem_ = why;
        return;
    }

    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    OpenFailure failure = OpenAndLoad(false, deadline, why);
    if (failure == OpenFailure::Damaged) {
        // Moving a file aside is not undone lightly: look once more, so that a file another
        // process was in the middle of creating is not taken for damage.
        CloseFile();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string again;
        failure =
            OpenAndLoad(false, std::max(deadline, Clock::now() + std::chrono::milliseconds(100)), again);
        if (failure != OpenFailure::None) why = again.empty() ? why : again;
    }
    if (failure == OpenFailure::None) {
        state_ = existed ? State::Opened : State::Created;
        return;
    }
    CloseFile();
    disk_.clear();
    cache_.clear();

    if (failure == OpenFailure::Damaged) {
        std::string moveWhy;
        movedAside_ = MoveAside(path_, moveWhy);
        if (movedAside_) {
            problem_ = why;
            Log::Error("settings store " + path_.string() + " is damaged (" + why + "); moved it to " +
                       movedAside_->string() + " and started a fresh store");
            failure = OpenAndLoad(false, Clock::now() + kOpenBudget, why);
            if (failure == OpenFailure::None) {
                state_ = State::Recovered;
                return;
            }
            CloseFile();
            disk_.clear();
            cache_.clear();
        } else {
            why += "; could not move it aside: " + moveWhy;
        }
    } else if (failure == OpenFailure::Busy) {
        why = "another program kept it locked for longer than " + std::to_string(kOpenBudget.count()) +
              " ms (" + why + ")";
    }

    // The file cannot be used for writing: keep whatever can still be read, and run from memory.
    state_ = State::MemoryOnly;
    problem_ = why;
    Log::Error("settings store " + path_.string() + " cannot be written (" + why +
               "); values are kept in memory for this session only");
    faulted_ = true;
    std::string readWhy;
    if (std::filesystem::exists(path_, ec) && failure != OpenFailure::Busy) {
        // A write-ahead-log store cannot always be opened in place when its directory is read-only
        // (SQLite wants to make or recover the shared-memory index there): read a private copy.
        const bool read =
            OpenAndLoad(true, Clock::now() + std::chrono::milliseconds(100), readWhy) == OpenFailure::None;
        CloseFile();
        if (!read && !LoadFromCopy(readWhy)) {
            disk_.clear();
            Log::Error("settings store " + path_.string() + " cannot be read either (" + readWhy +
                       "); this session starts from defaults");
        }
        cache_ = disk_;
    }
    CloseFile();
}

SqliteSettingsStore::OpenFailure SqliteSettingsStore::OpenAndLoad(bool readOnly, Clock::time_point deadline,
                                                                  std::string& why) {
    for (;;) {
        OpenFailure failure = OpenFile(readOnly, MillisecondsUntil(deadline), why);
        if (failure == OpenFailure::None) {
            std::int64_t version = -1;
            const bool read = ReadDataVersion(version) && LoadTable(disk_, why);
            if (read) {
                diskVersion_ = version;
                cache_ = disk_;
                sqlite3_busy_timeout(db_, static_cast<int>(writeWait_.count()));
                return OpenFailure::None;
            }
            const int rc = sqlite3_extended_errcode(db_);
            failure = IsBusyCode(rc)          ? OpenFailure::Busy
                      : IsUnavailableCode(rc) ? OpenFailure::Unavailable
                                              : OpenFailure::Damaged;
            if (why.empty()) why = DbError("read");
        }
        if (failure != OpenFailure::Busy || Clock::now() >= deadline) return failure;
        // A second process creating the file or switching it to the log at the same moment: the
        // busy handler does not cover every such race, so try the whole opening again.
        CloseFile();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
        loaded = OpenAndLoad(false, Clock::now() + std::chrono::milliseconds(100), why) == OpenFailure::None;
        CloseFile();
        path_ = original;
    }
    fs::remove_all(dir, ec);
    return loaded;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (!ops_.empty() && Writable()) Flush(kExitWriteWait);
    if (!ops_.empty() && mode_ == Mode::ReadWrite) {
        const std::vector<std::string> names = UnsavedNames();
        Log::Error("settings store " + path_.string() + ": " + std::to_string(names.size()) +
                   (names.size() == 1 ? " change was" : " changes were") +
                   " not saved and are lost: " + Describe(names));
    }
    CloseFile();
}

SqliteSettingsStore::OpenFailure SqliteSettingsStore::OpenFile(bool readOnly, int waitMs, std::string& why) {
    why.clear();
    if (auto damage = HeaderProblem(path_)) {
        why = *damage;
        return OpenFailure::Damaged;
    }
    auto classify = [](int code) {
        return IsBusyCode(code)          ? OpenFailure::Busy
               : IsUnavailableCode(code) ? OpenFailure::Unavailable
                                         : OpenFailure::Damaged;
    };
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ != nullptr ? DbError("open") : std::string("open: ") + sqlite3_errstr(rc);
        return classify(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, waitMs);

    auto fail = [&](int code, std::string_view what) {
        why = DbError(what);
        return classify(code);
    };

    // The first statement reads the header: a file that is not a database, or one with a header
    // the engine does not support, fails here. The whole file is checked, indexes included (the
    // table is small): a damaged index would let a write add a second record of one name.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "check");
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        if (!verdict.empty()) verdict += "; ";
        verdict += text != nullptr ? reinterpret_cast<const char*>(text) : "";
        if (verdict.size() > 300) break;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "check");
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return OpenFailure::Damaged;
    }

    // A table of that name with other columns is somebody else's file, not a store.
    auto shapeIsRight = [&](bool& present) {
        sqlite3_stmt* info = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info, nullptr);
        if (rc != SQLITE_OK) return false;
        int columns = 0;
        bool right = true;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            ++columns;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
            const std::string n = name != nullptr ? name : "";
            const std::string t = type != nullptr ? type : "";
            const int notNull = sqlite3_column_int(info, 3);
            const int key = sqlite3_column_int(info, 5);
            if (n == "name")
                right = right && t == "TEXT" && key == 1;
            else if (n == "value")
                right = right && t == "TEXT" && notNull == 1 && key == 0;
            else
                right = false;
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE) return false;
        present = columns > 0;
        return right && (columns == 0 || columns == 2);
    };
    bool present = false;
    if (!shapeIsRight(present)) {
        if (rc != SQLITE_DONE) return fail(rc, "check");
        why = "the prefs table has columns of another program";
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
    if (!present) {
        rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "create table");
    }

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
        if (rc != SQLITE_OK) return fail(rc, "prepare");
    }
    return OpenFailure::None;
}

bool SqliteSettingsStore::ReadDataVersion(std::int64_t& version) {
    if (dataVersion_ == nullptr &&
        sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_,
                           nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(dataVersion_);
    if (rc == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    return rc == SQLITE_ROW;
}

bool SqliteSettingsStore::LoadTable(TextMap& into, std::string& why) {
    into.clear();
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
        into.insert_or_assign(std::string(name, static_cast<std::size_t>(nameSize)),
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
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_, &dataVersion_}) {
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

void SqliteSettingsStore::Insert(TextMap& records, const std::string& name, const std::string& value) {
    if (spareNodes_.empty()) {
        records.emplace(name, value);
        return;
    }
    TextMap::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key().assign(name);
    node.mapped().assign(value);
    records.insert(std::move(node));
}

void SqliteSettingsStore::MakeRecordRoom() {
    // Both cache_ and disk_ take a node for a new record.
    constexpr std::size_t kNodes = 2 * kRecordsAhead;
    if (spareNodes_.size() < kNodes) {
        // Room for a hashed record name and a short value, so that filling them allocates nothing.
        constexpr std::size_t kNameRoom = 40, kValueRoom = 32;
        TextMap made;
        made.reserve(kNodes);
        spareNodes_.reserve(kNodes);
        for (std::size_t i = spareNodes_.size(); i < kNodes; ++i) {
            std::string name(kNameRoom, '\0');
            name += std::to_string(i); // distinct keys
            made.emplace(std::move(name), std::string(kValueRoom, '\0'));
        }
        while (!made.empty()) {
            TextMap::node_type node = made.extract(made.begin());
            node.key().clear();
            node.mapped().clear();
            spareNodes_.push_back(std::move(node));
        }
    }
    cache_.reserve(cache_.size() + kRecordsAhead);
    disk_.reserve(disk_.size() + kRecordsAhead);
    ops_.reserve(8);
    spareOps_.reserve(8);
}

void SqliteSettingsStore::Apply(TextMap& records, const Op& op) {
    switch (op.kind) {
    case Op::Kind::Set:
        if (auto it = records.find(op.name); it != records.end()) {
            it->second.assign(op.value);
        } else {
            Insert(records, op.name, op.value);
        }
        break;
    case Op::Kind::Delete:
        if (auto it = records.find(op.name); it != records.end()) records.erase(it);
        break;
    case Op::Kind::ClearAll:
        records.clear();
        break;
    case Op::Kind::Modify: {
        auto it = records.find(op.name);
        next_.clear();
        if (!op.modify(it != records.end() ? &it->second : nullptr, next_)) break;
        if (it != records.end()) {
            it->second.assign(next_);
        } else {
            Insert(records, op.name, next_);
        }
        break;
    }
    }
}

void SqliteSettingsStore::ApplyUnseenToView() {
    for (; viewApplied_ < ops_.size(); ++viewApplied_)
        Apply(cache_, ops_[viewApplied_]);
}

void SqliteSettingsStore::Queue(Op::Kind kind, std::string_view name, std::string_view value,
                                const Modifier* modify) {
    // A value or a removal makes every earlier change of that record moot; removing everything
    // makes every earlier change moot. Dropping them keeps the queue short during a long lock.
    if (kind != Op::Kind::Modify) {
        ApplyUnseenToView();
        const auto moot = [kind, name](const Op& earlier) {
            return kind == Op::Kind::ClearAll || (earlier.kind != Op::Kind::ClearAll && earlier.name == name);
        };
        std::erase_if(ops_, moot);
        viewApplied_ = ops_.size();
    }
    // A written change's texts keep their room for this one.
    Op op;
    if (!spareOps_.empty()) {
        op = std::move(spareOps_.back());
        spareOps_.pop_back();
    }
    op.kind = kind;
    op.name.assign(name);
    op.value.assign(value);
    op.modify = modify ? *modify : Modifier{};
    ops_.push_back(std::move(op));
    if (!Writable()) {
        // No disk to replay against: the view is all there is; keep the outcome as a value so
        // that the queue stays one entry per record.
        ApplyUnseenToView();
        Op& last = ops_.back();
        if (last.kind == Op::Kind::Modify) {
            Op settled{Op::Kind::Delete, last.name, {}, {}};
            if (auto it = cache_.find(last.name); it != cache_.end())
                settled = {Op::Kind::Set, last.name, it->second, {}};
            ops_.pop_back();
            viewApplied_ = ops_.size();
            std::erase_if(ops_, [&settled](const Op& earlier) {
                return earlier.kind != Op::Kind::ClearAll && earlier.name == settled.name;
            });
            ops_.push_back(std::move(settled));
            viewApplied_ = ops_.size();
        }
    }
    Persist();
}

void SqliteSettingsStore::SetText(std::string_view name, std::string_view value) {
    Queue(Op::Kind::Set, name, value, nullptr);
}

void SqliteSettingsStore::Delete(std::string_view name) {
    Queue(Op::Kind::Delete, name, {}, nullptr);
}

void SqliteSettingsStore::DeleteAll() {
    Queue(Op::Kind::ClearAll, {}, {}, nullptr);
}

bool SqliteSettingsStore::Modify(std::string_view name, const Modifier& modify, std::string& after) {
    Queue(Op::Kind::Modify, name, {}, &modify);
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        after.clear();
        return false;
    }
    after.assign(it->second);
    return true;
}

std::vector<std::string> SqliteSettingsStore::UnsavedNames() const {
    std::vector<std::string> names;
    for (const Op& op : ops_) {
        std::string name = op.kind == Op::Kind::ClearAll ? std::string("*") : op.name;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

std::string SqliteSettingsStore::Describe(const std::vector<std::string>& names) const {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name == "*" ? std::string("every record removed") : describe_ ? describe_(name) : name;
    }
    return text;
}

void SqliteSettingsStore::SetWriteWait(std::chrono::milliseconds wait) {
    writeWait_ = wait;
    if (db_ != nullptr) sqlite3_busy_timeout(db_, static_cast<int>(writeWait_.count()));
}

bool SqliteSettingsStore::Flush(std::chrono::milliseconds wait) {
    if (ops_.empty()) return true;
    if (!Writable()) return false;
    const std::chrono::milliseconds play = writeWait_;
    SetWriteWait(wait);
    Persist();
    SetWriteWait(play);
    return ops_.empty();
}

void SqliteSettingsStore::Refresh() {
    MakeRecordRoom();
    if (!Writable()) return;
    if (!ops_.empty()) {
        Persist();
        return;
    }
    std::int64_t version = -1;
    if (!ReadDataVersion(version) || version == diskVersion_) return;
    std::string why;
    TextMap fresh;
    if (!LoadTable(fresh, why)) return; // busy or failing: the next write reads it again
    disk_ = std::move(fresh);
    diskVersion_ = version;
    cache_ = disk_;
}

void SqliteSettingsStore::Save() {
    if (!Writable()) return;
    if (!ops_.empty()) Persist();
    if (!wal_ || faulted_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        Log::Error("settings store " + path_.string() + ": " + DbError("checkpoint"));
    }
}

void SqliteSettingsStore::Persist() {
    if (ops_.empty()) return;
    if (!Writable()) {
        lastWriteFailed_ = true;
        ApplyUnseenToView();
        return;
    }
    std::string why;
    bool busy = false;
    const std::size_t count = ops_.size();
    if (WritePending(why, busy)) {
        lastWriteFailed_ = false;
        if (faulted_ || lockedOut_) {
            Log::Info("settings store " + path_.string() + ": saving works again; " + std::to_string(count) +
                      (count == 1 ? " change" : " changes") + " kept in memory are saved");
            faulted_ = false;
            lockedOut_ = false;
        }
        return;
    }
    lastWriteFailed_ = true;
    if (busy) {
        if (!lockedOut_ && !faulted_) {
            lockedOut_ = true;
            Log::Error("settings store " + path_.string() +
                       " is locked by another program; changes are kept and saved as soon as it lets go");
        }
    } else if (!faulted_) {
        faulted_ = true;
        Log::Error("settings store " + path_.string() + ": cannot save (" + why +
                   "); values are kept in memory until saving works again");
    }
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement, std::string& why, int* code) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) why = DbError("write");
    if (code != nullptr) *code = rc;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool SqliteSettingsStore::WritePending(std::string& why, bool& busy) {
    auto bindText = [](sqlite3_stmt* s, int index, std::string_view text) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    };
    int rc = SQLITE_OK;
    if (!Step(begin_, why, &rc)) {
        busy = IsBusyCode(rc);
        ApplyUnseenToView();
        return false;
    }
    // Holding the write lock: if another connection committed since the table was last read, read
    // it again, so that every operation below applies to what is on disk now.
    bool reread = false;
    std::int64_t version = -1;
    bool ok = ReadDataVersion(version);
    if (!ok) why = DbError("read");
    if (ok && version != diskVersion_) {
        ok = LoadTable(disk_, why);
        reread = ok;
        diskVersion_ = ok ? version : -1;
    }
    // The operations are applied to disk_ in place, without a copy of the table per write: a
    // write that fails rolls back and reads the table from the file again.
    TextMap& next = disk_;
    bool touched = false;
    for (auto it = ops_.begin(); ok && it != ops_.end(); ++it) {
        touched = true;
        const Op& op = *it;
        switch (op.kind) {
        case Op::Kind::ClearAll:
            ok = Step(deleteAll_, why, &rc);
            break;
        case Op::Kind::Delete:
            ok = bindText(delete_, 1, op.name) && Step(delete_, why, &rc);
            break;
        case Op::Kind::Set:
        case Op::Kind::Modify: {
            // The value before, kept in a buffer that lives from write to write.
            const auto before = next.find(op.name);
            const bool had = before != next.end();
            if (had) previous_.assign(before->second);
            Apply(next, op);
            const auto after = next.find(op.name);
            if (after == next.end() || (had && previous_ == after->second)) break; // nothing changed
            ok = bindText(upsert_, 1, op.name) && bindText(upsert_, 2, after->second);
            ok = ok ? Step(upsert_, why, &rc) : (why = "value too long", false);
            break;
        }
        }
        if (op.kind == Op::Kind::Delete || op.kind == Op::Kind::ClearAll) Apply(next, op);
    }
    if (ok) ok = Step(commit_, why, &rc);
    if (ok) {
        // Reads see the table as written. Without a fresh read, the view already is the old
        // table with the same operations in the same order: applying the ones it has not seen
        // yet makes it equal to disk_ without copying the table.
        if (reread) {
            cache_ = disk_;
        } else {
            ApplyUnseenToView();
        }
        for (Op& op : ops_)
            spareOps_.push_back(std::move(op));
        ops_.clear();
        viewApplied_ = 0;
        return true;
    }
    busy = IsBusyCode(rc);
    if (sqlite3_get_autocommit(db_) == 0) {
        std::string ignored;
        Step(rollback_, ignored);
    }
    if (touched) {
        // disk_ holds operations the file does not: read the table again; when that fails too,
        // the next write reads it before it changes anything (an unknown version).
        std::string ignored;
        std::int64_t now = -1;
        if (ReadDataVersion(now) && LoadTable(disk_, ignored)) {
            reread = reread || now != diskVersion_;
            diskVersion_ = now;
        } else {
            diskVersion_ = -1;
            reread = false; // the view keeps the table it was built on
        }
    }
    if (reread) {
        // What reads see is now the table as another process left it, with the queue on top.
        cache_ = disk_;
        viewApplied_ = 0;
    }
    ApplyUnseenToView();
    return false;
}

} // namespace engine
