// Cost of the daily gift's saved date at the menu's creation: making the long date text, reading
// it in the locale in use, and the scan of every ICU locale that a text of no known locale costs.

#include "platform/LocalDate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

struct LocaleScope {
    explicit LocaleScope(const char* locale) { engine::LocalDate::SetLocaleOverride(locale); }
    ~LocaleScope() { engine::LocalDate::SetLocaleOverride(std::nullopt); }
};

void BM_LocalDateFormat(benchmark::State& state) {
    LocaleScope locale("en_US");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::LocalDate::Format(year{2026} / December / 22));
}
BENCHMARK(BM_LocalDateFormat);

void BM_LocalDateParse(benchmark::State& state) {
    LocaleScope locale("en_US");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::LocalDate::Parse("Tuesday, December 22, 2026"));
}
BENCHMARK(BM_LocalDateParse);

// A new text every time, so that the answer kept from the last scan is never the one asked for.
void BM_LocalDateScanOfEveryLocale(benchmark::State& state) {
    LocaleScope locale("en_US");
    int n = 0;
    for (auto _ : state) {
        const std::string text = "no date " + std::to_string(++n);
        if (engine::LocalDate::ParseInAnyLocale(text)) state.SkipWithError("a locale read the text");
    }
}
BENCHMARK(BM_LocalDateScanOfEveryLocale)->Unit(benchmark::kMillisecond);

} // namespace
