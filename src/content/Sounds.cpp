#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace content {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kRate = kSoundRate;

int SampleCount(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double Frac(double x) {
    return x - std::floor(x);
}
double Square(double phase, double duty) {
    return Frac(phase) < duty ? 1.0 : -1.0;
}
double Triangle(double phase) {
    return 4.0 * std::abs(Frac(phase) - 0.5) - 1.0;
}
double Saw(double phase) {
    return 2.0 * Frac(phase) - 1.0;
}
double MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Our own generator: std distributions differ between standard libraries, and the clips must be
// the same bytes everywhere.
struct Noise {
    std::uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state & 0xFFFFFFu) / 8388607.5 - 1.0;
    }
};

// Chamberlin state-variable filter; `f` = 2 sin(pi fc / rate), `damping` = 1 / Q.
struct Svf {
    double low = 0.0, band = 0.0;
    void Step(double in, double f, double damping) {
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
    }
};
double SvfCoefficient(double hz) {
    return 2.0 * std::sin(std::numbers::pi * std::min(hz, kRate / 6.0) / kRate);
}

// Short fades at both ends: a clip that starts or stops away from zero clicks.
void Fade(std::vector<double>& buf, double attackSeconds, double releaseSeconds) {
    const int n = static_cast<int>(buf.size());
    const int a = std::min(n, std::max(1, SampleCount(attackSeconds)));
    const int r = std::min(n, std::max(1, SampleCount(releaseSeconds)));
    for (int i = 0; i < a; ++i)
        buf[static_cast<std::size_t>(i)] *= static_cast<double>(i) / a;
    for (int i = 0; i < r; ++i)
        buf[static_cast<std::size_t>(n - 1 - i)] *= static_cast<double>(i) / r;
}

// Scales the mix to `peak` of full scale, so every clip has the same headroom and none clips.
std::shared_ptr<const engine::AudioClip> ToClip(std::string name, const std::vector<double>& buf,
                                                double peak) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSoundRate;
    double most = 0.0;
    for (double v : buf)
        most = std::max(most, std::abs(v));
    const double scale = most > 0.0 ? peak * 32767.0 / most : 0.0;
    clip->samples.reserve(buf.size());
    for (double v : buf)
        clip->samples.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
    return clip;
}

// --- Effects. `t` is seconds from the start, `u` the position in the clip from 0 to 1.

std::vector<double> Swipe() {
    // Band-passed noise whose centre sweeps up three octaves, swelling and fading: a whoosh.
    const int n = SampleCount(0.2);
    std::vector<double> buf(static_cast<std::size_t>(n));
    Noise noise{0x5EED1u};
    Svf filter;
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        filter.Step(noise.Next(), SvfCoefficient(500.0 * std::pow(8.0, u)), 0.8);
        buf[static_cast<std::size_t>(i)] = filter.band * std::pow(std::sin(std::numbers::pi * u), 1.5);
    }
    Fade(buf, 0.003, 0.01);
    return buf;
}

std::vector<double> Hit() {
    // A falling low sine with a short dull noise click on top: a thud.
    const int n = SampleCount(0.28);
    std::vector<double> buf(static_cast<std::size_t>(n));
    Noise noise{0xB0D7u};
    double phase = 0.0, click = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        phase += (45.0 + 110.0 * std::exp(-t * 9.0)) / kRate;
        click += 0.12 * (noise.Next() - click); // one-pole low-pass
        buf[static_cast<std::size_t>(i)] =
            std::sin(kTau * phase) * std::exp(-t * 13.0) + 1.5 * click * std::exp(-t * 55.0);
    }
    Fade(buf, 0.002, 0.02);
    return buf;
}

std::vector<double> Jump() {
    // A square wave gliding up a little more than an octave and a half: a rising blip.
    const int n = SampleCount(0.17);
    std::vector<double> buf(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        phase += 280.0 * std::pow(3.2, u) / kRate;
        buf[static_cast<std::size_t>(i)] = Square(phase, 0.5) * std::pow(1.0 - u, 0.8);
    }
    Fade(buf, 0.003, 0.01);
    return buf;
}

std::vector<double> Zomb() {
    // A low wobbling saw, roughened by noise and a fast tremolo, through a low-pass: a growl.
    const int n = SampleCount(0.75);
    std::vector<double> buf(static_cast<std::size_t>(n));
    Noise noise{0x20B1Eu};
    Svf filter;
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double u = static_cast<double>(i) / n;
        phase += (78.0 + 10.0 * std::sin(kTau * 3.1 * t) - 18.0 * u) / kRate;
        const double rough = 0.6 + 0.4 * std::sin(kTau * 13.0 * t);
        filter.Step((Saw(phase) + 0.25 * noise.Next()) * rough, SvfCoefficient(700.0), 0.9);
        const double swell = std::min(1.0, t / 0.08) * (1.0 - u * u);
        buf[static_cast<std::size_t>(i)] = filter.low * swell;
    }
    Fade(buf, 0.003, 0.02);
    return buf;
}

std::vector<double> Coin() {
    // Two square tones a fourth apart, the second ringing out: a ping.
    const int n = SampleCount(0.34);
    const int first = SampleCount(0.07);
    std::vector<double> buf(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const bool high = i >= first;
        phase += (high ? 1318.5 : 987.8) / kRate; // one phase through both: no click at the change
        const double decay = high ? std::exp(-(i - first) / kRate * 7.0) : 1.0;
        buf[static_cast<std::size_t>(i)] = Square(phase, 0.5) * decay;
    }
    Fade(buf, 0.002, 0.02);
    return buf;
}

std::vector<double> Power() {
    // A quick major arpeggio up to the high octave on a thin pulse, the top note held.
    const double notes[] = {523.25, 659.26, 783.99, 1046.5, 1318.5};
    const int step = SampleCount(0.055);
    const int n = SampleCount(0.5);
    std::vector<double> buf(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const int k = std::min(4, i / step);
        phase += notes[k] / kRate;
        const double decay = k < 4 ? 1.0 : std::exp(-(i - 4 * step) / kRate * 6.0);
        buf[static_cast<std::size_t>(i)] = Square(phase, 0.25) * decay;
    }
    Fade(buf, 0.002, 0.03);
    return buf;
}

// A struck bell: inharmonic partials, the higher ones dying faster.
void AddBell(std::vector<double>& buf, int start, double hz, double gain) {
    constexpr double ratios[] = {1.0, 2.76, 5.40, 8.93};
    constexpr double weights[] = {1.0, 0.5, 0.25, 0.12};
    constexpr double decays[] = {4.0, 7.0, 11.0, 16.0};
    for (std::size_t i = static_cast<std::size_t>(start); i < buf.size(); ++i) {
        const double t = static_cast<double>(i - static_cast<std::size_t>(start)) / kRate;
        double v = 0.0;
        for (int p = 0; p < 4; ++p)
            v += weights[p] * std::sin(kTau * hz * ratios[p] * t) * std::exp(-t * decays[p]);
        buf[i] += gain * v;
    }
}

std::vector<double> Life() {
    // Two bell strikes a fifth apart: a chime.
    std::vector<double> buf(static_cast<std::size_t>(SampleCount(0.9)));
    AddBell(buf, 0, 1046.5, 1.0);
    AddBell(buf, SampleCount(0.12), 1568.0, 0.9);
    Fade(buf, 0.002, 0.05);
    return buf;
}

std::vector<double> Item() {
    // A run of short high pings at scattered pitches, getting softer: a sparkle.
    std::vector<double> buf(static_cast<std::size_t>(SampleCount(0.42)));
    Noise noise{0x5BA4Eu};
    for (int k = 0; k < 9; ++k) {
        const double hz = 2200.0 + 1000.0 * (noise.Next() + 1.0);
        const std::size_t start = static_cast<std::size_t>(SampleCount(0.038 * k));
        const double gain = 1.0 - 0.08 * k;
        for (std::size_t i = start; i < buf.size(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            buf[i] += gain * std::sin(kTau * hz * t) * std::exp(-t * 40.0);
        }
    }
    Fade(buf, 0.002, 0.03);
    return buf;
}

std::vector<double> Push() {
    // A sine that drops fast in pitch and dies at once: a pop.
    const int n = SampleCount(0.09);
    std::vector<double> buf(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        phase += (250.0 + 750.0 * std::exp(-t * 30.0)) / kRate;
        buf[static_cast<std::size_t>(i)] = std::sin(kTau * phase) * std::exp(-t * 40.0);
    }
    Fade(buf, 0.001, 0.01);
    return buf;
}

std::vector<double> Cop() {
    // Two alternating tones, twice: a siren.
    const int n = SampleCount(1.2);
    const int half = SampleCount(0.3);
    std::vector<double> buf(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        phase += ((i / half) % 2 == 0 ? 700.0 : 950.0) / kRate;
        buf[static_cast<std::size_t>(i)] = Triangle(phase) + 0.3 * Square(phase, 0.5);
    }
    Fade(buf, 0.005, 0.03);
    return buf;
}

struct Effect {
    std::string_view name;
    std::vector<double> (*make)();
    double peak;
};
constexpr Effect kEffects[] = {
    {"Swipe", Swipe, 0.6}, {"Hit", Hit, 0.85},     {"Jump", Jump, 0.45}, {"Zomb", Zomb, 0.7},
    {"Coin", Coin, 0.4},   {"Power", Power, 0.45}, {"Life", Life, 0.6},  {"Item", Item, 0.5},
    {"Push", Push, 0.7},   {"Cop", Cop, 0.5},
};

// --- Music: a loop of steps (sixteenth notes). Every voice is written modulo the loop length, so a
// tail that rings past the end sounds at the start: the buffer is one period and loops without a seam.

class Loop {
public:
    Loop(double bpm, int steps)
        : step_(static_cast<int>(std::lround(kRate * 60.0 / bpm / 4.0))),
          buf_(static_cast<std::size_t>(step_) * static_cast<std::size_t>(steps)) {}

    /// A pulse or triangle note of `length` steps (gate about three quarters of that).
    void Note(int at, double length, int midi, double gain, double duty) {
        const int n = static_cast<int>(length * step_ * 0.75);
        const int attack = SampleCount(0.002), release = SampleCount(0.015);
        const double hz = MidiToHz(midi);
        for (int i = 0; i < n; ++i) {
            double env =
                i < attack ? static_cast<double>(i) / attack : 0.8 + 0.2 * std::exp(-i / kRate * 12.0);
            if (i > n - release) env *= static_cast<double>(n - i) / release;
            const double phase = hz * i / kRate;
            Add(at, i, gain * env * (duty > 0.0 ? Square(phase, duty) : Triangle(phase)));
        }
    }
    void Kick(int at, double gain) {
        const int n = SampleCount(0.12);
        double phase = 0.0;
        for (int i = 0; i < n; ++i) {
            const double t = i / kRate;
            phase += (45.0 + 80.0 * std::exp(-t * 30.0)) / kRate;
            Add(at, i, gain * std::sin(kTau * phase) * (1.0 - static_cast<double>(i) / n));
        }
    }
    void Snare(int at, double gain) {
        const int n = SampleCount(0.12);
        Noise noise{0x54A2Eu};
        for (int i = 0; i < n; ++i) {
            const double t = i / kRate;
            const double body = 0.5 * std::sin(kTau * 185.0 * t) * std::exp(-t * 30.0);
            Add(at, i,
                gain * (noise.Next() * std::exp(-t * 25.0) + body) * (1.0 - static_cast<double>(i) / n));
        }
    }
    void Hat(int at, double gain) {
        const int n = SampleCount(0.03);
        Noise noise{0x4A7u};
        double low = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = noise.Next();
            low += 0.3 * (x - low); // subtracting the low-pass leaves the hiss
            Add(at, i, gain * (x - low) * (1.0 - static_cast<double>(i) / n));
        }
    }
    const std::vector<double>& samples() const { return buf_; }

private:
    void Add(int atStep, int offset, double v) {
        const std::size_t i = (static_cast<std::size_t>(atStep) * static_cast<std::size_t>(step_) +
                               static_cast<std::size_t>(offset)) %
                              buf_.size();
        buf_[i] += v;
    }
    int step_;
    std::vector<double> buf_;
};

void AddDrums(Loop& loop, int bars, bool everyBeat) {
    for (int bar = 0; bar < bars; ++bar) {
        const int s = bar * 16;
        for (int beat = 0; beat < 4; ++beat) {
            if (everyBeat || beat % 2 == 0) loop.Kick(s + beat * 4, 0.5);
            if (beat % 2 == 1) loop.Snare(s + beat * 4, 0.22);
            loop.Hat(s + beat * 4 + 2, 0.12);
        }
    }
}

std::vector<double> MenuLoop() {
    // 112 BPM, A minor: Am F C G. An eighth-note melody over a root-octave bass.
    Loop loop(112.0, 64);
    const int roots[] = {45, 41, 48, 43};
    const int melody[4][8] = {
        {69, 72, 76, 72, 74, 72, 69, 0},
        {65, 69, 72, 74, 72, 69, 67, 0},
        {64, 67, 72, 76, 74, 72, 67, 0},
        {67, 71, 74, 71, 69, 67, 71, 0},
    };
    for (int bar = 0; bar < 4; ++bar) {
        for (int e = 0; e < 8; ++e) {
            const int at = bar * 16 + e * 2;
            if (melody[bar][e]) loop.Note(at, e == 6 ? 4.0 : 2.0, melody[bar][e], 0.22, 0.5);
            loop.Note(at, 2.0, roots[bar] + (e % 2 ? 12 : 0), 0.32, 0.0);
        }
    }
    AddDrums(loop, 4, false);
    return loop.samples();
}

std::vector<double> RunLoop() {
    // 150 BPM, C minor: Cm Ab Eb Bb. A sixteenth-note arpeggio over a driving eighth bass.
    Loop loop(150.0, 64);
    const int roots[] = {48, 44, 51, 46};
    const int chords[4][4] = {{60, 63, 67, 72}, {56, 60, 63, 68}, {58, 63, 67, 70}, {58, 62, 65, 70}};
    const int order[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 0, 2};
    for (int bar = 0; bar < 4; ++bar) {
        for (int s = 0; s < 16; ++s)
            loop.Note(bar * 16 + s, 1.0, chords[bar][order[s]] + 12, 0.16, 0.125);
        for (int e = 0; e < 8; ++e)
            loop.Note(bar * 16 + e * 2, 2.0, roots[bar] - 12 + (e % 2 ? 12 : 0), 0.34, 0.0);
    }
    AddDrums(loop, 4, true);
    return loop.samples();
}

} // namespace

std::shared_ptr<const engine::AudioClip> MakeSound(std::string_view name) {
    for (const Effect& e : kEffects) {
        if (e.name == name) return ToClip(std::string(name), e.make(), e.peak);
    }
    return nullptr;
}

const std::vector<std::string_view>& SoundNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Effect& e : kEffects)
            out.push_back(e.name);
        return out;
    }();
    return names;
}

std::shared_ptr<const engine::AudioClip> MakeMusic(MusicScene scene) {
    switch (scene) {
    case MusicScene::Menu:
        return ToClip("MenuMusic", MenuLoop(), 0.6);
    case MusicScene::Run:
        return ToClip("RunMusic", RunLoop(), 0.6);
    }
    return nullptr;
}

} // namespace content
