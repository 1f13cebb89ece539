// The game's sounds, synthesised in code: effects as 16-bit mono WAV at 48000 Hz, music loops
// as Ogg Vorbis (stereo, 44100 Hz) through libvorbisenc.
//   quorvantix_gamesounds FOLDER NAME...   writes FOLDER/NAME.wav or FOLDER/NAME.ogg
//
// The names of the sound bank (the build passes every one of them): snd/addBall,
// snd/explosion1-3, snd/count, snd/gunShot1-3, snd/ballTick1-3, snd/forceBreak, snd/nextLevel,
// snd/ballLost, snd/speedIncrease, snd/specialCollected1-3, snd/blockDrop1-3, snd/gameOver,
// snd/groupCleared (effects); music, menu, snd/danger (looping streams, ".ogg").
// Noise comes from a fixed-seed generator and the encoder's stream serial is fixed, so every
// build writes the same bytes.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const float pi = 3.14159265f;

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

using Samples = std::vector<float>;

// `seconds` of the function of time, at `rate` samples a second.
Samples render(float seconds, int rate, const std::function<float(float t)>& f)
{
    Samples out(size_t(seconds * float(rate)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = f(float(i) / float(rate));
    return out;
}

float envelope(float t, float attack, float decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}
float square(float phase)
{
    return std::fmod(phase, 1.0f) < 0.5f ? 1.0f : -1.0f;
}
float triangle(float phase)
{
    float p = std::fmod(phase, 1.0f);
    return p < 0.5f ? p * 4 - 1 : 3 - p * 4;
}
float note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// Filtered noise: a one-pole low-pass whose cut-off falls over time.
Samples noiseBurst(float seconds, uint32_t seed, float brightness, float decay, float rumble)
{
    Noise n(seed);
    float low = 0, sub = 0;
    return render(seconds, 48000, [&](float t) {
        float k = brightness * std::exp(-t * 4);
        low += (n.next() - low) * k;
        sub += (low - sub) * 0.02f;
        return (low * 0.8f + sub * rumble + std::sin(2 * pi * (60 - 30 * t) * t) * rumble * 0.5f) *
            envelope(t, 0.003f, decay);
    });
}

Samples tone(float seconds, const std::function<float(float t)>& frequency, float decay, float brightness = 0.2f)
{
    float phase = 0;
    return render(seconds, 48000, [&](float t) {
        phase += frequency(t) / 48000.0f;
        float s = std::sin(2 * pi * phase) * (1 - brightness) + square(phase) * brightness;
        return s * envelope(t, 0.004f, decay) * std::min(1.0f, (seconds - t) * 50);
    });
}

// Notes one after another: (semitone from A4, start, length).
struct Note
{
    int pitch;
    float start, length;
};
Samples melody(float seconds, const std::vector<Note>& notes, float brightness)
{
    return render(seconds, 48000, [&](float t) {
        float s = 0;
        for (const Note& n : notes)
            if (t >= n.start && t < n.start + n.length) {
                float local = t - n.start;
                float f = note(n.pitch);
                s += (std::sin(2 * pi * f * local) * (1 - brightness) + square(f * local) * brightness) *
                    envelope(local, 0.005f, n.length * 0.5f) * std::min(1.0f, (n.start + n.length - t) * 80);
            }
        return s * 0.6f;
    });
}

Samples effect(const std::string& name)
{
    auto variant = [&](const std::string& base) {
        return name.size() == base.size() + 1 && name.compare(0, base.size(), base) == 0 ? name.back() - '0' : 0;
    };
    if (name == "snd/addBall")
        return melody(0.5f, {{3, 0, 0.1f}, {7, 0.1f, 0.1f}, {10, 0.2f, 0.1f}, {15, 0.3f, 0.2f}}, 0.3f);
    if (int v = variant("snd/explosion"))
        return noiseBurst(0.6f, 100u + uint32_t(v), 0.35f + 0.1f * v, 0.12f + 0.03f * v, 0.6f);
    if (name == "snd/count")
        return tone(
            0.12f, [](float) { return 1200.0f; }, 0.05f);
    if (int v = variant("snd/gunShot")) {
        Samples crack = noiseBurst(0.15f, 200u + uint32_t(v), 0.8f, 0.03f, 0.1f);
        Samples zap = tone(
            0.15f, [v](float t) { return (900.0f + 120.0f * v) * std::exp(-t * 18); }, 0.05f, 0.6f);
        for (size_t i = 0; i < crack.size() && i < zap.size(); ++i)
            crack[i] = crack[i] * 0.6f + zap[i] * 0.5f;
        return crack;
    }
    if (int v = variant("snd/ballTick")) {
        float f = v == 1 ? 880.0f : v == 2 ? 988.0f : 1175.0f;
        return tone(
            0.09f, [f](float) { return f; }, 0.025f, 0.1f);
    }
    if (name == "snd/forceBreak")
        return noiseBurst(0.8f, 300u, 0.3f, 0.25f, 1.0f);
    if (name == "snd/nextLevel")
        return melody(1.1f, {{0, 0, 0.15f}, {4, 0.15f, 0.15f}, {7, 0.3f, 0.15f}, {12, 0.45f, 0.6f}, {16, 0.45f, 0.6f}},
                      0.35f);
    if (name == "snd/ballLost")
        return tone(
            0.9f, [](float t) { return 520.0f * std::exp(-t * 1.6f); }, 0.35f, 0.4f);
    if (name == "snd/speedIncrease")
        return tone(
            0.45f, [](float t) { return 300.0f + 1400.0f * t; }, 0.2f, 0.5f);
    if (int v = variant("snd/specialCollected"))
        return melody(0.4f, {{12 + v, 0, 0.12f}, {19 + v, 0.08f, 0.3f}, {24 + v, 0.16f, 0.24f}}, 0.1f);
    if (int v = variant("snd/blockDrop"))
        return tone(
            0.22f, [v](float t) { return (110.0f + 15.0f * v) * std::exp(-t * 6); }, 0.07f, 0.15f);
    if (name == "snd/gameOver")
        return melody(1.8f, {{7, 0, 0.4f}, {3, 0.4f, 0.4f}, {0, 0.8f, 0.4f}, {-5, 1.2f, 0.6f}}, 0.4f);
    if (name == "snd/groupCleared")
        return melody(0.7f, {{0, 0, 0.7f}, {4, 0, 0.7f}, {7, 0, 0.7f}, {12, 0.05f, 0.65f}}, 0.2f);
    return {};
}

// A loop of `bars` bars of four beats: bass, arpeggio over a chord sequence, drums. Every voice
// ends its last note inside the loop, so the loop joins without a click.
struct Song
{
    float bpm;
    int bars;
    std::vector<int> chords;  // root per bar, semitones from A4
    bool minor;
    int seed;
    float drive;  // 0 calm .. 1 driving
};

void renderSong(const Song& song, std::vector<float>& left, std::vector<float>& right, int rate)
{
    const float beat = 60.0f / song.bpm;
    const float seconds = beat * 4 * float(song.bars);
    const size_t count = size_t(seconds * float(rate));
    left.assign(count, 0);
    right.assign(count, 0);
    Noise n(uint32_t(song.seed));
    std::vector<float> hat(size_t(rate / 20));
    for (float& h : hat)
        h = n.next();
    for (size_t i = 0; i < count; ++i) {
        float t = float(i) / float(rate);
        int bar = int(t / (beat * 4)) % song.bars;
        float inBar = std::fmod(t, beat * 4);
        float inBeat = std::fmod(t, beat);
        float inEighth = std::fmod(t, beat / 2);
        int eighth = int(inBar / (beat / 2));
        int root = song.chords[size_t(bar) % song.chords.size()];
        const int third = song.minor ? 3 : 4;
        const int arp[8] = {0, third, 7, 12, 7, third, 12, 19};

        float bassF = note(root - 24 + ((eighth % 4 == 3) ? 7 : 0));
        float bass = triangle(bassF * t) * envelope(inEighth, 0.005f, beat * 0.35f) * 0.35f;
        float arpF = note(root + arp[eighth]);
        float lead = (square(arpF * t) * 0.3f + std::sin(2 * pi * arpF * t) * 0.7f) *
            envelope(inEighth, 0.003f, beat * 0.18f) * 0.16f;
        float pad = 0;
        for (int k : {0, third, 7})
            pad += std::sin(2 * pi * note(root - 12 + k) * t + float(k));
        pad *= 0.04f * (0.6f + 0.4f * std::sin(2 * pi * t / (beat * 8)));
        float kick =
            std::sin(2 * pi * (50 + 90 * std::exp(-inBeat * 30)) * inBeat) * std::exp(-inBeat * 9) * 0.45f * song.drive;
        size_t hatIndex = size_t(inEighth * float(rate)) % hat.size();
        float hats = hat[hatIndex] * std::exp(-inEighth * 60) * 0.08f * song.drive;
        float fade = std::min(1.0f, (seconds - t) * 200);  // the last sample meets the first
        left[i] = (bass + lead * 0.8f + pad + kick + hats * 0.6f) * fade;
        right[i] = (bass + lead * 1.0f + pad + kick + hats) * fade;
    }
}

bool writeWav(const std::string& path, const Samples& samples)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t rate = 48000, dataSize = uint32_t(samples.size() * 2);
    auto u32 = [f](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataSize);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataSize);
    for (float s : samples)
        u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f))));
    return std::fclose(f) == 0;
}

bool writeOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    bool ok = vorbis_encode_init_vbr(&info, 2, rate, 0.3f) == 0;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    ogg_page page;
    ogg_packet packet;
    if (ok) {
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 0x51564d55);  // a fixed serial keeps the file the same on each build
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        while (ogg_stream_flush(&stream, &page)) {
            std::fwrite(page.header, 1, size_t(page.header_len), f);
            std::fwrite(page.body, 1, size_t(page.body_len), f);
        }
        const size_t chunk = 4096;
        for (size_t at = 0;; at += chunk) {
            size_t n = at < left.size() ? std::min(chunk, left.size() - at) : 0;
            if (n) {
                float** buffer = vorbis_analysis_buffer(&dsp, int(n));
                for (size_t i = 0; i < n; ++i) {
                    buffer[0][i] = left[at + i] * 0.8f;
                    buffer[1][i] = right[at + i] * 0.8f;
                }
            }
            vorbis_analysis_wrote(&dsp, int(n));
            bool ended = false;
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                    ogg_stream_packetin(&stream, &packet);
                    while (ogg_stream_pageout(&stream, &page)) {
                        std::fwrite(page.header, 1, size_t(page.header_len), f);
                        std::fwrite(page.body, 1, size_t(page.body_len), f);
                        if (ogg_page_eos(&page))
                            ended = true;
                    }
                }
            }
            if (n == 0 || ended)
                break;
        }
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(f) == 0 && ok;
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvantix_gamesounds FOLDER NAME...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i], base = std::string(argv[1]) + "/" + name;
        Song loop;
        bool written;
        if (song(name, loop)) {
            std::vector<float> left, right;
            renderSong(loop, left, right, 44100);
            written = writeOgg(base + ".ogg", left, right, 44100);
        } else {
            Samples samples = effect(name);
            if (samples.empty()) {
                std::fprintf(stderr, "quorvantix_gamesounds: no sound named \"%s\"\n", argv[i]);
                return 1;
            }
            written = writeWav(base + ".wav", samples);
        }
        if (!written) {
            std::fprintf(stderr, "quorvantix_gamesounds: could not write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
