#pragma once
// The long date text of the device's language and region ("Tuesday, December 22, 2026" in US
// English, "Dienstag, 22. Dezember 2026" in German, "2026年12月22日星期二" in Chinese), made and
// read back by ICU's full date style in the locale's own calendar (Persian for fa_IR, Buddhist
// for th_TH). The locale comes from the environment (LC_ALL, then LC_TIME, then LANG), else from
// the device (LocaleSource), unless an override is set. A text names a calendar date only, so
// neither making nor reading one depends on the time zone.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LocalDate {
public:
    /// Years a parsed date may carry; anything else is refused.
    static constexpr int kMinYear = 1;
    static constexpr int kMaxYear = 9999;

    /// The long date text of `date` in the locale in use; empty text when ICU cannot format it.
    static std::string Format(std::chrono::year_month_day date);
    /// The calendar date of a long date text of the locale in use; nullopt when the whole text
    /// is not such a date (another language, a damaged text, trailing characters).
    static std::optional<std::chrono::year_month_day> Parse(std::string_view text);
    /// Parse in the locale `locale` (an ICU locale id) in place of the one in use.
    static std::optional<std::chrono::year_month_day> ParseIn(std::string_view text,
                                                              const std::string& locale);
    /// The calendar date of a long date text written in any locale: the one in use first, then
    /// LocaleCandidates() of the environment, then every locale ICU knows. That last scan is slow
    /// (hundreds of formatters): it is meant for reading saved data at load, not for every frame,
    /// and its last answer is kept, so the same text is scanned once (main thread only, as the
    /// override is). nullopt when no locale reads the text.
    static std::optional<std::chrono::year_month_day> ParseInAnyLocale(std::string_view text);

    /// The locale in use, as an ICU locale id ("en_US", "de_DE", "zh_CN").
    static std::string LocaleName();
    /// Uses `locale` (for example "de_DE") in place of the environment's; nullopt goes back to
    /// the environment.
    static void SetLocaleOverride(std::optional<std::string> locale);
    /// The locale id that environment values name: the first non-empty of LC_ALL, LC_TIME and
    /// LANG, without codeset and modifier; "en_US" for none, "C" and "POSIX".
    static std::string LocaleFromEnvironment(const char* lcAll, const char* lcTime, const char* lang);
    /// The locale ids a text may have been written in, most likely first and without repeats:
    /// those LC_ALL, LC_TIME, LANG and each entry of LANGUAGE's colon-separated list name
    /// (without codeset and modifier; "C" and "POSIX" skipped), then en_US and zh_CN.
    static std::vector<std::string> LocaleCandidates(const char* lcAll, const char* lcTime, const char* lang,
                                                     const char* language);
};

} // namespace engine
