// Damaged stores: whatever is found in the data directory, the store opens and can be written; a
// file that is no database is moved aside untouched; every record that still reads keeps its value.

#include "FaultFixture.h"

#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <nettle/base64.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <random>
#include <regex>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using faults::RandomBytes;
using faults::ReadFile;
using faults::SeedClosed;
using faults::SeedWithLiveLog;
using faults::CheckSeedValues;
using faults::WriteSeedValues;
using faults::TempDir;
using faults::WriteFile;
using State = SqliteSettingsStore::State;

fs::path Companion(const TempDir& dir, const char* suffix) {
    fs::path p = dir.StoreFile();
    p += suffix;
    return p;
}

struct StoreDamage {
    const char* name;
    std::function<void(const TempDir&)> damage;
    bool movedAside; // the main file is no database and must be kept aside
};

class DamagedStoreTest : public ::testing::TestWithParam<StoreDamage> {
protected:
    TempDir dir_;
    faults::DeviceScope device_;
    engine::LogCapture log_;
};

TEST_P(DamagedStoreTest, OpensKeepsWhatReadsAndNeverOverwritesTheDamagedFile) {
    GetParam().damage(dir_);
    const std::string before = ReadFile(dir_.StoreFile());
    {
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        ASSERT_TRUE(store.Writable()) << store.Problem();
        if (GetParam().movedAside) {
            EXPECT_EQ(store.OpenState(), State::Recovered) << store.Problem();
            const auto aside = dir_.MovedAside();
            ASSERT_EQ(aside.size(), 1u);
            ASSERT_TRUE(store.MovedAsidePath());
            EXPECT_EQ(*store.MovedAsidePath(), aside[0]);
            // prefs.sqlite.damaged-YYYYMMDDTHHMMSSZ
            EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                         std::regex(R"(prefs\.sqlite\.damaged-\d{8}T\d{6}Z)")));
            EXPECT_EQ(ReadFile(aside[0]), before);
            EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
        } else {
            EXPECT_NE(store.OpenState(), State::Recovered) << store.Problem();
            EXPECT_TRUE(dir_.MovedAside().empty());
            EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
        }
        if (GetParam().movedAside || before.empty()) {
            EXPECT_EQ(ProtectedPrefs::GetInt("Coins", -1), -1);
        } else {
            EXPECT_EQ(CheckSeedValues(), "");
        }
        ProtectedPrefs::SetInt("AfterDamage", 5);
        EXPECT_FALSE(store.LastWriteFailed());
    }
    SqliteSettingsStore reopened(dir_.path());
    engine::SettingsStoreScope scope(reopened);
    EXPECT_EQ(reopened.OpenState(), State::Opened) << reopened.Problem();
    EXPECT_EQ(ProtectedPrefs::GetInt("AfterDamage"), 5);
    if (!GetParam().movedAside && !before.empty()) {
        EXPECT_EQ(CheckSeedValues(), "");
    }
    for (const fs::path& aside : dir_.MovedAside())
        EXPECT_EQ(ReadFile(aside), before);
}

void Truncate(const fs::path& path, std::uintmax_t size) { fs::resize_file(path, size); }

void PokeByte(const fs::path& path, std::streamoff offset, char value) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.put(value);
}

const StoreDamage kStoreDamage[] = {
    {"EmptyFile", [](const TempDir& d) { WriteFile(d.StoreFile(), ""); }, false},
    {"RandomBytes", [](const TempDir& d) { WriteFile(d.StoreFile(), RandomBytes(8192, 1)); }, true},
    {"FewerBytesThanAHeader", [](const TempDir& d) { WriteFile(d.StoreFile(), "SQLite"); }, true},
    {"RandomBytesBehindARightHeader",
     [](const TempDir& d) {
         WriteFile(d.StoreFile(), std::string("SQLite format 3\0", 16) + RandomBytes(8176, 2));
     },
     true},
    {"TruncatedToHalf",
     [](const TempDir& d) {
         SeedClosed(d.path());
         Truncate(d.StoreFile(), fs::file_size(d.StoreFile()) / 2);
     },
     true},
    {"TruncatedInsideTheFirstPage",
     [](const TempDir& d) {
         SeedClosed(d.path());
         Truncate(d.StoreFile(), 100);
     },
     true},
    {"GarbageWriteAheadLog",
     [](const TempDir& d) {
         SeedClosed(d.path());
         WriteFile(Companion(d, "-wal"), RandomBytes(20000, 3));
     },
     false},
    {"GarbageSharedMemoryIndex",
     [](const TempDir& d) {
         SeedWithLiveLog(d.path());
         WriteFile(Companion(d, "-shm"), RandomBytes(32768, 4));
     },
     false},
    {"GarbageRollbackJournal",
     [](const TempDir& d) {
         SeedClosed(d.path());
         WriteFile(Companion(d, "-journal"), RandomBytes(9000, 5));
     },
     false},
    // A write cut short: committed frames stay readable, the torn tail is ignored.
    {"LogWithATornTail",
     [](const TempDir& d) {
         SeedWithLiveLog(d.path());
         std::ofstream(Companion(d, "-wal"), std::ios::binary | std::ios::app) << RandomBytes(3000, 6);
     },
     false},
    {"LogWithoutItsSharedMemoryIndex", [](const TempDir& d) { SeedWithLiveLog(d.path()); }, false},
    // One damaged header byte, behind a right magic text. Regression: the engine's refusal
    // ("unsupported file format") or a header that opens read-only for good counted as a store
    // that was merely unavailable, so the game never saved again and the file stayed in place.
    {"HeaderSchemaFormatByte",
     [](const TempDir& d) {
         SeedClosed(d.path());
         PokeByte(d.StoreFile(), 47, 0x7f);
     },
     true},
    {"HeaderWriteVersionByte",
     [](const TempDir& d) {
         SeedClosed(d.path());
         PokeByte(d.StoreFile(), 18, 0x03);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Faults, DamagedStoreTest, ::testing::ValuesIn(kStoreDamage),
                         [](const ::testing::TestParamInfo<StoreDamage>& p) { return std::string(p.param.name); });

// Rows of the prefs table of the file, read past its index: (name, count) for every name that
// appears more than once, and whether `name` appears at all.
struct TableScan {
    std::vector<std::string> duplicates;
    bool holds = false;
};

TableScan ScanTable(const fs::path& file, const std::string& name) {
    TableScan scan;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // "name || ''" keeps the engine from answering through the index.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name || '', count(*) FROM prefs NOT INDEXED GROUP BY name || ''",
                                 -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string row = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (sqlite3_column_int(s, 1) > 1) scan.duplicates.push_back(row);
        if (row == name) scan.holds = true;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return scan;
}

// Regression: a name changed inside the index's page passes the quick check; a write then added a
// second record of that name beside the old one, and deleting it left the old value readable.
TEST(DamagedIndexTest, IsFoundAtOpeningMovedAsideAndWritesAndDeletesWorkAfterwards) {
    TempDir dir;
    faults::DeviceScope device;
    engine::LogCapture log;
    SeedClosed(dir.path());
    const std::string coins = ProtectedPrefs::StoredName("Coins");
    {
        // Find the page of the name index and the "Coins" record's name in it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dir.StoreFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(
                      db, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'prefs'",
                      -1, &s, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        const int root = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        const int pageSize = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        // With 64 short names the whole index fits its root page.
        std::string file = ReadFile(dir.StoreFile());
        const std::size_t page = static_cast<std::size_t>(root - 1) * static_cast<std::size_t>(pageSize);
        const std::size_t at = file.find(coins, page);
        ASSERT_TRUE(at != std::string::npos &&
                    at + coins.size() <= page + static_cast<std::size_t>(pageSize));
        // Its last digit changed: the order of the index stays, only its content is wrong.
        char& last = file[at + coins.size() - 1];
        last = last == '0' ? '1' : '0';
        WriteFile(dir.StoreFile(), file);
    }
    const std::string before = ReadFile(dir.StoreFile());
    {
        SqliteSettingsStore store(dir.path());
        engine::SettingsStoreScope scope(store);
        EXPECT_EQ(store.OpenState(), State::Recovered) << store.Problem();
        ASSERT_EQ(dir.MovedAside().size(), 1u);
        EXPECT_EQ(ReadFile(dir.MovedAside()[0]), before);
        ProtectedPrefs::SetInt("Coins", 5);
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 5);
        ProtectedPrefs::DeleteKey("Coins");
        EXPECT_FALSE(store.LastWriteFailed());
    }
    const TableScan scan = ScanTable(dir.StoreFile(), coins);
    EXPECT_TRUE(scan.duplicates.empty());
    EXPECT_FALSE(scan.holds);
    SqliteSettingsStore reopened(dir.path());
    engine::SettingsStoreScope scope(reopened);
    EXPECT_EQ(reopened.OpenState(), State::Opened) << reopened.Problem();
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
}

// Records that are damaged one by one inside a healthy store.
class DamagedRecordsTest : public ::testing::Test {
protected:
    static std::string Base64(const std::string& bytes) {
        std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
        base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(),
                          reinterpret_cast<const std::uint8_t*>(bytes.data()));
        return out;
    }
    static std::string Unbase64(const std::string& text) {
        base64_decode_ctx ctx;
        base64_decode_init(&ctx);
        std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
        std::size_t size = out.size();
        EXPECT_EQ(base64_decode_update(&ctx, &size, reinterpret_cast<std::uint8_t*>(out.data()), text.size(),
                                       text.data()),
                  1);
        EXPECT_EQ(base64_decode_final(&ctx), 1);
        out.resize(size);
        return out;
    }
    // Writes a raw record straight into the file, as another program or a bad sector would.
    void WriteRaw(const std::string& name, const std::string& value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.StoreFile().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(name, value) VALUES(?1, ?2)", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    TempDir dir_;
    faults::DeviceScope device_;
    engine::LogCapture log_;
};

TEST_F(DamagedRecordsTest, EveryReadableRecordKeepsItsValueAndTheRestGiveDefaults) {
    std::string truncatedBlock;
    {
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        WriteSeedValues();
        // Eight bytes of text plus a whole padding block; dropping the padding block leaves a
        // block whose last byte (0) is no valid padding, whatever the key.
        ProtectedPrefs::SetString("Scratch", "abcd");
        const std::string cipher = Unbase64(store.GetText(ProtectedPrefs::StoredName("Scratch")));
        ASSERT_EQ(cipher.size(), 16u);
        truncatedBlock = Base64(cipher.substr(0, 8));
    }
    struct Bad {
        const char* key;
        std::string raw;   // written in place of the record (empty: written as text by the game)
        std::string text;  // written by SetString when raw is empty
        const char* what;
        bool floatDefault = true; // whether GetFloat falls back to its default too
    };
    const Bad bad[] = {
        {"DamagedA", "not base64!!", "", "not Base64"},
        {"DamagedB", "AAAAAAA=", "", "five bytes, not whole 8-byte blocks"},
        {"DamagedC", truncatedBlock, "", "bad padding"},
        {"DamagedD", "", "", "empty record"},
        {"DamagedE", "", "lots", "not a number"},
        {"DamagedF", "", "2147483648", "integer out of range", false},
        {"DamagedG", "", "1e39", "float out of range"},
    };
    {
        SqliteSettingsStore store(dir_.path());
        engine::SettingsStoreScope scope(store);
        for (const Bad& b : bad) {
            if (!b.text.empty()) ProtectedPrefs::SetString(b.key, b.text);
        }
    }
    for (const Bad& b : bad) {
        if (b.text.empty()) WriteRaw(ProtectedPrefs::StoredName(b.key), b.raw);
    }

    SqliteSettingsStore store(dir_.path());
    engine::SettingsStoreScope scope(store);
    EXPECT_EQ(store.OpenState(), State::Opened) << store.Problem();
    EXPECT_EQ(CheckSeedValues(), "");
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_TRUE(ProtectedPrefs::HasKey(b.key));
        EXPECT_EQ(ProtectedPrefs::GetInt(b.key, 77), 77);
        if (b.floatDefault) {
            EXPECT_EQ(ProtectedPrefs::GetFloat(b.key, 7.5f), 7.5f);
        }
        if (b.text.empty()) {
            EXPECT_EQ(ProtectedPrefs::GetString(b.key, "dflt"), "dflt");
            // The bad record stays as it was until the game overwrites it.
            EXPECT_EQ(store.GetText(ProtectedPrefs::StoredName(b.key)), b.raw);
        } else {
            EXPECT_EQ(ProtectedPrefs::GetString(b.key), b.text);
        }
    }
    EXPECT_EQ(ProtectedPrefs::GetFloat("DamagedF", 7.5f), 2147483648.0f);
    EXPECT_TRUE(dir_.MovedAside().empty());
    EXPECT_TRUE(log_.lines().empty());

    ProtectedPrefs::SetInt("DamagedA", 41);
    EXPECT_EQ(ProtectedPrefs::GetInt("DamagedA"), 41);
}

} // namespace
