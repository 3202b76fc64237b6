#pragma once
// Audio: clips are PCM buffers; sources play them looped or as one-shots at a volume, with mute
// and enable flags; a clip can be played once at a world position through a temporary emitter
// that removes itself. The backend does the mixing: SDL_mixer in the game, a recording null
// backend in tests and headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"

namespace engine {

/// Mono 16-bit PCM.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;
    /// Seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

/// A playing sound as the backend knows it; 0 is none.
using VoiceId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` at `volume` (0..1); returns the voice, or 0 when it could not play.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    /// The backend in use; a recording null backend until one is installed.
    static AudioBackend& Current();
    /// Installs `backend` (not owned); nullptr restores the default.
    static void SetCurrent(AudioBackend* backend);
    /// The backend installed with SetCurrent, or null while the default is in use.
    static AudioBackend* Installed();
};

/// Records every call and plays nothing; voices end after their clip's length of game time.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string clip;
        float volume;
        bool loop;
        double time; ///< game time of the call
    };
    /// Room for the voices that may play at once, made now rather than while a frame plays.
    RecordingAudioBackend();

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    const std::vector<Call>& plays() const { return plays_; }
    /// Plays of the clip named `clip`.
    int CountPlays(const std::string& clip) const;
    /// Current volume of a voice (tests of muting).
    float VolumeOf(VoiceId voice) const;
    void Clear() { plays_.clear(); }
    /// Whether each play is added to plays() (on by default). A run that never reads the record
    /// turns it off, so that it neither grows with the session nor allocates while a frame plays.
    void SetRecordPlays(bool record) { recordPlays_ = record; }

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float volume;
        bool loop;
        double startedAt;
    };
    std::vector<Call> plays_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    bool recordPlays_ = true;
};

/// A sound source on an object. Mute silences what it plays (voices keep running at volume 0);
/// a disabled source, or one on an inactive object, plays nothing and stops its loop.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    ~AudioSource() override;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    /// Plays `clip` from the start (looping when `loop`).
    void Play();
    void Stop();
    bool isPlaying() const;
    /// Plays a clip once over whatever the source plays, at `volumeScale` times the source volume.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);

    /// Plays a clip once at a world position through a temporary emitter object of the active
    /// scene, which removes itself when the clip has ended.
    static void PlayClipAtPoint(Scene& scene, const std::shared_ptr<const AudioClip>& clip,
                                const glm::vec3& position, float volume = 1.0f);
    /// Makes room in the recycled memory for `count` emitters of PlayClipAtPoint up at once, so
    /// that playing them later stays off the heap (call it while a scene loads).
    static void PrepareEmitters(int count);

    void Awake() override;

protected:
    void OnActivationChanged() override;

private:
    float EffectiveVolume(float scale) const { return mute_ ? 0.0f : volume * scale; }
    VoiceId voice_ = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool mute_ = false;
};

} // namespace engine
