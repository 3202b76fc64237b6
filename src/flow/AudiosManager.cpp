#include "flow/AudiosManager.h"

#include <algorithm>
#include <span>
#include <string>

#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace {
constexpr std::size_t kCopIndex = 4;
// One-shot sound emitters that may be up at the same time in a run.
constexpr int kEmittersUpAtOnce = 24;
} // namespace

std::int32_t AudiosManager::FindSound(std::string_view soundName) const {
    std::size_t i = 0;
    for (; i < musicClips.size(); ++i) {
        if (musicClips[i].soundName == soundName) break;
    }
    return static_cast<std::int32_t>(i);
}

void AudiosManager::PlayingSound(std::string_view soundName) {
    if (!sourcebg || sourcebg->mute()) return;
    const auto found = static_cast<std::size_t>(FindSound(soundName));
    if (soundName == "Cop") {
        // The clip of the fifth entry with the volume of the entry named "Cop"; without either,
        // nothing is played.
        if (musicClips.size() <= kCopIndex || found >= musicClips.size()) return;
        sourcebg->PlayOneShot(musicClips[kCopIndex].audioClip, musicClips[found].volume);
        return;
    }
    if (found >= musicClips.size()) {
        // A configuration fault of the scene: say so once per name and play nothing.
        if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), soundName) == reportedUnknown_.end()) {
            reportedUnknown_.emplace_back(soundName);
            engine::Log::Error("AudiosManager on \"" + gameObject().name() + "\": no sound named \"" +
                               std::string(soundName) + "\"");
        }
        return;
    }
    const SoundGroup& group = musicClips[found];
    engine::GameObject* camera = scene().mainCamera();
    glm::vec3 at = camera ? camera->transform().position() : transform().position();
    engine::AudioSource::PlayClipAtPoint(scene(), group.audioClip, at, group.volume);
}

void AudiosManager::Start() {
    instance = this;
    // Sounds of a run overlap (coins come several a second): room for their emitters, made
    // now rather than while the run plays.
    if (!isMainMenu) engine::AudioSource::PrepareEmitters(kEmittersUpAtOnce);
    auto setRates = [this](bool on) {
        for (engine::AudioSource* s : {rate1, rate2, rate3}) {
            if (s) s->SetEnabled(on);
        }
    };
    if (ProtectedPrefs::HasKey("Mute")) {
        if (ProtectedPrefs::GetInt("Mute") != 0) {
            if (sourcebg) sourcebg->SetMute(false);
            if (!isMainMenu) setRates(true);
        } else {
            if (sourcebg) sourcebg->SetMute(true);
            if (!isMainMenu) setRates(false);
        }
    } else {
        ProtectedPrefs::SetInt("Mute", 1);
        if (sourcebg) sourcebg->SetMute(false);
    }
    svalue = ProtectedPrefs::GetInt("Mute", 0);
}

void AudiosManager::Update() {
    if (isMainMenu || !sourcebg) return;
    if (svalue != 0) {
        if (ControllerState::iDie)
            sourcebg->SetMute(true);
        else if (GameControllState::SaveMe)
            sourcebg->SetMute(false);
    } else if (!sourcebg->mute()) {
        sourcebg->SetMute(true);
    }
}

void AudiosManager::OnDestroy() {
    // A manager of an unloaded scene must not stay reachable.
    if (instance == this) instance = nullptr;
}

void AudiosManager::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    if (!sourcebg) out.NotSet(self, "AudiosManager", "sourcebg");
    // The menu plays only the button sound; the run plays them all.
    static constexpr const char* kRunSounds[] = {"Swipe", "Hit",  "Jump", "Zomb", "Coin",
                                                 "Power", "Life", "Item", "Push"};
    static constexpr const char* kMenuSounds[] = {"Push"};
    const std::span<const char* const> names =
        isMainMenu ? std::span<const char* const>(kMenuSounds) : std::span<const char* const>(kRunSounds);
    for (const char* name : names) {
        const auto i = static_cast<std::size_t>(FindSound(name));
        if (i >= musicClips.size())
            out.Add(self, "no sound named \"" + std::string(name) + "\"");
        else if (!musicClips[i].audioClip)
            out.Add(self, "sound \"" + std::string(name) + "\" has no clip");
    }
}
