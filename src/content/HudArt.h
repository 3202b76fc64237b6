#pragma once
// The pictures of the run's heads-up display and its panels, drawn in code: a heart for the
// lives, the pause sign, a star for the game-over rating, the countdown ring and the round face
// of the revive button, and the game-over card. The shapes are white (or light) with a dark
// rim, so a widget's colour tints them and the rim keeps them apart from any picture behind.
// Each is made once per process and shared read-only.

#include <memory>
#include <vector>

#include "platform/Texture.h"
#include "platform/UiGeometry.h"

namespace content {

/// A red heart with a dark rim, 32 x 32 pixels.
std::shared_ptr<const engine::Texture> HeartPicture();
/// The pause sign: two upright white bars with a dark rim, 32 x 32 pixels.
std::shared_ptr<const engine::Texture> PausePicture();
/// A five-pointed white star with a dark rim, point up, 64 x 64 pixels; tint it gold when
/// earned.
std::shared_ptr<const engine::Texture> StarPicture();
/// A white ring with dark edges, 128 x 128 pixels: a countdown dial around a round button.
std::shared_ptr<const engine::Texture> RingPicture();
/// A white disc with a dark rim, 128 x 128 pixels: the face of a round button.
std::shared_ptr<const engine::Texture> DiscPicture();

/// An opaque dark card of `width` x `height` pixels with corners rounded by `radius` pixels and
/// a light edge, with a dim star in each of `starSlots` (pixel rectangles, lower-left origin):
/// the places a rating's stars take when they are not earned. Made anew on each call.
std::shared_ptr<const engine::Texture> CardPicture(int width, int height, int radius,
                                                   const std::vector<engine::Rect>& starSlots);

} // namespace content
