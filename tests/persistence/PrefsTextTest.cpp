/*
 * Pins down the text form of saved numbers. Tables of input and expected result are run through
 * ParseInt, FormatInt, ParseFloat and FormatFloat, with std::nullopt standing for text that must
 * be refused. The float cases also check that the global locale has no influence, and that NaN and
 * negative infinity survive being written and read back.
 */
#include "persistence/PrefsText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <optional>

namespace {

TEST(PrefsText, IntegerParseAcceptsBlanksAndOneSign) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Blanks are accepted around the number but not inside it, so "4 2" fails, and leading zeros
    // stay decimal: "007" is 7. Both int32 limits parse; one step past either is refused, not
    // clamped.
    const Case cases[] = {
        {"300", 300},
        {"-7", -7},
        {"+5", 5},
        {"  42\t\n", 42},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt}, // out of range
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"4 2", std::nullopt},
        {"12abc", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"+", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefsText::ParseInt(c.text), c.value) << '"' << c.text << '"';
    // Written as a subtraction because the literal 2147483648 does not fit in a 32-bit int.
    EXPECT_EQ(PrefsText::FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(PrefsText::FormatInt(0), "0");
}

// Expected texts agree with Python's '%.7G' applied to the float32 value (struct round trip).
TEST(PrefsText, FloatTextHasSevenSignificantDigitsAndExponentOnlyAtTheEnds) {
    struct Case {
        float value;
        const char* text;
    };
    // 12345678.9f is held as 12345679, which seven digits round to 1.234568E+07. Trailing zeros
    // are dropped, and minus zero loses its sign.
    const Case cases[] = {
        {1234.56f, "1234.56"},
        {12345678.9f, "1.234568E+07"},
        {0.00001234f, "1.234E-05"},
        {-42.5f, "-42.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {5.0f, "5"},
        {0.0001f, "0.0001"},              // smallest magnitude in plain form
        {0.00009999999f, "9.999999E-05"}, // just below it
        {9999999.0f, "9999999"},          // largest in plain form
        {10000000.0f, "1E+07"},
        {123456789.0f, "1.234568E+08"},
        {-0.001f, "-0.001"},
        {1.0f / 3.0f, "0.3333333"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefsText::FormatFloat(c.value), c.text) << c.text;
}

TEST(PrefsText, FloatTextIgnoresTheGlobalLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet and frees it. The call returns the former global locale, which
    // has to be put back at the end or later tests in the process would run with a comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(PrefsText::FormatFloat(1234.56f), "1234.56");
    EXPECT_EQ(PrefsText::ParseFloat("1234.56"), 1234.56f);
    // Refused even while the comma is the global decimal point.
    EXPECT_EQ(PrefsText::ParseFloat("1234,56"), std::nullopt);
    std::locale::global(previous);
}

TEST(PrefsText, FloatParseReadsWhatIsWrittenAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"1234.56", 1234.56f},
        {"1.234568E+07", 12345680.0f},
        {"1.234E-05", 0.00001234f},
        {" -42.5 ", -42.5f},
        {"+5", 5.0f},
        {"5", 5.0f},
        {".5", 0.5f},
        {"1e3", 1000.0f},
        {"1e39", std::nullopt}, // beyond the float range
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5x", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefsText::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    // NaN never equals itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(*PrefsText::ParseFloat(PrefsText::FormatFloat(std::nanf("")))));
    EXPECT_EQ(PrefsText::ParseFloat(PrefsText::FormatFloat(-INFINITY)), -INFINITY);
}

} // namespace
