// The music loops as the sound generator renders them, voice by voice: no note starts or ends
// with a step in the waveform or in its level, so note onsets do not click, and the loop joins
// its end to its start the same way.
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using SoundSynth::Samples;

// The root mean square of the `n` samples from `first` on, the loop wrapping around.
float level(const Samples& x, long first, long n)
{
    const long count = static_cast<long>(x.size());
    double sum = 0.0;
    for (long i = first; i < first + n; ++i) {
        const float s = x[static_cast<size_t>(((i % count) + count) % count)];
        sum += double(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / double(n)));
}

TEST(GameMusic, NotesStartAndEndWithoutAStep)
{
    const int rate = SoundSynth::musicRate;
    const long window = rate / 4000;  // a quarter of a millisecond
    for (const char* name : {"music", "menu", "snd/danger"}) {
        SoundSynth::Song song;
        ASSERT_TRUE(SoundSynth::song(name, song)) << name;
        const std::vector<SoundSynth::Note> notes = SoundSynth::score(song);
        for (int v = 0; v < SoundSynth::voiceCount; ++v) {
            SCOPED_TRACE(std::string(name) + ", voice " + std::to_string(v));
            const Samples x = SoundSynth::renderVoice(song, SoundSynth::Voice(v), rate);
            const long count = static_cast<long>(x.size());
            ASSERT_GT(count, 0);
            float peak = 0.0f;
            for (float s : x)
                peak = std::max(peak, std::fabs(s));
            ASSERT_GT(peak, 0.0f);
            int boundaries = 0, steps = 0;
            for (const SoundSynth::Note& note : notes) {
                if (note.voice != v)
                    continue;
                for (float at : {note.start, note.start + note.length}) {
                    const long b = static_cast<long>(std::ceil(at * float(rate))) % count;
                    const float jump =
                        std::fabs(x[static_cast<size_t>(b)] - x[static_cast<size_t>((b + count - 1) % count)]);
                    const float before = level(x, b - window, window), after = level(x, b, window);
                    ++boundaries;
                    if (jump > 0.02f * peak || std::fabs(after - before) > 0.05f * peak)
                        ++steps;
                }
            }
            EXPECT_GT(boundaries, 0);
            EXPECT_EQ(steps, 0) << "of " << boundaries << " note boundaries";
        }
    }
}

}  // namespace
