#include "platform/LocalDate.h"
#include "platform/LocaleSource.h"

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

// A full-style date formatter and a Gregorian calendar in the locale in use and the time zone
// of TZ. Both are made per call: TZ and the locale may change between calls (tests pin them),
// and ICU's default zone would otherwise stay at what it first read.
struct Formatter {
    std::unique_ptr<icu::DateFormat> format;
    std::unique_ptr<icu::Calendar> calendar;
};

std::optional<Formatter> MakeFormatter() {
    icu::Locale locale(LocalDate::LocaleName().c_str());
    if (locale.isBogus()) return std::nullopt;
    Formatter f;
    f.format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    if (!f.format) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, locale, status);
    // Proleptic Gregorian, as std::chrono counts: no Julian dates before 1582.
    calendar->setGregorianChange(U_DATE_MIN, status);
    calendar->setLenient(false);
    if (U_FAILURE(status)) return std::nullopt;
    f.calendar = std::move(calendar);
    f.format->setTimeZone(*zone);
    // The text must name a real date; lenient parsing would turn "32 December" into January.
    f.format->setLenient(false);
    return f;
}

} // namespace

std::string LocalDate::LocaleFromEnvironment(const char* lcAll, const char* lcTime, const char* lang) {
    const char* chosen = nullptr;
    for (const char* v : {lcAll, lcTime, lang}) {
        if (v && *v) {
            chosen = v;
            break;
        }
    }
    if (!chosen) return "en_US";
    std::string id(chosen);
    id = id.substr(0, id.find_first_of(".@")); // "de_DE.UTF-8@euro" -> "de_DE"
    if (id.empty() || id == "C" || id == "POSIX") return "en_US";
    return id;
}

std::string LocalDate::LocaleName() {
    if (g_override) return *g_override;
    return LocaleSource::Current();
}

void LocalDate::SetLocaleOverride(std::optional<std::string> locale) {
    g_override = std::move(locale);
}

std::string LocalDate::Format(std::chrono::year_month_day date) {
    if (!date.ok()) return {};
    std::optional<Formatter> f = MakeFormatter();
    if (!f) return {};
    UErrorCode status = U_ZERO_ERROR;
    f->calendar->clear();
    f->calendar->set(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())) - 1,
                     static_cast<int>(static_cast<unsigned>(date.day())), 0, 0, 0);
    f->calendar->getTime(status); // validates the fields
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    icu::FieldPosition ignored;
    f->format->format(*f->calendar, text, ignored);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::chrono::year_month_day> LocalDate::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::optional<Formatter> f = MakeFormatter();
    if (!f) return std::nullopt;
    icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition pos(0);
    f->calendar->clear();
    f->format->parse(input, *f->calendar, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int y = f->calendar->get(UCAL_EXTENDED_YEAR, status);
    int m = f->calendar->get(UCAL_MONTH, status);
    int d = f->calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    // std::chrono::year holds 16 bits: a larger year would wrap round to another date.
    if (y < kMinYear || y > kMaxYear) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m + 1)},
                                     std::chrono::day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

} // namespace engine
