#pragma once
// Where the locale of dates comes from when nothing overrides it: the environment first (LC_ALL,
// then LC_TIME, then LANG), as on the Linux desktop; where the environment names none (an
// Android app has none of them), the locale the device prefers, through a lookup a backend
// installs (the SDL one asks SDL_GetPreferredLocales); "en_US" when neither names one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class LocaleSource {
public:
    /// The device's preferred locale as an ICU id ("de_DE", "en"); nullopt when it names none.
    using PreferredLookup = std::function<std::optional<std::string>()>;

    /// Installs the device's lookup; an empty one removes it.
    static void SetPreferred(PreferredLookup lookup);

    /// The locale for these environment values (null or empty counts as unset).
    static std::string Choose(const char* lcAll, const char* lcTime, const char* lang);
    /// The locale for the process environment.
    static std::string Current();

    /// Grows each time the locale in use may have changed (a lookup installed, an override set
    /// on LocalDate), so that what was chosen by the locale is chosen again without asking for
    /// the locale every frame.
    static std::uint64_t Revision();
    /// Marks the locale in use as possibly changed.
    static void NoteChange();
};

} // namespace engine
