// Where the date locale comes from: the environment first, the device's preferred locale only
// where the environment names none.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/LocaleSource.h"

namespace {

using engine::LocaleSource;

class LocaleSourceTest : public ::testing::Test {
protected:
    // The lookup is static state shared by all tests, and the one set below holds a reference to a
    // test's local counter. Clearing it here keeps a later test from calling it after that local
    // is gone.
    void TearDown() override { LocaleSource::SetPreferred({}); }
};

TEST_F(LocaleSourceTest, TheEnvironmentComesBeforeTheDevice) {
    int asked = 0;
    LocaleSource::SetPreferred([&asked] {
        ++asked;
        return std::optional<std::string>("de_DE");
    });
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
        const char* why;
    };
    // Suffixes are cut, so "zh_CN.UTF-8" gives "zh_CN".
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN", "LANG names one"},
        {nullptr, "fr_FR", nullptr, "fr_FR", "LC_TIME names one"},
        {"C", nullptr, nullptr, "en_US", "a set C is the user's choice, not a gap"},
        {nullptr, nullptr, nullptr, "de_DE", "nothing set: the device's"},
        {"", "", "", "de_DE", "empty counts as unset"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleSource::Choose(c.lcAll, c.lcTime, c.lang), c.expected) << c.why;
    // Only the all-null and all-empty rows reach the lookup, one call each, so an answer kept from
    // the first would fail here too.
    EXPECT_EQ(asked, 2) << "the device is asked only when the environment is silent";

    // A lookup that is set but returns no value, unlike the empty function further down, which
    // leaves nothing to call.
    LocaleSource::SetPreferred([] { return std::optional<std::string>(); });
    EXPECT_EQ(LocaleSource::Choose(nullptr, nullptr, nullptr), "en_US") << "the device knows none either";
    LocaleSource::SetPreferred({});
    EXPECT_EQ(LocaleSource::Choose(nullptr, nullptr, nullptr), "en_US") << "no device lookup";
}

} // namespace
