/*
 * Checks typed saving and loading against an in-memory store. Tests write through ProtectedPrefs
 * and then look at the raw records in store_, or plant raw records and read them through
 * ProtectedPrefs. A record's name depends on the key and the device id, and its value is encrypted
 * text with no type attached, which is why one record can be read as int, float or string. The
 * fixture sets a known device id for each test and restores the former one afterwards.
 */
#include "persistence/ProtectedPrefs.h"

#include "persistence/PrefsBuildKeys.h"
#include "persistence/PrefsCodec.h"
#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStoreScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

class ProtectedPrefsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so store_ exists before scope_ takes it, and they
    // are destroyed in reverse. The destructor body runs before that, so the id goes back while
    // both still exist.
    ProtectedPrefsTest() : scope_(store_), previousId_(ProtectedPrefs::ExchangeDeviceId("test-device")) {}
    ~ProtectedPrefsTest() override { ProtectedPrefs::ExchangeDeviceId(previousId_); }

    // The record as the build's settings write it, computed apart from ProtectedPrefs.
    static std::string Name(std::string_view key, std::string_view device = "test-device") {
        return PrefsCodec::StoredName(key, prefs_build::kSecretKey, device);
    }
    static PrefsCodec BuildCodec() {
        return PrefsCodec(*PrefsCodec::ParseHexBlock(prefs_build::kDesKeyHex),
                          *PrefsCodec::ParseHexBlock(prefs_build::kDesIvHex));
    }

    engine::MemorySettingsStore store_;
    engine::SettingsStoreScope scope_;
    std::optional<std::string> previousId_;
};

TEST_F(ProtectedPrefsTest, MissingKeysGiveTheDefaults) {
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 0.0f);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime", "none"), "none");
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", 1), 1);
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore", 2.5f), 2.5f);
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    // Reading with a default must not create a record.
    EXPECT_TRUE(store_.Records().empty());
}

// "300" is three bytes, which padding fills to one 8-byte DES block; eight bytes take 12 base64
// characters, the last being a single '='.
TEST_F(ProtectedPrefsTest, CoinsThreeHundredIsOneHashedRecordOfTwelveBase64Characters) {
    ProtectedPrefs::SetInt("Coins", 300);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 300);

    // Stops the test if the store is empty, since begin() is dereferenced next.
    ASSERT_EQ(store_.Records().size(), 1u);
    const auto& [name, value] = *store_.Records().begin();
    EXPECT_EQ(name.size(), 32u);
    EXPECT_TRUE(
        std::all_of(name.begin(), name.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    EXPECT_EQ(name, Name("Coins"));
    EXPECT_EQ(ProtectedPrefs::StoredName("Coins"), name);
    EXPECT_EQ(value.size(), 12u);
    EXPECT_EQ(value.back(), '=');
    // The build's key and IV, read by the independent hex parser, give the same value.
    EXPECT_EQ(value, BuildCodec().Encrypt("300"));
}

TEST_F(ProtectedPrefsTest, ValuesRoundTripByType) {
    ProtectedPrefs::SetInt("Potatos", -3);
    ProtectedPrefs::SetFloat("HighScore", 1234.56f);
    ProtectedPrefs::SetFloat("Far", 12345678.9f);
    ProtectedPrefs::SetString("LastGiftDateTime", "Tuesday, December 22, 2026");
    EXPECT_EQ(ProtectedPrefs::GetInt("Potatos"), -3);
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 1234.56f);
    EXPECT_EQ(ProtectedPrefs::GetString("HighScore"), "1234.56");
    EXPECT_EQ(ProtectedPrefs::GetString("Far"), "1.234568E+07");
    // 12345678.9f is held as 12345679; the seven saved digits bring back 12345680, so the value
    // read differs from the one set.
    EXPECT_EQ(ProtectedPrefs::GetFloat("Far"), 1.234568e7f);
    EXPECT_EQ(ProtectedPrefs::GetString("LastGiftDateTime"), "Tuesday, December 22, 2026");
}

TEST_F(ProtectedPrefsTest, KeysAreCaseSensitive) {
    ProtectedPrefs::SetInt("Coins", 300);
    EXPECT_FALSE(ProtectedPrefs::HasKey("coins"));
    EXPECT_EQ(ProtectedPrefs::GetInt("COINS", -1), -1);
}

TEST_F(ProtectedPrefsTest, OneRecordPerKeyWhateverTheTypeAndTheLastWriteWins) {
    ProtectedPrefs::SetInt("Score", 5);
    ProtectedPrefs::SetFloat("Score", 2.5f);
    EXPECT_EQ(store_.Records().size(), 1u);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Score"), 2.5f);
    EXPECT_EQ(ProtectedPrefs::GetInt("Score", -1), -1); // "2.5" is not an integer
    ProtectedPrefs::SetInt("Score", 7);
    // The integer text "7" is also valid float text, unlike the reverse case above.
    EXPECT_EQ(ProtectedPrefs::GetFloat("Score"), 7.0f);
}

// Holds because int 3 and string "3" become the same text and encrypting it again gives the same
// result.
TEST_F(ProtectedPrefsTest, SameValueTwiceGivesByteIdenticalRecords) {
    ProtectedPrefs::SetString("Player", "3");
    const std::string first = store_.GetText(Name("Player"));
    ProtectedPrefs::SetInt("Player", 3);
    EXPECT_EQ(store_.GetText(Name("Player")), first);
}

TEST_F(ProtectedPrefsTest, TextThatIsNotANumberGivesNumberDefaultsButReadsAsText) {
    ProtectedPrefs::SetString("Coins", "lots");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 9), 9);
    EXPECT_EQ(ProtectedPrefs::GetFloat("Coins", 9.0f), 9.0f);
    EXPECT_EQ(ProtectedPrefs::GetString("Coins"), "lots");
    // One above the int32 maximum: the default comes back, not a clamped number.
    ProtectedPrefs::SetString("Coins", "2147483648");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 9), 9);
    ProtectedPrefs::SetString("HighScore", "1e39");
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore", 9.0f), 9.0f);
}

TEST_F(ProtectedPrefsTest, UndecodableRecordsGiveDefaultsSilentlyAndStayUntouched) {
    engine::LogCapture log;
    // The first has characters outside the base64 alphabet. The second is well-formed but gives 7
    // bytes, short of a whole 8-byte block.
    const char* bad[] = {"not base64!!", "AAAAAAAAAA==", ""};
    for (const char* value : bad) {
        store_.SetText(Name("Coins"), value);
        // HasKey tells that a record exists, not that it can be read.
        EXPECT_TRUE(ProtectedPrefs::HasKey("Coins"));
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins", 4), 4) << value;
        EXPECT_EQ(ProtectedPrefs::GetFloat("Coins", 4.0f), 4.0f) << value;
        EXPECT_EQ(ProtectedPrefs::GetString("Coins", "d"), "d") << value;
        EXPECT_EQ(ProtectedPrefs::TryGetString("Coins"), std::nullopt);
        EXPECT_EQ(store_.GetText(Name("Coins")), value);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProtectedPrefsTest, AnotherDeviceSeesNoneOfTheRecords) {
    ProtectedPrefs::SetInt("Coins", 300);
    // The id goes into the record name, so the same key now leads to a different name.
    ProtectedPrefs::SetDeviceId("other-device");
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(store_.Records().size(), 1u); // the old record stays, unreachable
    ProtectedPrefs::SetDeviceId("test-device");
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 300);
}

TEST_F(ProtectedPrefsTest, DeleteKeyAndDeleteAll) {
    ProtectedPrefs::SetInt("Coins", 1);
    ProtectedPrefs::SetInt("Pigs", 2);
    // Planted directly in the store, not through ProtectedPrefs, to show that DeleteAll empties
    // the whole store.
    store_.SetText("written-by-someone-else", "x");
    ProtectedPrefs::DeleteKey("Coins");
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
    EXPECT_TRUE(ProtectedPrefs::HasKey("Pigs"));
    ProtectedPrefs::DeleteAll();
    EXPECT_TRUE(store_.Records().empty());
}

} // namespace
