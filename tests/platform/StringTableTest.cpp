// The text table mechanism: filling by key, gaps, misuse, the language of a locale id and the
// one-number text format.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/StringTable.h"

namespace {

using engine::StringTable;

TEST(StringTableTest, KeysInAnyOrderAndTheGapsBetweenThem) {
    // Key 1 is never given and key 3 is given an empty text; Missing() must list both. The size
    // comes from the first constructor argument, not from the entries.
    const StringTable::Entry entries[] = {{2, "two"}, {0, "zero"}, {3, ""}};
    const StringTable t(4, entries);
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(t.Get(0), "zero");
    EXPECT_EQ(t.Get(2), "two");
    EXPECT_EQ(t.Get(1), "");
    EXPECT_EQ(t.Get(4), "") << "a key past the end has no text, and reads nothing outside the table";
    EXPECT_EQ(t.Missing(), (std::vector<std::size_t>{1, 3})) << "an empty text counts as missing";
}

TEST(StringTableTest, AKeyTwiceOrOutOfRangeIsRefused) {
    const StringTable::Entry twice[] = {{0, "a"}, {0, "b"}};
    EXPECT_THROW(StringTable(2, twice), std::logic_error);
    // A table of size 2 has keys 0 and 1, so 2 is the first one out of range.
    const StringTable::Entry past[] = {{2, "a"}};
    EXPECT_THROW(StringTable(2, past), std::logic_error);
}

TEST(StringTableTest, LanguageOfALocaleId) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The language is the part before the first "_", "-", "." or "@", in lower case. "C" and
    // "POSIX" name no language and give an empty text, also with an encoding behind them, as in
    // "C.UTF-8".
    const Case cases[] = {
        {"zh_CN", "zh"},       {"zh_TW", "zh"},      {"zh-Hant-TW", "zh"},
        {"zh", "zh"},          {"ZH_cn", "zh"}, // written in capitals by hand
        {"en_US.UTF-8", "en"}, {"de_DE@euro", "de"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},      {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::LocaleLanguage(c.locale), c.language) << c.locale;
}

TEST(StringTableTest, FormatPutsTheNumberInEverySlot) {
    EXPECT_EQ(engine::FormatText("加载中 {0}%", "42"), "加载中 42%");
    EXPECT_EQ(engine::FormatText("{0}", "7"), "7");
    EXPECT_EQ(engine::FormatText("{0} of {0}", "3"), "3 of 3");
    EXPECT_EQ(engine::FormatText("no slot", "1"), "no slot");
    // Neither another slot number nor a slot without its closing brace counts, and such text comes
    // through unchanged.
    EXPECT_EQ(engine::FormatText("{1} {0", "1"), "{1} {0") << "only the exact slot is replaced";
}

} // namespace
