#pragma once
// What the device tells through SDL where the desktop's environment has nothing to say: the
// directory the platform keeps the app's files in, and the user's preferred locale. Install()
// hands both to the engine, which consults them only where its own rules name nothing.

#include <filesystem>
#include <optional>
#include <string>

namespace engine::sdl {

class DeviceInfo {
public:
    /// SDL_GetPrefPath for the app "blockrun" (created by SDL if missing; the app's internal
    /// storage on Android); nullopt when SDL names none.
    static std::optional<std::filesystem::path> PrefPath();
    /// The first of SDL_GetPreferredLocales as an ICU id: "de_DE", or "en" without a country;
    /// nullopt when SDL knows none.
    static std::optional<std::string> PreferredLocale();
    /// Makes DataDir (off the Linux desktop) and LocaleSource use the two above.
    static void Install();
};

} // namespace engine::sdl
