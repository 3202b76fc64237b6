// prefs_writer write DIR: writes an increasing counter into the store of DIR, one durable set at a
// time, and prints each value once its set has returned (acknowledged), until it is killed.
// prefs_writer check DIR: verifies the store after a kill and prints "counter N".
// prefs_writer add DIR N: adds 1 to a shared total N times, each a read-modify-write of its own;
// several run at once on one directory, and the total must come to the sum of their N.
// prefs_writer total DIR: prints "total N", the shared total on disk.
//
// The fault script kills the writer at random moments and checks that the store opens cleanly and
// that the counter never falls behind the last acknowledged value.

#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using engine::SqliteSettingsStore;

constexpr const char* kSentinel = "written once, never changed";

int Write(const char* dir) {
    SqliteSettingsStore store(dir);
    if (!store.Writable()) {
        std::fprintf(stderr, "store not writable: %s\n", store.Problem().c_str());
        return 1;
    }
    engine::SettingsStoreScope scope(store);
    if (!ProtectedPrefs::HasKey("Sentinel")) ProtectedPrefs::SetString("Sentinel", kSentinel);
    std::int32_t counter = ProtectedPrefs::GetInt("Counter", 0);
    for (;;) {
        ++counter;
        // Records of changing sizes around the counter, so that commits span several pages and
        // the log is checkpointed now and then.
        ProtectedPrefs::SetString("Burst" + std::to_string(counter % 8),
                                  std::string(static_cast<std::size_t>(counter % 900), 'x'));
        ProtectedPrefs::SetInt("Counter", counter);
        if (store.LastWriteFailed()) {
            std::fprintf(stderr, "write failed at %d\n", counter);
            return 1;
        }
        std::printf("%d\n", counter);
        std::fflush(stdout);
        if (counter % 500 == 0) store.Save();
    }
}

int Add(const char* dir, int times) {
    SqliteSettingsStore store(dir);
    if (!store.Writable()) {
        std::fprintf(stderr, "store not writable: %s\n", store.Problem().c_str());
        return 1;
    }
    engine::SettingsStoreScope scope(store);
    for (int i = 0; i < times; ++i) {
        ProtectedPrefs::AddInt("Shared", 1, 0);
        // A bigger record beside it now and then, so that commits differ in size.
        if (i % 50 == 0)
            ProtectedPrefs::SetString("Burst", std::string(static_cast<std::size_t>(i % 900), 'y'));
    }
    // Whatever a lock kept back is written before the process ends.
    if (!store.Flush(std::chrono::milliseconds(5000))) {
        std::fprintf(stderr, "changes left unsaved\n");
        return 1;
    }
    return 0;
}

int Total(const char* dir) {
    SqliteSettingsStore store(dir, SqliteSettingsStore::Mode::ReadOnly);
    engine::SettingsStoreScope scope(store);
    std::printf("total %d\n", ProtectedPrefs::GetInt("Shared", 0));
    return 0;
}

int Check(const char* dir) {
    const std::string file = std::string(dir) + "/" + std::string(SqliteSettingsStore::kFileName);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("cannot open: %s\n", db != nullptr ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 1;
    }
    std::string verdict;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            verdict += text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (verdict != "ok") {
        std::printf("integrity_check: %s\n", verdict.c_str());
        return 1;
    }

    SqliteSettingsStore store(dir);
    if (store.OpenState() != SqliteSettingsStore::State::Opened) {
        std::printf("store did not open cleanly: %s\n", store.Problem().c_str());
        return 1;
    }
    engine::SettingsStoreScope scope(store);
    if (ProtectedPrefs::HasKey("Counter") && ProtectedPrefs::GetString("Sentinel") != kSentinel) {
        std::printf("sentinel record changed\n");
        return 1;
    }
    std::printf("counter %d\n", ProtectedPrefs::GetInt("Counter", 0));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool add = argc == 4 && std::strcmp(argv[1], "add") == 0;
    if (!add && (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "check") != 0 &&
                               std::strcmp(argv[1], "total") != 0))) {
        std::fprintf(stderr, "usage: prefs_writer write|check|total DATA_DIR | add DATA_DIR TIMES\n");
        return 2;
    }
    ProtectedPrefs::SetDeviceId("prefs-writer");
    if (add) return Add(argv[2], std::atoi(argv[3]));
    if (std::strcmp(argv[1], "total") == 0) return Total(argv[2]);
    return std::strcmp(argv[1], "write") == 0 ? Write(argv[2]) : Check(argv[2]);
}
