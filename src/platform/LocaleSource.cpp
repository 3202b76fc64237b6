/*
 * Settles the locale id in two stages: environment values go to LocalDate::LocaleFromEnvironment,
 * and the installed lookup is asked only when all three are unset.
 */
#include "platform/LocaleSource.h"

#include <cstdlib>
#include <utility>

#include "platform/LocalDate.h"

namespace engine {

namespace {
LocaleSource::PreferredLookup g_preferred;
std::uint64_t g_revision = 0;

bool Set(const char* value) {
    return value && *value;
}
} // namespace

void LocaleSource::SetPreferred(PreferredLookup lookup) {
    g_preferred = std::move(lookup);
    // Removing a lookup counts as a change too, since Choose then falls back to the default.
    NoteChange();
}

std::uint64_t LocaleSource::Revision() {
    return g_revision;
}

void LocaleSource::NoteChange() {
    ++g_revision;
}

std::string LocaleSource::Choose(const char* lcAll, const char* lcTime, const char* lang) {
    // A variable that is set wins even when it says "C": the user asked for it.
    if (Set(lcAll) || Set(lcTime) || Set(lang) || !g_preferred) {
        return LocalDate::LocaleFromEnvironment(lcAll, lcTime, lang);
    }
    std::optional<std::string> preferred = g_preferred();
    // Three nulls make LocaleFromEnvironment return its default, so a lookup that yields nullopt
    // or "" ends as "en_US".
    if (!preferred || preferred->empty()) return LocalDate::LocaleFromEnvironment(nullptr, nullptr, nullptr);
    return *preferred;
}

std::string LocaleSource::Current() {
    return Choose(std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG"));
}

} // namespace engine
