// The game's sounds, written by the synthesiser of SoundSynth.h: effects as 16-bit mono WAV at
// 48000 Hz, music loops as Ogg Vorbis (stereo, 44100 Hz) through libvorbisenc.
//   quorvantix_gamesounds FOLDER NAME...   writes FOLDER/NAME.wav or FOLDER/NAME.ogg
//
// The names of the sound bank (the build passes every one of them): snd/addBall,
// snd/explosion1-3, snd/count, snd/gunShot1-3, snd/ballTick1-3, snd/forceBreak, snd/nextLevel,
// snd/ballLost, snd/speedIncrease, snd/specialCollected1-3, snd/blockDrop1-3, snd/gameOver,
// snd/groupCleared (effects); music, menu, snd/danger (looping streams, ".ogg").
// Noise comes from a fixed-seed generator and the encoder's stream serial is fixed, so every
// build writes the same bytes.
#include "SoundSynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using SoundSynth::Samples;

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
                    buffer[0][i] = left[at + i];
                    buffer[1][i] = right[at + i];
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvantix_gamesounds FOLDER NAME...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i], base = std::string(argv[1]) + "/" + name;
        SoundSynth::Song loop;
        bool written;
        if (SoundSynth::song(name, loop)) {
            Samples left, right;
            SoundSynth::renderSong(loop, left, right, SoundSynth::musicRate);
            written = writeOgg(base + ".ogg", left, right, SoundSynth::musicRate);
        } else {
            Samples samples = SoundSynth::effect(name);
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
