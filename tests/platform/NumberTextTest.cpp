// Decimal text to float and double: exact rounding at the edges of each range, the spellings of
// the special values, what is refused, and independence from the process's C locale. Where the
// standard library has floating-point std::from_chars, generated texts are also read by both.

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/NumberText.h"

using engine::NumberText;

namespace {

template <typename T> std::string Describe(const std::optional<T>& v) {
    if (!v) return "nothing";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(*v));
    return buffer;
}

// Same value to the bit (so -0 and 0 differ), or both nothing.
template <typename T> bool SameBits(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || std::memcmp(&*a, &*b, sizeof(T)) == 0;
}

TEST(NumberText, FloatTable) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"0", 0.0f},
        {"-0", -0.0f},           // the sign of zero is kept
        {"0.000e-999999", 0.0f}, // a zero never underflows
        {"1234.56", 1234.56f},
        {"1.", 1.0f}, // digits on one side of the point are enough
        {".5", 0.5f},
        {"1E+07", 1e7f},
        {"1.234568e-05", 1.234568e-05f},
        {"16777217", 16777216.0f}, // a tie rounds to even
        {"16777219", 16777220.0f},
        {"16777217.000000000000000000001", 16777218.0f},          // just above the tie: far digits count
        {"0.1000000000000000055511151231257827", 0x1.99999ap-4f}, // double's 0.1, rounded once
        {"3.4028234663852886e38", std::numeric_limits<float>::max()},
        {"3.40282356e38", std::numeric_limits<float>::max()}, // below the overflow midpoint
        {"3.40282357e38", std::nullopt},                      // above it: beyond the range
        {"1e39", std::nullopt},
        {"1.17549435e-38", std::numeric_limits<float>::min()},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()}, // subnormals are numbers
        {"7.1e-46", std::numeric_limits<float>::denorm_min()},
        {"7e-46", std::nullopt}, // rounds to zero: refused
        {"1e-50", std::nullopt},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"INF", kInf},
        {"infinit", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+1", std::nullopt}, // callers take their own "+"
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x1p3", std::nullopt}, // no hexadecimal, which the C library would take
        {"nan(", std::nullopt},
        {"nan(a-b)", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> got = NumberText::ParseFloat(c.text);
        EXPECT_TRUE(SameBits(got, c.value)) << '"' << c.text << "\" gave " << Describe(got);
    }
    for (const char* text : {"nan", "NaN", "-nan", "nan()", "nan(ind_1)"}) {
        const std::optional<float> got = NumberText::ParseFloat(text);
        ASSERT_TRUE(got) << text;
        EXPECT_TRUE(std::isnan(*got)) << text;
        EXPECT_EQ(std::signbit(*got), text[0] == '-') << text;
    }
    // The characters in brackets are not a payload: every NaN read is the plain quiet NaN.
    const std::optional<float> payload = NumberText::ParseFloat("nan(123)");
    ASSERT_TRUE(payload);
    EXPECT_TRUE(SameBits(payload, std::optional<float>(std::numeric_limits<float>::quiet_NaN())));
}

TEST(NumberText, DoubleTable) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"540", 540.0},
        {"500.5", 500.5},
        {"-0.0", -0.0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0}, // a tie rounds to even
        {"9007199254740993.0000000000000001", 9007199254740994.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", std::nullopt}, // beyond the range
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327e-324", std::nullopt}, // just below half the smallest: zero
        {"1e-400", std::nullopt},
        {"3.40282357e38", 3.40282357e38}, // too big for a float, not for a double
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = NumberText::ParseDouble(c.text);
        EXPECT_TRUE(SameBits(got, c.value)) << '"' << c.text << "\" gave " << Describe(got);
    }
}

// The C library's own number reading follows the process's LC_NUMERIC; this one does not. The
// test makes a locale whose decimal point is a comma (only that category) with localedef.
TEST(NumberText, IgnoresTheProcessLocale) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("number-text-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream def(dir / "comma.def");
        def << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
    }
    // localedef warns of the missing categories and exits with 1 while writing the locale.
    const std::string command = "localedef -c -i '" + (dir / "comma.def").string() + "' -f UTF-8 '" +
                                (dir / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    const char* oldPath = std::getenv("LOCPATH");
    const std::optional<std::string> previousPath =
        oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ::setenv("LOCPATH", dir.c_str(), 1);
    const bool comma = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
    if (comma) {
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(NumberText::ParseFloat("1234.56"), 1234.56f);
        EXPECT_EQ(NumberText::ParseFloat("1234,56"), std::nullopt);
        EXPECT_EQ(NumberText::ParseDouble("500.5"), 500.5);
        std::setlocale(LC_NUMERIC, previous.c_str());
    }
    if (previousPath)
        ::setenv("LOCPATH", previousPath->c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    if (!comma) GTEST_SKIP() << "localedef could not make a locale here";
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename T> std::optional<T> WithFromChars(const std::string& text) {
    T value{};
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Generated texts, near the edges of both ranges and with long digit strings, read the same as
// the standard library's reading of the whole text.
TEST(NumberText, ReadsAsStdFromCharsDoes) {
    std::mt19937_64 random(7);
    int differences = 0;
    auto check = [&](const std::string& text) {
        const auto f = NumberText::ParseFloat(text), fRef = WithFromChars<float>(text);
        const auto d = NumberText::ParseDouble(text), dRef = WithFromChars<double>(text);
        if ((!SameBits(f, fRef) || !SameBits(d, dRef)) && ++differences <= 10)
            ADD_FAILURE() << '"' << text << "\": float " << Describe(f) << " against " << Describe(fRef)
                          << ", double " << Describe(d) << " against " << Describe(dRef);
    };
    const char symbols[] = "0123456789.eE+-naifty()x_ ";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
            text += symbols[random() % (sizeof symbols - 1)];
        check(text);
    }
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Decimal texts of 1 to 25 digits with the point anywhere and exponents to +-400.
        std::string text = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 25);
        const int point = static_cast<int>(random() % (digits + 2)) - 1;
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 != 0) text += "e" + std::to_string(static_cast<int>(random() % 801) - 400);
        check(text);
        // Near the smallest subnormal float, just off the rounding midpoints.
        const float near = std::ldexp(static_cast<float>(random() % 64), -149);
        const double off = 1.0 + (static_cast<double>(random() % 2001) - 1000.0) * 1e-9;
        std::snprintf(buffer, sizeof buffer, "%.20e", static_cast<double>(near) * off);
        check(buffer);
        // Any float or double written with a few more digits than it needs.
        std::uint32_t bits32 = static_cast<std::uint32_t>(random());
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        std::snprintf(buffer, sizeof buffer, "%.*g", 7 + static_cast<int>(random() % 3),
                      static_cast<double>(f));
        check(buffer);
        std::uint64_t bits64 = random();
        double d;
        std::memcpy(&d, &bits64, sizeof d);
        std::snprintf(buffer, sizeof buffer, "%.*g", 15 + static_cast<int>(random() % 3), d);
        check(buffer);
    }
    EXPECT_EQ(differences, 0);
}
#endif

} // namespace
