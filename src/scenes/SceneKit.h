#pragma once
// Small building blocks of the scene builders: boxes with a renderer and a collider, pictures
// made in code, short synthesized sounds and keyframe helpers. Everything here is procedural
// placeholder content; the look and sound are not final.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "platform/Texture.h"

namespace scenes {

/// What collider a box gets.
enum class BoxBody { None, Solid, Trigger };

/// A box of `size` centred at `center` (local to `parent`), drawn with `material` in `color`.
/// The object is unscaled; the mesh and the collider carry the size, so children stay unscaled.
engine::GameObject& MakeBox(engine::Scene& scene, std::string_view name, engine::Transform* parent,
                            const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
                            const std::shared_ptr<engine::Material>& material, BoxBody body = BoxBody::None,
                            std::string tag = {});

/// An empty node at `position` local to `parent`.
engine::GameObject& MakeNode(engine::Scene& scene, std::string_view name, engine::Transform* parent,
                             const glm::vec3& position = glm::vec3(0.0f));

/// A small pixel-art picture: a filled square with a darker border and a lighter centre mark.
std::shared_ptr<const engine::Texture> MakeIcon(const std::string& name, const glm::vec4& color, int size = 32);

/// A colour picked from a name, stable from run to run (placeholder pictures of many kinds).
glm::vec4 ColorFromName(const std::string& name);

/// How a synthesized sound is made.
enum class Wave { Sine, Square, Noise, Sweep };

/// A mono 16-bit clip of `seconds` at 22050 Hz: a tone of `frequency` (for Sweep the start;
/// it slides to `endFrequency`), with a short attack and a linear decay.
std::shared_ptr<const engine::AudioClip> MakeSound(const std::string& name, Wave wave, float frequency,
                                                   float seconds, float endFrequency = 0.0f,
                                                   std::uint32_t seed = 1);

/// The game's sound effect `name`, synthesized once per process and shared afterwards (scenes
/// are rebuilt at every restart); nullptr for a name the game has no sound for.
std::shared_ptr<const engine::AudioClip> GameSound(std::string_view name);
/// The looping music of the menu (`menu` true) or of the run, made once per process.
std::shared_ptr<const engine::AudioClip> GameMusic(bool menu);

} // namespace scenes
