#pragma once
// The look of everything the runner can pick up, made in code: for each pickup tag a small
// voxel model (one mesh of coloured boxes, about 0.6 units across; the coin 0.5) and a 16 × 16
// pixel-art icon of the same object on a transparent background. Both come from one drawing per
// kind, so the model in the world and the icon on the HUD show the same thing. Everything is
// built once per process and shared read-only.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Texture.h"

namespace content {

/// Side of every pickup icon, in pixels.
inline constexpr int kPickupIconSize = 16;
/// Side of the power-up timer rings, in pixels.
inline constexpr int kTimerRingSize = 32;

/// Every tag with its own art: "Coin", the five power-ups, "Potato", "GoldPack" and the 23
/// collectibles, in a fixed order.
const std::vector<std::string_view>& KnownPickupTags();

/// Whether `tag` (compared exactly) has its own art.
bool IsKnownPickupTag(std::string_view tag);

/// The model of the pickup tagged `tag`, centred on the origin, facing -z (towards a camera
/// behind the runner). An unknown tag gets the fallback model: a grey block with a magenta
/// question mark, the same shared mesh for every unknown tag (logged once per tag).
std::shared_ptr<const engine::Mesh> PickupMesh(std::string_view tag);

/// The icon of the pickup tagged `tag`, named "PickupIcon:<tag>". An unknown tag gets the
/// fallback icon "PickupIcon:?", the same picture as the fallback model.
std::shared_ptr<const engine::Texture> PickupIcon(std::string_view tag);

/// The draining timer drawn over a power-up's HUD entry: a ring in the power-up's colour with a
/// transparent middle, so the icon under it stays visible. Null for a tag with no timer (only
/// "Magnet", "Fly", "Bots" and "Star" have one).
std::shared_ptr<const engine::Texture> PowerUpTimerRing(std::string_view tag);

/// The picture for one of the pickup handler's named picture slots ("pigEffectIco",
/// "lifeEffectIco", "bagGold", "magnetIco", "mLoad", ...): the icon or timer ring of the kind
/// the slot shows. Null for a slot name it does not know.
std::shared_ptr<const engine::Texture> PictureForSlot(std::string_view slot);

} // namespace content
