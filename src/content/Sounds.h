#pragma once
// Sound effects and music synthesized in code, so the game needs no audio files. Every clip is
// 22050 Hz mono 16-bit PCM and the same bytes on every call (no random source but our own
// fixed-seed generator).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace content {

/// Sample rate of every synthesized clip.
inline constexpr int kSoundRate = 22050;

/// The scene a music track belongs to.
enum class MusicScene { Menu, Run };

/// The effect named `name` ("Swipe", "Hit", "Jump", "Zomb", "Coin", "Power", "Life", "Item",
/// "Push", "Cop"; compared exactly); nullptr for any other name. The clip's name is `name`.
std::shared_ptr<const engine::AudioClip> MakeSound(std::string_view name);

/// Every name MakeSound knows, in a fixed order.
const std::vector<std::string_view>& SoundNames();

/// The looping music track of a scene: a few bars of a chiptune pattern whose end joins its
/// start without a seam. Named "MenuMusic" or "RunMusic".
std::shared_ptr<const engine::AudioClip> MakeMusic(MusicScene scene);

} // namespace content
