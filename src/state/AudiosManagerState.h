#pragma once
// The current scene's sound manager, as every behaviour that asks for a sound by name reaches
// it. The sound manager (AudiosManager) implements SoundPlayer and derives from
// AudiosManagerState; other code plays sounds through AudiosManagerState::Play.

#include <string_view>

/// Whatever plays a named sound effect: the scene's sound manager.
class SoundPlayer {
public:
    /// Plays the effect `soundName` (or nothing, as the player sees fit).
    virtual void PlayingSound(std::string_view soundName) = 0;

protected:
    ~SoundPlayer() = default;
};

struct AudiosManagerState {
    /// The manager that most recently began its first frame; null when none is alive.
    static inline SoundPlayer* instance = nullptr;

    /// PlayingSound on the current manager; a request while no manager is alive is dropped.
    static void Play(std::string_view soundName);
    /// No current manager, as in a fresh process.
    static void ResetStatics();
};
