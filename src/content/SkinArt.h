#pragma once
// Pixel-art skins of the fifteen characters, painted in code. Every skin is one small texture
// laid out the same way: a region per face of the shared blocky figure (head, body, arms,
// legs), a patch of hair colour and a plain white patch. The figure's boxes map their faces
// onto those regions (BodyPartMesh), so one texture dresses the whole model; objects that are
// handed the skin but coloured by their vertices map onto the white patch.

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/Mesh.h"
#include "platform/Texture.h"

namespace content {

/// Number of characters that have a skin.
inline constexpr int kSkinCount = 15;
/// Width and height of every skin texture, in pixels.
inline constexpr int kSkinSize = 32;

/// The boxes of the shared character figure.
enum class BodyPart { Head, Body, Arm, Leg };

/// The skin of character `n` (1 to 15), painted on first use and shared afterwards.
/// Throws std::out_of_range for any other `n`.
std::shared_ptr<const engine::Texture> SkinTexture(int n);

/// A short name of character `n`'s look ("Runner", "Farmer", ...); empty outside 1 to 15.
std::string_view SkinLookName(int n);

/// Where each face of `part` reads the skin, by engine::BoxFace.
engine::BoxUvs BodyPartUvs(BodyPart part);

/// A box of `size` centred on `center`, its faces mapped onto `part`'s regions of a skin.
/// Shared per part, size and centre.
std::shared_ptr<const engine::Mesh> BodyPartMesh(BodyPart part, const glm::vec3& size,
                                                 const glm::vec3& center = glm::vec3(0.0f));

/// A texture rectangle that is plain white in every skin: vertex colours show unchanged.
engine::UvRect SkinPlainUv();
/// A texture rectangle of the character's hair colour in every skin.
engine::UvRect SkinHairUv();

} // namespace content
