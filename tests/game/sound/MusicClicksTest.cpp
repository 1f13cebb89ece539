// The music has no click at its notes. Above 8 kHz, where a click shows and the music itself
// keeps nothing, every note onset stays below -70 dBFS: in the loops as the synthesiser renders
// them, in the Ogg Vorbis files that ship as the mixer plays them (from silence and across the
// join of two passes), and where the mixer stops the music.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "HighBand.h"
#include "Mixer.h"
#include "MixerTestSupport.h"
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const float clickFreeDb = -70.0f;
const char* const loops[] = {"music", "menu", "snd/danger"};

// The sample positions at `rate` where notes of the loop start, over `passes` passes from `lead`
// samples on.
std::vector<long> onsetsOf(const SoundSynth::Song& song, int rate, int passes, long lead = 0)
{
    std::set<long> starts;
    for (const SoundSynth::Note& note : SoundSynth::score(song))
        starts.insert(static_cast<long>(std::ceil(note.start * float(rate))));
    const long length = static_cast<long>(SoundSynth::loopSeconds(song) * float(rate));
    std::vector<long> onsets;
    for (int pass = 0; pass < passes; ++pass)
        for (long start : starts)
            onsets.push_back(lead + pass * length + start);
    return onsets;
}

// A file of the built archive, as the game reads it.
std::vector<uint8_t> archived(const std::string& name)
{
    std::vector<uint8_t> bytes;
    CAssetArchive* archive = CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
    if (!archive)
        return bytes;
    if (CAssetData* data = CAssetArchive::read(archive, name)) {
        bytes.assign(data->data, data->data + data->size);
        CAssetArchive::freeData(data);
    }
    CAssetArchive::close(archive);
    return bytes;
}

// The mixer's output rate is a global: each test puts back the one that the other tests start from.
class MusicClicks : public ::testing::Test
{
protected:
    void TearDown() override { mixerInit(48000); }
};

// The measure itself: smooth notes of a tone pass for quiet, one step in the wave for a click,
// and the band keeps what lies above its cut-off and rejects a tone an octave below it.
TEST_F(MusicClicks, TheHighBandHearsAClickAndNotTheNotesAroundIt)
{
    const int rate = 44100;
    const double pi = 3.14159265358979323846;
    const long noteLength = rate / 8;
    // Notes of `hz` at `amplitude`, each with 5 ms raised-cosine ends; `click` adds a step of that
    // size in the middle of the fifth note's attack.
    auto notes = [&](double hz, double amplitude, float click) {
        std::vector<float> x(static_cast<size_t>(noteLength * 16));
        const long ramp = rate / 200;
        for (size_t i = 0; i < x.size(); ++i) {
            const long u = static_cast<long>(i) % noteLength;
            const double edge = std::min(1.0, std::min(u, noteLength - u) / double(ramp));
            x[i] = float(amplitude * std::sin(2 * pi * hz * u / rate) * (0.5 - 0.5 * std::cos(pi * edge)));
        }
        for (size_t i = static_cast<size_t>(4 * noteLength + rate / 400); i < x.size(); ++i)
            x[i] += click;
        return x;
    };
    std::vector<long> onsets;
    for (long k = 0; k < 16; ++k)
        onsets.push_back(k * noteLength);
    struct Case
    {
        const char* what;
        double hz, amplitude;
        float click;
        float onsetAtMost, onsetAtLeast;
    };
    const Case cases[] = {
        {"smooth notes of 1 kHz near full scale", 1000, 0.9, 0.0f, -110, -200},
        {"the same notes with a step of -60 dBFS", 1000, 0.9, 0.001f, -60, -75},
        {"notes of 4 kHz (an octave below the cut-off)", 4000, 0.9, 0.0f, -45, -200},
        {"notes of 12 kHz at -40 dBFS", 12000, 0.01, 0.0f, -39, -41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OnsetFigures f =
            onsetFigures(highPassed(notes(c.hz, c.amplitude, c.click), rate, 8000, true), onsets, rate);
        EXPECT_EQ(f.onsets, 16);
        EXPECT_LE(f.onsetPeakDb, c.onsetAtMost) << describe(f);
        EXPECT_GE(f.onsetPeakDb, c.onsetAtLeast) << describe(f);
    }
}

TEST_F(MusicClicks, TheSynthesisedLoopsAreQuietAboveEightKilohertzAtEveryNote)
{
    const int rate = SoundSynth::musicRate;
    for (const char* name : loops) {
        SoundSynth::Song song;
        ASSERT_TRUE(SoundSynth::song(name, song)) << name;
        SoundSynth::Samples channels[2];
        SoundSynth::renderSong(song, channels[0], channels[1], rate);
        const std::vector<long> onsets = onsetsOf(song, rate, 1);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(std::string(name) + ", channel " + std::to_string(c));
            const OnsetFigures f = onsetFigures(highPassed(channels[c], rate, 8000, true), onsets, rate);
            EXPECT_GE(f.onsets, 16);
            EXPECT_LE(f.onsetPeakDb, clickFreeDb) << describe(f);
        }
    }
}

// At the loops' own rate the mixer plays their decoded samples as they are, but where a pass
// begins: from silence, and where the second pass joins the first.
TEST_F(MusicClicks, TheShippedLoopsPlayQuietAboveEightKilohertzFromTheirStartAndAcrossTheirJoin)
{
    const int rate = SoundSynth::musicRate;
    for (const char* name : loops) {
        SCOPED_TRACE(name);
        SoundSynth::Song song;
        ASSERT_TRUE(SoundSynth::song(name, song));
        const std::vector<uint8_t> file = archived(std::string(name) + ".ogg");
        ASSERT_FALSE(file.empty());
        mixerInit(rate);
        SourcePtr source = sourceOf(file);
        ASSERT_TRUE(source) << mixerLastError();
        mixerSetLoop(source.get(), 1);
        const long lead = rate / 10;  // silence before the music starts
        std::vector<int16_t> out = mixed(static_cast<int>(2 * lead));
        mixerPlay(source.get());
        const long passes = 2 * static_cast<long>(SoundSynth::loopSeconds(song) * float(rate)) + rate / 4;
        const std::vector<int16_t> music = mixed(static_cast<int>(2 * passes));
        out.insert(out.end(), music.begin(), music.end());
        const std::vector<long> onsets = onsetsOf(song, rate, 2, lead);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const OnsetFigures f = onsetFigures(highPassed(channelOf(out, 2, c), rate, 8000, false), onsets, rate);
            EXPECT_LE(f.onsetPeakDb, clickFreeDb) << describe(f);
            EXPECT_GT(peakDb(channelOf(music, 2, c), 0, rate), -30.0f) << "the music sounds";
        }
    }
}

// Stopped mid-note at the top music volume, at the game's own output rate: the mixer fades the
// stream out instead of cutting its wave off.
TEST_F(MusicClicks, StoppingTheMusicFadesItOutWithoutAClick)
{
    const int rate = 48000;
    mixerInit(rate);
    const std::vector<uint8_t> file = archived("menu.ogg");
    SourcePtr source = sourceOf(file);
    ASSERT_TRUE(source) << mixerLastError();
    mixerSetLoop(source.get(), 1);
    for (double stopAt : {1.23, 2.71, 5.4, 7.97}) {
        SCOPED_TRACE("stopped at " + std::to_string(stopAt) + " s");
        mixerPlay(source.get());
        const long at = static_cast<long>(stopAt * rate);
        std::vector<int16_t> out = mixed(static_cast<int>(2 * at));
        mixerStop(source.get());
        const std::vector<int16_t> after = mixed(2 * rate / 10);
        EXPECT_EQ(after[2 * mixerStopFadeFrames], 0);
        out.insert(out.end(), after.begin(), after.end());
        for (int c = 0; c < 2; ++c) {
            const std::vector<float> x = channelOf(out, 2, c);
            EXPECT_GT(peakDb(x, at - rate / 100, rate / 100), -40.0f) << "the music sounds where it stops";
            EXPECT_LE(peakDb(highPassed(x, rate, 8000, false), at - rate / 1000, rate / 100), clickFreeDb);
        }
    }
}

}  // namespace
