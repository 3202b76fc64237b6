/*
 * Runs one set of checks against the in-memory and the SQLite settings store, then checks which
 * store the process reaches through Current(). The fixture builds the store that the bool
 * parameter picks and hands it over through the common interface, so the checks cannot depend on
 * the kind. The separate last test uses no fixture, because it is about installing stores and not
 * about their contents.
 */
#include "platform/SettingsStore.h"

#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both stores honour the same contract.
class SettingsStoreContract : public ::testing::TestWithParam<bool> {
protected:
    SettingsStoreContract() {
        if (GetParam()) {
            // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
            std::string pattern = (fs::temp_directory_path() / "blockrun-contract-XXXXXX").string();
            dir_ = mkdtemp(pattern.data());
            store_ = std::make_unique<engine::SqliteSettingsStore>(dir_);
        } else {
            store_ = std::make_unique<engine::MemorySettingsStore>();
        }
    }
    ~SettingsStoreContract() override {
        // The store goes first, so that the database is closed before its directory is removed.
        store_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<engine::SettingsStore> store_;
};

TEST_P(SettingsStoreContract, HasGetSetDelete) {
    engine::SettingsStore& s = *store_;
    std::string out = "stale";
    EXPECT_FALSE(s.Has("k"));
    EXPECT_EQ(s.GetText("k"), "");
    EXPECT_FALSE(s.TryGetText("k", out));
    EXPECT_EQ(out, "");

    s.SetText("k", "v1");
    s.SetText("k", "v2");
    s.SetText("empty", "");
    // The length is passed because a plain C string would end at the NUL: 4 + 1 + 3 = 8
    // characters.
    s.SetText(std::string("with\0nul", 8), "it's \"quoted\"; DROP TABLE prefs; --");
    EXPECT_TRUE(s.TryGetText("k", out));
    EXPECT_EQ(out, "v2");
    EXPECT_TRUE(s.Has("empty"));
    EXPECT_EQ(s.GetText(std::string("with\0nul", 8)), "it's \"quoted\"; DROP TABLE prefs; --");
    // Would be true if the store cut keys at the NUL.
    EXPECT_FALSE(s.Has("with"));

    s.Delete("k");
    s.Delete("never-there");
    EXPECT_FALSE(s.Has("k"));
    EXPECT_TRUE(s.Has("empty"));
    s.DeleteAll();
    EXPECT_FALSE(s.Has("empty"));
    s.Save();
    EXPECT_FALSE(s.LastWriteFailed());
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Sqlite" : "Memory"; });

TEST(SettingsStoreCurrent, DefaultsToMemoryAndScopesRestoreThePreviousStore) {
    engine::SettingsStore& fallback = engine::SettingsStore::Current();
    EXPECT_EQ(engine::SettingsStore::Installed(), nullptr);
    fallback.SetText("probe", "1");
    EXPECT_TRUE(fallback.Has("probe"));
    // The default store outlives this test, so the probe is taken out again.
    fallback.Delete("probe");

    engine::MemorySettingsStore outer;
    engine::MemorySettingsStore inner;
    {
        engine::SettingsStoreScope a(outer);
        EXPECT_EQ(&engine::SettingsStore::Current(), &outer);
        {
            engine::SettingsStoreScope b(inner);
            EXPECT_EQ(&engine::SettingsStore::Current(), &inner);
        }
        EXPECT_EQ(&engine::SettingsStore::Current(), &outer);
    }
    EXPECT_EQ(&engine::SettingsStore::Current(), &fallback);
}

} // namespace
