#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

int MixVolume(float volume) {
    if (!(volume > 0.0f)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

MixerAudio::~MixerAudio() {
    if (&AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
    Close();
}

bool MixerAudio::Open(std::string* error) {
    if (open_) return true;
    std::string why;
    if (TryOpen(nullptr, why)) {
        Log::Info("audio: SDL_mixer on the " + driver_ + " driver, " + std::to_string(rate_) + " Hz");
        return true;
    }
    // No sound card (SDL picks ALSA and the device does not open): play on the dummy driver, so
    // the game runs the same and simply makes no sound.
    Log::Info("audio: the default driver did not open (" + why +
              "); using the dummy driver, no sound will be heard");
    std::string whyDummy;
    if (TryOpen("dummy", whyDummy)) return true;
    const std::string message =
        "audio: the dummy driver did not open either (" + whyDummy + "); the game goes on without sound";
    Log::Error(message);
    if (error) *error = message;
    return false;
}

bool MixerAudio::TryOpen(const char* driverHint, std::string& why) {
    // The driver is chosen when the audio subsystem starts; an override beats SDL_AUDIODRIVER
    // from the environment, and is taken back at once so later opens start from the default.
    if (driverHint) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverHint, SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driverHint) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started != 0) {
        why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystem_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
        why = "unexpected device format";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    rate_ = rate;
    format_ = format;
    outChannels_ = channels;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    const int allocated = Mix_AllocateChannels(kFirstChannels);
    channelVoice_.assign(static_cast<std::size_t>(allocated), 0);
    channelChunk_.assign(static_cast<std::size_t>(allocated), nullptr);
    open_ = true;
    return true;
}

void MixerAudio::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& c : chunks_)
            Mix_FreeChunk(c->chunk); // before its buffer goes
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    channelVoice_.clear();
    channelChunk_.clear();
    driver_.clear();
}

Mix_Chunk* MixerAudio::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    for (auto& c : chunks_) {
        // A live entry with this address is this clip: an address is reused only after its clip died.
        if (c->key == clip.get() && !c->clip.expired()) return c->chunk;
    }
    FreeExpired();
    const std::size_t n = clip->samples.size();
    if (n == 0 || clip->sampleRate <= 0) return nullptr;

    // Resample to the device rate by linear interpolation, reading past the end from the start:
    // a looped clip then joins up exactly, and an effect (which ends at rest) is unchanged.
    const double ratio = static_cast<double>(clip->sampleRate) / rate_;
    const std::size_t frames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(static_cast<double>(n) / ratio)));
    auto entry = std::make_unique<Converted>();
    entry->clip = clip;
    entry->key = clip.get();
    entry->bytes.resize(frames * static_cast<std::size_t>(outChannels_) * sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(entry->bytes.data());
    for (std::size_t j = 0; j < frames; ++j) {
        const double pos = static_cast<double>(j) * ratio;
        const std::size_t k = static_cast<std::size_t>(pos) % n;
        const double frac = pos - std::floor(pos);
        const double a = clip->samples[k];
        const double b = clip->samples[(k + 1) % n];
        const auto v = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
        for (int ch = 0; ch < outChannels_; ++ch)
            out[j * static_cast<std::size_t>(outChannels_) + static_cast<std::size_t>(ch)] = v;
    }
    entry->chunk = Mix_QuickLoad_RAW(entry->bytes.data(), static_cast<Uint32>(entry->bytes.size()));
    if (!entry->chunk) {
        Log::Error(std::string("audio: clip '") + clip->name + "' could not be loaded: " + Mix_GetError());
        return nullptr;
    }
    chunks_.push_back(std::move(entry));
    return chunks_.back()->chunk;
}

void MixerAudio::FreeExpired() {
    // A clip that is gone keeps its chunk until it has finished playing, so a one-shot of a
    // temporary clip still sounds to the end.
    std::erase_if(chunks_, [this](const std::unique_ptr<Converted>& c) {
        if (!c->clip.expired()) return false;
        for (std::size_t ch = 0; ch < channelChunk_.size(); ++ch) {
            if (channelChunk_[ch] == c->chunk && Mix_Playing(static_cast<int>(ch))) return false;
        }
        for (auto& chunk : channelChunk_) {
            if (chunk == c->chunk) chunk = nullptr;
        }
        Mix_FreeChunk(c->chunk);
        return true;
    });
}

int MixerAudio::FreeChannel() {
    const int free = Mix_GroupAvailable(-1);
    if (free >= 0) return free;
    const int have = static_cast<int>(channelVoice_.size());
    if (have >= kMaxChannels) return -1;
    const int allocated = Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
    channelVoice_.resize(static_cast<std::size_t>(allocated), 0);
    channelChunk_.resize(static_cast<std::size_t>(allocated), nullptr);
    return allocated > have ? have : -1;
}

VoiceId MixerAudio::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!open_ || !clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int ch = FreeChannel();
    if (ch < 0) return 0;
    // The channel's volume is set before it starts, so a quiet sound never begins loud.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
    const VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    channelVoice_[static_cast<std::size_t>(ch)] = id;
    channelChunk_[static_cast<std::size_t>(ch)] = chunk;
    return id;
}

int MixerAudio::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
    return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

void MixerAudio::Stop(VoiceId voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<std::size_t>(ch)] = 0;
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
    const int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool MixerAudio::IsPlaying(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

float MixerAudio::VolumeOf(VoiceId voice) const {
    if (!IsPlaying(voice)) return 0.0f;
    return static_cast<float>(Mix_Volume(ChannelOf(voice), -1)) / MIX_MAX_VOLUME;
}

} // namespace engine::sdl
