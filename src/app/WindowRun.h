#pragma once
// The game in a window: the menu first, played with the mouse or a touch screen, drawn by the
// renderer, heard through SDL_mixer.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace engine {
class SceneManager;
}

namespace app {

/// Result of trying to play in a window.
enum class WindowResult {
    Played,    ///< the window was opened and the user closed it
    NoDisplay, ///< no window could be opened (the caller runs the headless demo instead)
    Failed,    ///< the window opened but the game could not start
};

/// Opens the window and plays until it is closed. `why` says what went wrong otherwise.
WindowResult RunWindow(const std::optional<std::filesystem::path>& dataDir,
                       const std::function<void(engine::SceneManager&)>& registrar, std::string& why);

} // namespace app
