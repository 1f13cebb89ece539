#include "Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit stereo PCM file of a tone, one second at 44.1 kHz.
std::vector<uint8_t> toneWav()
{
    const uint32_t rate = 44100, frames = 44100;
    std::vector<uint8_t> file;
    auto id = [&](const char* text) { file.insert(file.end(), text, text + 4); };
    id("RIFF");
    put32(file, 36 + frames * 4);
    id("WAVE");
    id("fmt ");
    put32(file, 16);
    put32(file, 1 | 2 << 16);  // PCM, two channels
    put32(file, rate);
    put32(file, rate * 4);
    put32(file, 4 | 16 << 16);  // block align, bits
    id("data");
    put32(file, frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        int16_t s = static_cast<int16_t>(8000 * std::sin(i * 0.0627));
        for (int c = 0; c < 2; ++c) {
            file.push_back(static_cast<uint8_t>(s));
            file.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        }
    }
    return file;
}

// 32 looping stereo voices at 44.1 kHz with different pitches (every one resampled) mixed into
// one block of 1024 frames at 48 kHz, as the mixing thread does once per 21.3 ms.
void BM_Mix32ResampledVoicesPerBlock(benchmark::State& state)
{
    mixerInit(48000);
    std::vector<uint8_t> file = toneWav();
    std::vector<MixerSource*> voices;
    for (int i = 0; i < 32; ++i) {
        MixerSource* voice = mixerSourceFromMemory(file.data(), file.size());
        mixerSetLoop(voice, 1);
        mixerSetPitch(voice, 0.8 + i * 0.0125);
        mixerSetGain(voice, 0.05);
        mixerSetPan(voice, (i % 5 - 2) * 0.4);
        mixerPlay(voice);
        voices.push_back(voice);
    }
    std::vector<int16_t> block(2048);
    for (auto _ : state) {
        mixerProcess(block.data(), static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * 32 * 1024);  // voice-frames
    for (MixerSource* voice : voices)
        mixerFreeSource(voice);
}
BENCHMARK(BM_Mix32ResampledVoicesPerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
