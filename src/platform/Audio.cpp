/*
 * Routes sounds to a replaceable backend and supplies the default one, which makes no sound but
 * tracks voices against game time. An AudioSource keeps one main voice and a list of one-shot
 * voices, and reaches them only by id through the current backend. It hands over a volume when a
 * sound starts and again when mute flips.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace engine {

namespace {
// Built on first use, so a call during static initialisation still finds a constructed backend.
RecordingAudioBackend& DefaultBackend() {
    static RecordingAudioBackend backend;
    return backend;
}
AudioBackend* g_backend = nullptr;
} // namespace

AudioBackend& AudioBackend::Current() { return g_backend ? *g_backend : DefaultBackend(); }
void AudioBackend::SetCurrent(AudioBackend* backend) { g_backend = backend; }
AudioBackend* AudioBackend::Installed() {
    return g_backend;
}

// --- RecordingAudioBackend

RecordingAudioBackend::RecordingAudioBackend() {
    voices_.reserve(64);
}

VoiceId RecordingAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return 0;
    if (recordPlays_) plays_.push_back({clip->name, volume, loop, Time::time()});
    // Forget voices that have ended, so the list stays short in long runs.
    std::erase_if(voices_, [](const Voice& v) {
        // A one-second clip started at time 10 is dropped by the first Play at 11 or later;
        // looping voices stay until Stop.
        return !v.loop && Time::time() - v.startedAt >= static_cast<double>(v.clip->length());
    });
    // Ids count up from 1, which keeps 0 free to mean no voice.
    VoiceId id = next_++;
    voices_.push_back({id, clip, volume, loop, Time::time()});
    return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = volume;
    }
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
    for (const Voice& v : voices_) {
        // Ended voices linger in the list until the next Play, so the time has to be tested here
        // as well.
        if (v.id == voice) return v.loop || Time::time() - v.startedAt < static_cast<double>(v.clip->length());
    }
    return false;
}

int RecordingAudioBackend::CountPlays(const std::string& clip) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const Call& c) { return c.clip == clip; }));
}

// A result of 0 can mean a muted voice or one no longer in the list.
float RecordingAudioBackend::VolumeOf(VoiceId voice) const {
    for (const Voice& v : voices_) {
        if (v.id == voice) return v.volume;
    }
    return 0.0f;
}

// --- AudioSource

AudioSource::~AudioSource() {
    AudioBackend& backend = AudioBackend::Current();
    // Only a loop is cut off, as nothing else would end it; a voice that plays once is left to
    // finish without its source.
    if (voice_ && loop) backend.Stop(voice_);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::SetMute(bool mute) {
    if (mute_ == mute) return;
    mute_ = mute;
    AudioBackend& backend = AudioBackend::Current();
    if (voice_) backend.SetVolume(voice_, EffectiveVolume(1.0f));
    // Each one-shot keeps its own scale so that unmuting can restore it: volume 0.5 and scale 0.8
    // give 0.4 again. The list may hold voices that have ended, so a backend must accept their
    // ids.
    for (const OneShot& s : oneShots_) backend.SetVolume(s.voice, EffectiveVolume(s.scale));
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    AudioBackend& backend = AudioBackend::Current();
    // The old voice has to stop before its id is overwritten; otherwise a loop would run on with
    // no id left to stop it by.
    if (voice_) backend.Stop(voice_);
    voice_ = backend.Play(clip, EffectiveVolume(1.0f), loop);
}

// Ends the main voice only; one-shots play out, also when the source is disabled.
void AudioSource::Stop() {
    if (voice_) AudioBackend::Current().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && AudioBackend::Current().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    AudioBackend& backend = AudioBackend::Current();
    // Ended voices are dropped here, which keeps the list from growing with every shot.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
    VoiceId v = backend.Play(oneShot, EffectiveVolume(volumeScale), false);
    if (v) oneShots_.push_back({v, volumeScale});
}

void AudioSource::OnActivationChanged() {
    Behaviour::OnActivationChanged();
    // Enabling the source again does not resume the sound; that takes another Play.
    if (!isActiveAndEnabled()) Stop();
}

namespace {
constexpr std::string_view kEmitterName = "One shot audio";
} // namespace

void AudioSource::PrepareEmitters(int count) {
    // Builds the same object and component as PlayClipAtPoint, so the room made fits its emitters;
    // change the two together.
    static const Prefab emitter("One shot audio emitter", [](Scene& s) -> GameObject& {
        GameObject& o = s.CreateObject(kEmitterName);
        o.AddComponent<AudioSource>();
        return o;
    });
    Scene::PrepareMemoryFor(emitter, count);
}

void AudioSource::PlayClipAtPoint(Scene& scene, const std::shared_ptr<const AudioClip>& clip,
                                  const glm::vec3& position, float volume) {
    if (!clip) return;
    GameObject& emitter = scene.CreateObject(kEmitterName);
    emitter.transform().SetPosition(position);
    AudioSource& source = emitter.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    // Goes straight to the backend with loop off, and keeps the voice so that the source's Stop
    // and SetMute can reach it.
    source.voice_ = AudioBackend::Current().Play(clip, volume, false);
    scene.Destroy(emitter, clip->length());
}

} // namespace engine
