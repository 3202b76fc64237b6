#pragma once
// The game in a window: the menu first, played with the mouse or a touch screen, drawn by the
// renderer, heard through SDL_mixer. The autoplay bot and scripted button presses can play it
// instead (benchmarks, demos), and it can close itself after a number of frames or seconds.

#include <functional>
#include <iosfwd>
#include <string>

namespace engine {
class SceneManager;
}

namespace app {

struct Options;
class Timing;

/// Result of trying to play in a window.
enum class WindowResult {
    Played,    ///< the window was opened and the user closed it
    NoDisplay, ///< no window could be opened (the caller runs the headless demo instead)
    Failed,    ///< the window opened but the game could not start
};

/// Generated assets of the scenes that are made on a worker thread ahead of the frames that
/// first need them: `beforeMenu` while the window and the GL driver start, `afterMenu` from the
/// first shown frame on. Either may be empty.
struct AssetsAhead {
    std::function<void()> beforeMenu;
    std::function<void()> afterMenu;
};

/// Opens the window `options` ask for (size, full screen) over their data directory and plays
/// until it is closed, or until their --frames or --seconds are over; their --press presses
/// and --autoplay bot take part. Each presented frame goes to `timing` when given. `why` says
/// what went wrong otherwise. `ahead` names the assets to make on a worker thread.
WindowResult RunWindow(const Options& options, const std::function<void(engine::SceneManager&)>& registrar,
                       std::string& why, Timing* timing = nullptr, const AssetsAhead& ahead = {});

} // namespace app
