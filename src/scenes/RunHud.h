#pragma once
// The run scene's UI on the 1080 x 1920 reference canvas: the HUD (coins, distance, lives,
// pause), the pause panel, the power-up list, the achievement pop-up window, the revive offer
// and the game-over panel with its stars. Every button carries the name of the operation it
// calls, so headless runs can press it by name.

#include "platform/Scene.h"

class GameControll;
class itemAbsorb;

namespace scenes {

/// Builds the UI, fills the run controller's widget fields and the HUD fields of the pickup
/// handler (power-up list and pop-up window).
void BuildRunHud(engine::Scene& scene, GameControll& control, itemAbsorb& pickups);

/// Draws the HUD's pictures, which are kept for the process, ahead of the first run scene;
/// safe to call from a worker thread while the main thread builds scenes.
void DrawRunHudPictures();

} // namespace scenes
