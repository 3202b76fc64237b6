#include "platform/sdl/DeviceInfo.h"

#include <SDL.h>

#include "platform/DataDir.h"
#include "platform/LocaleSource.h"

namespace engine::sdl {

std::optional<std::filesystem::path> DeviceInfo::PrefPath() {
    // No organisation: the path ends in blockrun/ as the desktop's XDG directory does.
    char* path = SDL_GetPrefPath("", "blockrun");
    if (!path) return std::nullopt;
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

std::optional<std::string> DeviceInfo::PreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return std::nullopt;
    std::optional<std::string> first;
    // The list ends with an entry without a language.
    for (const SDL_Locale* l = locales; l->language; ++l) {
        if (!*l->language) continue;
        std::string id = l->language;
        if (l->country && *l->country) id += std::string("_") + l->country;
        first = id;
        break;
    }
    SDL_free(locales);
    return first;
}

void DeviceInfo::Install() {
    DataDir::SetPrefPathLookup(&DeviceInfo::PrefPath);
    LocaleSource::SetPreferred(&DeviceInfo::PreferredLocale);
}

} // namespace engine::sdl
