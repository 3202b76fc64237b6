#pragma once
// Watching a replay in the window: the session's frames before its last run are stepped
// unseen, as fast as they go, then the last run plays at the speed it was played, drawn and
// heard. A tap or the back key (Escape) leaves, on its release; after the last frame the picture
// stays until then. The window's own input never reaches the replayed game.

#include <functional>
#include <string>

#include "replay/Recording.h"

namespace engine {
class AudioBackend;
class SceneManager;
namespace sdl {
class SdlInput;
class Window;
} // namespace sdl
} // namespace engine

namespace render {
class Renderer;
}

namespace app {

/// How watching ended.
enum class ReplayWindowEnd {
    Left,   ///< the user left it (tap or back key)
    Closed, ///< the window was closed
    Failed, ///< the replay could not start (`why` says why)
};

/// Plays `recording` as described above and returns how it ended.
ReplayWindowEnd PlayReplayInWindow(replay::Recording recording,
                                   const std::function<void(engine::SceneManager&)>& registrar,
                                   engine::sdl::Window& window, render::Renderer& renderer,
                                   engine::sdl::SdlInput& input, engine::AudioBackend* audio,
                                   std::string& why);

} // namespace app
