#pragma once
// The scene's sound manager: owns the background-music source and the named sound effects,
// plays an effect when another behaviour asks for it by name, applies the saved "Mute" setting
// when its scene begins and, in the run scene, silences everything while the character is dead.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "state/AudiosManagerState.h"

/// One named sound effect.
struct SoundGroup {
    std::shared_ptr<const engine::AudioClip> audioClip;
    std::string soundName;
    float volume = 0.75f;
};

class AudiosManager : public engine::Behaviour, public SoundPlayer, public AudiosManagerState {
public:
    // The current manager (AudiosManagerState::instance) is the one that most recently began
    // its first frame; AudiosManagerState::Play reaches it.

    /// Effects by name; the first match wins, and the entry at index 4 serves "Cop".
    std::vector<SoundGroup> musicClips;
    /// Background music; its mute flag is the manager's master switch.
    engine::AudioSource* sourcebg = nullptr;
    /// Further sources of the run scene, switched with the sound setting.
    engine::AudioSource* rate1 = nullptr;
    engine::AudioSource* rate2 = nullptr;
    engine::AudioSource* rate3 = nullptr;
    /// True for the menu scene's manager.
    bool isMainMenu = false;

    /// Plays the effect `soundName`, or nothing while the background source is muted.
    void PlayingSound(std::string_view soundName) override;
    /// Index of the first effect named `soundName`; the list's length when none.
    std::int32_t FindSound(std::string_view soundName) const;

    /// The saved "Mute" value as read on the first frame.
    std::int32_t svalue = 0;

    /// Scene data: the music source and a clip for each sound the scene plays (the menu's button
    /// sound, else all).
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<std::string> reportedUnknown_;
};
