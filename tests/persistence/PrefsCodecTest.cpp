#include "persistence/PrefsCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Test settings, independent of the build's: DES key 0123456789ABCDEF, IV 1234567890ABCDEF, salt
// "TestSaltValue!" (14 characters), device id "device-0001".
const PrefsCodec::Block kKey = *PrefsCodec::ParseHexBlock("0123456789ABCDEF");
const PrefsCodec::Block kIv = *PrefsCodec::ParseHexBlock("1234567890ABCDEF");
constexpr const char* kSalt = "TestSaltValue!";
constexpr const char* kDevice = "device-0001";

// Expected names from Python: hashlib.md5((key + 'TestSaltValue!' +
// 'device-0001').encode('utf-8')).hexdigest()
TEST(PrefsCodec, StoredNameMatchesMd5OfKeySaltAndDevice) {
    struct Case {
        const char* key;
        const char* name;
    };
    const Case cases[] = {
        {"Coins", "e641e1b6daeb5650266adb303b0114f3"},
        {"coins", "9201d9e813eb78cab29bcf519f1ce869"}, // keys are case-sensitive
        {"Character15", "33bef2583086b8ac42152dfde9f247f0"},
        {"M\xC3\xBCnze", "cb56173ebc3604e7c36486e287db2043"}, // "Münze": hashed as UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefsCodec::StoredName(c.key, kSalt, kDevice), c.name) << c.key;
    EXPECT_NE(PrefsCodec::StoredName("Coins", kSalt, "device-0002"), cases[0].name);
}

// Expected values from OpenSSL 3:
//   printf '%s' TEXT | iconv -f UTF-8 -t UTF-16LE |
//   openssl enc -des-cbc -K 0123456789ABCDEF -iv 1234567890ABCDEF -provider legacy -provider default -base64
//   -A
TEST(PrefsCodec, EncryptMatchesOpensslDesCbcOfUtf16le) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"300", "yAdErS9w6LM="},              // 6 bytes: one block
        {"", "whEGRIweE8U="},                 // nothing: one block of padding
        {"abcd", "fKHuuVFL4Pt1hdd7yGEp6w=="}, // exactly 8 bytes: a whole extra padding block
        {"-2147483648", "kVLCvlkpsUSRqTypZQfAIRUos0nzJKE1"},
        {"1.234568E+07", "Tm5ll7U7H34Kr4aGeCZ1DONGv6AY6iiAKkRelqGo7Ec="},
        {"2026\xE5\xB9\xB4"
         "12\xE6\x9C\x88"
         "22\xE6\x97\xA5\xE6\x98\x9F\xE6\x9C\x9F\xE4\xBA\x8C",
         "HGnJ9WxjLMkN6OMYPHWDEdFsj4/d9YLZ+9qyZvzFpjM="}, // "2026年12月22日星期二"
        {"Tuesday, December 22, 2026",
         "PvbzrRa4pEPll/kFYdXyICQygHxV7TV9e/PWAR3ogpGKCZMeuOuW49F5irs4CXZZQJ9Yu6lBQaI="},
        {"\xF0\x9F\x90\xB7", "+mNea6SBGVQ="}, // U+1F437: a surrogate pair
    };
    const PrefsCodec codec(kKey, kIv);
    for (const Case& c : cases) {
        EXPECT_EQ(codec.Encrypt(c.text), c.stored) << c.text;
        EXPECT_EQ(codec.Decrypt(c.stored), std::optional<std::string>(c.text)) << c.text;
    }
    EXPECT_EQ(PrefsCodec::EncryptValue("300", kKey, kIv), "yAdErS9w6LM=");
}

TEST(PrefsCodec, InvalidUtf8IsStoredAsReplacementCharacter) {
    const PrefsCodec codec(kKey, kIv);
    EXPECT_EQ(codec.Decrypt(codec.Encrypt("a\xFF"
                                          "b")),
              std::optional<std::string>("a\xEF\xBF\xBD"
                                         "b"));
}

// Each stored value below fails one step of decryption. The ciphertexts come from OpenSSL with the
// test key and IV (as above), fed raw bytes with printf:
//   bad padding:    printf '3\x000\x000\x00\x02\x03' | openssl enc ... -nopad
//   zero padding:   printf '3\x000\x000\x00\x00\x00' | openssl enc ... -nopad
//   odd length:     printf 'abc'                      | openssl enc ...   (3 bytes: not UTF-16)
//   lone surrogate: printf '\x00\xd8'                 | openssl enc ...   (U+D800 alone)
//   other key:      "300" in UTF-16LE under key 0E329232EA6D0D73        (padding does not verify)
TEST(PrefsCodec, DecryptRejectsEveryMalformedValue) {
    struct Case {
        const char* stored;
        const char* why;
    };
    const Case cases[] = {
        {"not base64!!", "not Base64"},
        {"yAdErS9w6LM", "Base64 without its padding"},
        {"", "no bytes at all"},
        {"AAAAAAAAAA==", "7 bytes: not whole blocks"},
        {"yAdErS9w6LMA", "9 bytes: not whole blocks"},
        {"C7Vw2QNQnWM=", "padding bytes differ"},
        {"+ohzmQccOwk=", "padding byte 0"},
        {"gY7EOSmtP1w=", "odd byte count"},
        {"ASXMaUjuwag=", "lone surrogate"},
        {"84aSsjnCSDU=", "written under another key"},
    };
    const PrefsCodec codec(kKey, kIv);
    for (const Case& c : cases)
        EXPECT_EQ(codec.Decrypt(c.stored), std::nullopt) << c.why;
}

TEST(PrefsCodec, ParseHexBlockTakesExactlySixteenDigits) {
    EXPECT_EQ(PrefsCodec::ParseHexBlock("3a6d1F4C8B2E5970"),
              (PrefsCodec::Block{0x3a, 0x6d, 0x1f, 0x4c, 0x8b, 0x2e, 0x59, 0x70}));
    EXPECT_EQ(PrefsCodec::ParseHexBlock("3A6D1F4C8B2E597"), std::nullopt);
    EXPECT_EQ(PrefsCodec::ParseHexBlock("3A6D1F4C8B2E5970A"), std::nullopt);
    EXPECT_EQ(PrefsCodec::ParseHexBlock("3A6D1F4C8B2E597G"), std::nullopt);
}

} // namespace
