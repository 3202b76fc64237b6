// prefs_writer write DIR: writes an increasing counter into the store of DIR, one durable set at a
// time, and prints each value once its set has returned (acknowledged), until it is killed.
// prefs_writer check DIR: verifies the store after a kill and prints "counter N".
//
// The fault script kills the writer at random moments and checks that the store opens cleanly and
// that the counter never falls behind the last acknowledged value.

#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <cstdio>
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
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: prefs_writer write|check DATA_DIR\n");
        return 2;
    }
    ProtectedPrefs::SetDeviceId("prefs-writer");
    return std::strcmp(argv[1], "write") == 0 ? Write(argv[2]) : Check(argv[2]);
}
