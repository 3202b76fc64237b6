#pragma once
// The audio backend of the game: SDL_mixer channels play the clips. Each clip is converted once to
// the device's format and kept as a chunk while the clip lives; channels are added when all are
// busy. Without a sound card the default driver fails to open, and the backend falls back to
// SDL's dummy driver, which plays silently in real time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class MixerAudio : public AudioBackend {
public:
    MixerAudio() = default;
    /// Halts every channel, frees the chunks and closes the device; uninstalls itself if current.
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the audio device with SDL's default driver, or with the dummy driver when that fails
    /// (said in the log). False, with `error` set when given, when neither opens.
    bool Open(std::string* error = nullptr);
    /// Whether Open succeeded.
    bool isOpen() const { return open_; }
    /// The SDL audio driver in use ("alsa", "pulseaudio", "dummy", ...); empty when closed.
    const std::string& driver() const { return driver_; }
    /// Mixing channels allocated so far.
    int channels() const { return static_cast<int>(channelVoice_.size()); }
    /// Clips held as converted chunks.
    std::size_t cachedClips() const { return chunks_.size(); }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    /// The volume (0..1) a voice's channel mixes at now; 0 for a voice that is not playing.
    float VolumeOf(VoiceId voice) const;

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        // Mix_QuickLoad_RAW does not copy: the chunk plays straight from this buffer.
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    bool TryOpen(const char* driverHint, std::string& why);
    void Close();
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void FreeExpired();
    int FreeChannel();
    int ChannelOf(VoiceId voice) const;

    bool open_ = false;
    bool subsystem_ = false;
    std::string driver_;
    int rate_ = 0;
    std::uint16_t format_ = 0;
    int outChannels_ = 0;
    std::vector<std::unique_ptr<Converted>> chunks_;
    std::vector<VoiceId> channelVoice_; // the voice each channel was last given
    std::vector<Mix_Chunk*> channelChunk_;
    VoiceId next_ = 1;
};

} // namespace engine::sdl
