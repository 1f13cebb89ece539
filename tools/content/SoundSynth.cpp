#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace SoundSynth {

namespace {

const float pi = 3.14159265f;
const double twoPi = 6.28318530717958647692;  // for phases that run long

struct Noise
{
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    float next()  // -1 .. 1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state % 20001) / 10000.0f - 1.0f;
    }
};

// `seconds` of the function of time, at `rate` samples a second.
Samples render(float seconds, int rate, const std::function<float(float t)>& f)
{
    Samples out(size_t(seconds * float(rate)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = f(float(i) / float(rate));
    return out;
}

float smoothRamp(float x)  // 0 .. 1 with level ends
{
    return 0.5f - 0.5f * std::cos(pi * std::clamp(x, 0.0f, 1.0f));
}

// The level of a note `u` seconds after its start: it rises from silence over `attack`, decays
// with the time constant `decay` (none when 0) and falls back to silence over the last `release`
// seconds of its `length`, so neither its start nor its end is a step.
float noteLevel(float u, float length, float attack, float decay, float release)
{
    if (u < 0.0f || u >= length)
        return 0.0f;
    float level = smoothRamp(u / attack) * smoothRamp((length - u) / release);
    return decay > 0.0f ? level * std::exp(-u / decay) : level;
}

float square(float phase)
{
    return std::fmod(phase, 1.0f) < 0.5f ? 1.0f : -1.0f;
}
float frequency(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// The music's partials stay well below 8 kHz: up there they only sound as a click where the
// envelope of a note starts, and a 44.1 kHz loop played at 48 kHz mirrors what lies near its top.
// A partial's weight falls from 1 at 5 kHz to 0 at 6 kHz.
const float partialsTop = 6000.0f;
float partialWeight(float hz)
{
    return std::clamp((partialsTop - hz) / 1000.0f, 0.0f, 1.0f);
}

// A triangle wave at `hz`, -1 at phase 0 and rising to 1 at half a period, from the odd harmonics
// that the band keeps: -8/pi^2 * sum of cos(2 pi n p) / n^2, the cosines stepped two at a time.
float bandLimitedTriangle(float hz, double u)
{
    const double x = twoPi * (double(hz) * u - std::floor(double(hz) * u));
    const double step = 2.0 * std::cos(2.0 * x);
    double previous = std::cos(-x), current = std::cos(x), sum = 0.0;
    for (int n = 1; float(n) * hz < partialsTop; n += 2) {
        sum += double(partialWeight(float(n) * hz)) * current / double(n * n);
        const double next = step * current - previous;
        previous = current;
        current = next;
    }
    return float(-32.0 / (twoPi * twoPi) * sum);
}

// The loop through an eighth-order Butterworth low-pass (four sections, bilinear transform), run
// as the loop plays: the filter first hears the loop's last quarter second, so its start joins its
// end.
Samples loopLowPassed(const Samples& x, int rate, float cutoff)
{
    struct Section
    {
        double b0, b1, a1, a2, z1 = 0.0, z2 = 0.0;
        double step(double v)
        {
            const double y = b0 * v + z1;
            z1 = b1 * v - a1 * y + z2;
            z2 = b0 * v - a2 * y;
            return y;
        }
    };
    std::vector<Section> sections;
    const double w = twoPi * double(cutoff) / double(rate), c = std::cos(w);
    for (double q : {0.50979558, 0.60134489, 0.89997622, 2.56291545}) {  // 1 / (2 cos((2k + 1) pi / 16))
        const double alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        sections.push_back({(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, -2.0 * c / a0, (1.0 - alpha) / a0});
    }
    auto filtered = [&](double v) {
        for (Section& s : sections)
            v = s.step(v);
        return float(v);
    };
    for (size_t i = x.size() - std::min(x.size(), size_t(rate / 4)); i < x.size(); ++i)
        filtered(x[i]);
    Samples out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = filtered(x[i]);
    return out;
}

Samples scaledToPeak(Samples samples, float peak)
{
    float highest = 0.0f;
    for (float s : samples)
        highest = std::max(highest, std::fabs(s));
    if (highest > 0.0f)
        for (float& s : samples)
            s *= peak / highest;
    return samples;
}

// Filtered noise whose cut-off falls over time, over a falling thump at `thumpHz`.
Samples noiseBurst(float seconds, uint32_t seed, float brightness, float decay, float rumble, float thumpHz)
{
    Noise n(seed);
    float low = 0, sub = 0, phase = 0;
    return render(seconds, effectRate, [&](float t) {
        float k = brightness * std::exp(-t * 4);
        low += (n.next() - low) * k;
        sub += (low - sub) * 0.02f;
        phase += thumpHz * (1.0f - 0.5f * t) / float(effectRate);
        return (low * 0.8f + sub * rumble + std::sin(2 * pi * phase) * rumble * 0.5f) *
            noteLevel(t, seconds, 0.003f, decay, 0.02f);
    });
}

Samples tone(float seconds, const std::function<float(float t)>& hz, float decay, float brightness = 0.2f)
{
    float phase = 0;
    return render(seconds, effectRate, [&](float t) {
        phase += hz(t) / float(effectRate);
        float s = std::sin(2 * pi * phase) * (1 - brightness) + square(phase) * brightness;
        return s * noteLevel(t, seconds, 0.004f, decay, 0.02f);
    });
}

// Notes one after another: (semitone from A4, start, length).
struct Tune
{
    int pitch;
    float start, length;
};
Samples melody(float seconds, const std::vector<Tune>& notes, float brightness)
{
    return render(seconds, effectRate, [&](float t) {
        float s = 0;
        for (const Tune& n : notes) {
            float u = t - n.start, f = frequency(n.pitch);
            if (u >= 0.0f && u < n.length)
                s += (std::sin(2 * pi * f * u) * (1 - brightness) + square(f * u) * brightness) *
                    noteLevel(u, n.length, 0.005f, n.length * 0.5f, 0.0125f);
        }
        return s;
    });
}

Samples unscaledEffect(const std::string& name, float& peak)
{
    auto variant = [&](const std::string& base) {
        return name.size() == base.size() + 1 && name.compare(0, base.size(), base) == 0 ? name.back() - '0' : 0;
    };
    if (name == "snd/addBall") {
        peak = 0.2f;
        return melody(0.5f, {{3, 0, 0.1f}, {7, 0.1f, 0.1f}, {10, 0.2f, 0.1f}, {15, 0.3f, 0.2f}}, 0.3f);
    }
    if (int v = variant("snd/explosion")) {
        // Short, and each variant thumps at its own pitch: a chain re-triggers them every few
        // hundredths of a second, and equal thumps would add up in phase.
        peak = 0.17f;
        return noiseBurst(0.5f, 100u + uint32_t(v), 0.35f + 0.1f * v, 0.07f + 0.02f * v, 0.6f, 30.0f + 20.0f * v);
    }
    if (name == "snd/count") {
        peak = 0.15f;
        return tone(
            0.12f, [](float) { return 1200.0f; }, 0.05f);
    }
    if (int v = variant("snd/gunShot")) {
        peak = 0.12f;
        Samples crack = noiseBurst(0.15f, 200u + uint32_t(v), 0.8f, 0.03f, 0.1f, 60.0f);
        Samples zap = tone(
            0.15f, [v](float t) { return (900.0f + 120.0f * v) * std::exp(-t * 18); }, 0.05f, 0.6f);
        for (size_t i = 0; i < crack.size() && i < zap.size(); ++i)
            crack[i] = crack[i] * 0.6f + zap[i] * 0.5f;
        return crack;
    }
    if (int v = variant("snd/ballTick")) {
        peak = 0.1f;
        float f = v == 1 ? 880.0f : v == 2 ? 988.0f : 1175.0f;
        return tone(
            0.09f, [f](float) { return f; }, 0.025f, 0.1f);
    }
    if (name == "snd/forceBreak") {
        peak = 0.25f;
        return noiseBurst(0.8f, 300u, 0.3f, 0.25f, 1.0f, 60.0f);
    }
    if (name == "snd/nextLevel") {
        peak = 0.25f;
        return melody(1.1f, {{0, 0, 0.15f}, {4, 0.15f, 0.15f}, {7, 0.3f, 0.15f}, {12, 0.45f, 0.6f}, {16, 0.45f, 0.6f}},
                      0.35f);
    }
    if (name == "snd/ballLost") {
        peak = 0.25f;
        return tone(
            0.9f, [](float t) { return 520.0f * std::exp(-t * 1.6f); }, 0.35f, 0.4f);
    }
    if (name == "snd/speedIncrease") {
        peak = 0.2f;
        return tone(
            0.45f, [](float t) { return 300.0f + 1400.0f * t; }, 0.2f, 0.5f);
    }
    if (int v = variant("snd/specialCollected")) {
        peak = 0.15f;
        return melody(0.4f, {{12 + v, 0, 0.12f}, {19 + v, 0.08f, 0.3f}, {24 + v, 0.16f, 0.24f}}, 0.1f);
    }
    if (int v = variant("snd/blockDrop")) {
        peak = 0.12f;
        return tone(
            0.22f, [v](float t) { return (110.0f + 15.0f * v) * std::exp(-t * 6); }, 0.07f, 0.15f);
    }
    if (name == "snd/gameOver") {
        peak = 0.3f;
        return melody(1.8f, {{7, 0, 0.4f}, {3, 0.4f, 0.4f}, {0, 0.8f, 0.4f}, {-5, 1.2f, 0.6f}}, 0.4f);
    }
    if (name == "snd/groupCleared") {
        peak = 0.25f;
        return melody(0.7f, {{0, 0, 0.7f}, {4, 0, 0.7f}, {7, 0, 0.7f}, {12, 0.05f, 0.65f}}, 0.2f);
    }
    return {};
}

// The hat's noise, the same for every hit of a loop.
Samples hatNoise(const Song& song, int rate)
{
    Noise n(uint32_t(song.seed));
    Samples hat(size_t(rate / 20));
    for (float& h : hat)
        h = n.next();
    return hat;
}

// sin(2 pi cycles) with the whole cycles taken off first: late in a loop the time and the
// phase no longer fit a float finely enough, and their rounding sounds as noise over the whole
// band.
float sine(double cycles)
{
    return float(std::sin(twoPi * (cycles - std::floor(cycles))));
}

// One note of a voice, `u` seconds after its start; `t` is the time in the loop.
float voiceSample(const Song& song, const Note& note, const Samples& hat, double u, double t, int rate)
{
    const float beat = 60.0f / song.bpm;
    const float f = frequency(note.pitch);
    const float since = float(u);  // the envelopes change slowly enough for a float's time
    switch (note.voice) {
    case bassVoice:
        return bandLimitedTriangle(f, u) * noteLevel(since, note.length, 0.005f, beat * 0.35f, 0.01f) * 0.35f;
    case leadVoice:
        // A few odd harmonics instead of a square wave, whose edges ring through the whole band.
        return (sine(f * u) * 0.85f + sine(3 * f * u) * 0.1f * partialWeight(3 * f) +
                sine(5 * f * u) * 0.05f * partialWeight(5 * f)) *
            noteLevel(since, note.length, 0.003f, beat * 0.18f, 0.01f) * 0.16f;
    case padVoice: {
        const int third = song.minor ? 3 : 4;
        float s = 0;
        for (int k : {0, third, 7})
            s += sine(frequency(note.pitch + k) * u + k / twoPi);
        return s * 0.04f * (0.6f + 0.4f * sine(t / (beat * 8))) * noteLevel(since, note.length, 0.04f, 0.0f, 0.04f);
    }
    case kickVoice:
        // The sweep from 140 Hz down to 50 Hz, integrated so that the phase runs on smoothly.
        return sine(50.0 * u + 3.0 * (1.0 - std::exp(-30.0 * u))) *
            noteLevel(since, note.length, 0.001f, 1.0f / 9.0f, 0.01f) * 0.45f * song.drive;
    case hatVoice:
        return hat[size_t(u * rate) % hat.size()] * noteLevel(since, note.length, 0.001f, 1.0f / 60.0f, 0.005f) *
            0.08f * song.drive;
    case voiceCount: break;
    }
    return 0.0f;
}

}  // namespace

Samples effect(const std::string& name)
{
    float peak = 1.0f;
    Samples samples = unscaledEffect(name, peak);
    return scaledToPeak(std::move(samples), peak);
}

bool song(const std::string& name, Song& out)
{
    if (name == "music")
        out = Song{132, 8, {0, -4, 3, -2, 0, -4, 5, -5}, true, 17, 1.0f};
    else if (name == "menu")
        out = Song{96, 8, {-9, -4, -7, -2}, false, 29, 0.35f};
    else if (name == "snd/danger")
        out = Song{160, 2, {1, 0}, true, 41, 1.0f};
    else
        return false;
    return true;
}

float loopSeconds(const Song& song)
{
    return 60.0f / song.bpm * 4.0f * float(song.bars);
}

std::vector<Note> score(const Song& song)
{
    const float beat = 60.0f / song.bpm;
    const int third = song.minor ? 3 : 4;
    const int arp[8] = {0, third, 7, 12, 7, third, 12, 19};
    std::vector<Note> notes;
    for (int bar = 0; bar < song.bars; ++bar) {
        const float barStart = beat * 4.0f * float(bar);
        const int root = song.chords[size_t(bar) % song.chords.size()];
        notes.push_back({padVoice, barStart, beat * 4.0f, root - 12});
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float start = barStart + beat * 0.5f * float(eighth);
            notes.push_back({bassVoice, start, beat * 0.5f, root - 24 + (eighth % 4 == 3 ? 7 : 0)});
            notes.push_back({leadVoice, start, beat * 0.5f, root + arp[eighth]});
            if (song.drive > 0.0f)
                notes.push_back({hatVoice, start, beat * 0.5f, 0});
        }
        for (int b = 0; b < 4 && song.drive > 0.0f; ++b)
            notes.push_back({kickVoice, barStart + beat * float(b), beat, 0});
    }
    return notes;
}

Samples renderVoice(const Song& song, Voice voice, int rate)
{
    Samples out(size_t(loopSeconds(song) * float(rate)), 0.0f);
    const Samples hat = hatNoise(song, rate);
    for (const Note& note : score(song)) {
        if (note.voice != voice)
            continue;
        const size_t first = size_t(std::ceil(note.start * float(rate)));
        const size_t end = std::min(out.size(), size_t(std::ceil((note.start + note.length) * float(rate))));
        for (size_t i = first; i < end; ++i) {
            const double t = double(i) / double(rate);
            out[i] += voiceSample(song, note, hat, t - double(note.start), t, rate);
        }
    }
    // The hat's noise fills the whole band, where it rang as a click at every note: it keeps what
    // lies below 4.5 kHz.
    return voice == hatVoice ? loopLowPassed(out, rate, 4500.0f) : out;
}

void renderSong(const Song& song, Samples& left, Samples& right, int rate)
{
    const float leftWeights[voiceCount] = {1.0f, 0.8f, 1.0f, 1.0f, 0.6f};
    const float rightWeights[voiceCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const size_t count = size_t(loopSeconds(song) * float(rate));
    left.assign(count, 0.0f);
    right.assign(count, 0.0f);
    for (int v = 0; v < voiceCount; ++v) {
        const Samples voice = renderVoice(song, Voice(v), rate);
        for (size_t i = 0; i < count; ++i) {
            left[i] += voice[i] * leftWeights[v];
            right[i] += voice[i] * rightWeights[v];
        }
    }
    float highest = 0.0f;
    for (size_t i = 0; i < count; ++i)
        highest = std::max({highest, std::fabs(left[i]), std::fabs(right[i])});
    if (highest > 0.0f)
        for (size_t i = 0; i < count; ++i) {
            left[i] *= musicPeak / highest;
            right[i] *= musicPeak / highest;
        }
}

}  // namespace SoundSynth
