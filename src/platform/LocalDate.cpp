#include "platform/LocalDate.h"
#include "platform/LocaleSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace engine {

namespace {

std::optional<std::string> g_override;

constexpr double kMillisPerDay = 86400000.0;

// A date goes to the formatter as the instant of noon UTC on that day and comes back as the UTC
// day of the instant parsed. Every day has such an instant, while a local midnight (and even a
// whole local day) can be skipped by a clock change; the full date style shows no time and no
// zone, so only the same zone both ways matters.
UDate NoonUtc(std::chrono::year_month_day date) {
    const auto days = std::chrono::sys_days{date}.time_since_epoch().count();
    return static_cast<double>(days) * kMillisPerDay + kMillisPerDay / 2;
}

std::optional<std::chrono::year_month_day> UtcDateOf(UDate at) {
    using namespace std::chrono;
    const double dayNumber = std::floor(at / kMillisPerDay);
    // std::chrono::year holds 16 bits: a larger year would wrap round to another date.
    static const auto firstDay =
        static_cast<double>(sys_days{year{LocalDate::kMinYear} / January / 1}.time_since_epoch().count());
    static const auto lastDay =
        static_cast<double>(sys_days{year{LocalDate::kMaxYear} / December / 31}.time_since_epoch().count());
    if (!(dayNumber >= firstDay && dayNumber <= lastDay)) return std::nullopt;
    return year_month_day{sys_days{days{static_cast<std::int64_t>(dayNumber)}}};
}

// A full-style, strict date formatter of `localeId` in the locale's own calendar, in UTC. Made
// per call: the locale may change between calls (tests pin it, the device's language may change).
std::unique_ptr<icu::DateFormat> MakeFormatter(const std::string& localeId) {
    icu::Locale locale(localeId.c_str());
    if (locale.isBogus()) return nullptr;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    if (!format || !format->getCalendar()) return nullptr;
    // The formatter's own calendar type (the locale's: Persian, Buddhist, Gregorian, ...), so
    // that a text is read back in the calendar it was written in.
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    if (!calendar) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTimeZone(*icu::TimeZone::getGMT());
    // Gregorian-based calendars count proleptically, as std::chrono does: no Julian dates before
    // 1582.
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get()))
        gregorian->setGregorianChange(U_DATE_MIN, status);
    if (U_FAILURE(status)) return nullptr;
    // The text must name a real date; lenient parsing would turn "32 December" into January.
    calendar->setLenient(false);
    format->adoptCalendar(calendar.release());
    format->setLenient(false);
    return format;
}

std::optional<std::chrono::year_month_day> ParseWith(icu::DateFormat& format,
                                                     const icu::UnicodeString& input) {
    icu::ParsePosition pos(0);
    const UDate at = format.parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return UtcDateOf(at);
}

// "de_DE.UTF-8@euro" -> "de_DE"; nullopt for an empty value, "C" and "POSIX".
std::optional<std::string> LocaleIdOf(std::string_view value) {
    std::string id(value.substr(0, value.find_first_of(".@")));
    if (id.empty() || id == "C" || id == "POSIX") return std::nullopt;
    return id;
}

} // namespace

std::string LocalDate::LocaleFromEnvironment(const char* lcAll, const char* lcTime, const char* lang) {
    for (const char* v : {lcAll, lcTime, lang}) {
        if (v && *v) return LocaleIdOf(v).value_or("en_US");
    }
    return "en_US";
}

std::vector<std::string> LocalDate::LocaleCandidates(const char* lcAll, const char* lcTime, const char* lang,
                                                     const char* language) {
    std::vector<std::string> out;
    auto add = [&out](std::string_view value) {
        std::optional<std::string> id = LocaleIdOf(value);
        if (id && std::find(out.begin(), out.end(), *id) == out.end()) out.push_back(std::move(*id));
    };
    for (const char* v : {lcAll, lcTime, lang}) {
        if (v) add(v);
    }
    for (std::string_view rest = language ? language : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        add(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    add("en_US");
    add("zh_CN");
    return out;
}

std::string LocalDate::LocaleName() {
    if (g_override) return *g_override;
    return LocaleSource::Current();
}

void LocalDate::SetLocaleOverride(std::optional<std::string> locale) {
    g_override = std::move(locale);
    LocaleSource::NoteChange();
}

std::string LocalDate::Format(std::chrono::year_month_day date) {
    if (!date.ok()) return {};
    std::unique_ptr<icu::DateFormat> format = MakeFormatter(LocaleName());
    if (!format) return {};
    icu::UnicodeString text;
    format->format(NoonUtc(date), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::chrono::year_month_day> LocalDate::Parse(std::string_view text) {
    return ParseIn(text, LocaleName());
}

std::optional<std::chrono::year_month_day> LocalDate::ParseIn(std::string_view text,
                                                              const std::string& locale) {
    if (text.empty()) return std::nullopt;
    std::unique_ptr<icu::DateFormat> format = MakeFormatter(locale);
    if (!format) return std::nullopt;
    return ParseWith(*format, icu::UnicodeString::fromUTF8(
                                  icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

std::optional<std::chrono::year_month_day> LocalDate::ParseInAnyLocale(std::string_view text) {
    const std::string current = LocaleName();
    if (auto date = ParseIn(text, current)) return date;
    if (text.empty()) return std::nullopt;

    // The last text that went through the scan below, and its answer.
    static std::optional<std::string> scannedText;
    static std::optional<std::chrono::year_month_day> scannedDate;
    if (scannedText && *scannedText == text) return scannedDate;

    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<std::string> tried{current};
    auto tryLocale = [&](const std::string& locale) -> std::optional<std::chrono::year_month_day> {
        if (std::find(tried.begin(), tried.end(), locale) != tried.end()) return std::nullopt;
        tried.push_back(locale);
        std::unique_ptr<icu::DateFormat> format = MakeFormatter(locale);
        return format ? ParseWith(*format, input) : std::nullopt;
    };
    std::optional<std::chrono::year_month_day> found;
    for (const std::string& locale : LocaleCandidates(std::getenv("LC_ALL"), std::getenv("LC_TIME"),
                                                      std::getenv("LANG"), std::getenv("LANGUAGE"))) {
        if ((found = tryLocale(locale))) break;
    }
    if (!found) {
        int32_t count = 0;
        const icu::Locale* available = icu::DateFormat::getAvailableLocales(count);
        for (int32_t i = 0; i < count && !found; ++i)
            found = tryLocale(available[i].getName());
    }
    scannedText = std::string(text);
    scannedDate = found;
    return found;
}

} // namespace engine
