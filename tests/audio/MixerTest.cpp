/*
 * Checks a software mixer by feeding it generated WAV data and comparing the 16-bit stereo output
 * with values worked out by hand or by formula. Samples are wrapped by wav16 or wav8, sourceOf
 * makes a source of the bytes, setters change its rate and gains, mixerPlay starts it and mixed(n)
 * pulls n interleaved samples, which is n / 2 frames. Rates and gains are fixed point with 12
 * fraction bits, so 4096 stands for 1.0. The mixer is global, so mixerInit runs before each test,
 * and some tests run it again between cases.
 */
#include "AudioFixtures.h"
#include "MixerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

class MixerTest : public ::testing::Test
{
protected:
    // At an output rate of 48000 a 48000 Hz file steps exactly one source frame per output frame,
    // so tests can compare samples without any interpolation.
    void SetUp() override { mixerInit(48000); }
};

// Interleaved stereo frames that are all different, so a shifted or repeated frame shows.
std::vector<int16_t> ramp(int frames)
{
    // Left counts up through positive values and right counts down through negative ones, so
    // swapped channels show too. The left value i * 7 + 1 fits 16 bits up to frame 4680; the tests
    // use at most 300 frames.
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<int16_t>(i * 7 + 1));
        samples.push_back(static_cast<int16_t>(-i * 5 - 3));
    }
    return samples;
}

std::vector<int16_t> constant(int frames, int16_t value)
{
    return std::vector<int16_t>(static_cast<size_t>(frames) * 2, value);
}

// Returns a source that is already playing from its first frame. The caller must hold the returned
// pointer while it mixes, since dropping it frees the source and takes it out of the mix.
SourcePtr playing(const std::vector<int16_t>& stereo, bool loop = false)
{
    SourcePtr source = sourceOf(wav16(2, 48000, stereo));
    mixerSetLoop(source.get(), loop ? 1 : 0);
    mixerPlay(source.get());
    return source;
}

TEST_F(MixerTest, SixteenBitStereoAtTheOutputRatePassesBitExact)
{
    std::vector<int16_t> tone = stereoTone(1000, 48000, 32000);
    // The two extreme 16-bit values sit in the left and right samples of frame 5. A gain step that
    // rounded, or a clip limit that was off by one, would change them.
    tone[10] = 32767;
    tone[11] = -32768;
    SourcePtr source = playing(tone);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->rate.load(), 4096);
    std::vector<int16_t> out = mixed(2000);
    EXPECT_EQ(out, tone);
}

TEST_F(MixerTest, EightBitMonoAtHalfRateInterpolatesTheMidpointsOnBothChannels)
{
    SourcePtr source = sourceOf(wav8(1, 24000, {0x80, 0x00, 0xFF, 0x80}));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->rate.load(), 2048);
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(12);
    // The bytes are unsigned with 0x80 as silence, so they become 0, -32768, 32512 and 0. At half
    // rate the odd output frames lie midway between two of them: (-32768 + 32512) / 2 = -128.
    const int16_t expected[6] = {0, -16384, -32768, -128, 32512, 16256};
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_EQ(out[2 * frame], expected[frame]) << "frame " << frame;
        EXPECT_EQ(out[2 * frame + 1], expected[frame]) << "frame " << frame;
    }
}

TEST_F(MixerTest, PanLawAttenuatesOnlyTheOppositeChannel)
{
    struct Case
    {
        double gain, pan;
        int left, right;
    };
    // Pan is limited to -1 .. 1, and only the channel it moves away from gets quieter. With gain
    // 0.5 and pan 0.5 the right stays at 0.5 * 4096 = 2048 and the left drops to 2048 * 0.5 =
    // 1024.
    const Case cases[] = {
        {1.0, 0.0, 4096, 4096}, {1.0, 1.0, 0, 4096},  {1.0, 0.5, 2048, 4096}, {1.0, -0.5, 4096, 2048},
        {1.0, 2.0, 0, 4096},    {1.0, -3.0, 4096, 0}, {0.5, 0.0, 2048, 2048}, {0.5, 0.5, 1024, 2048},
    };
    for (const Case& c : cases) {
        mixerInit(48000);
        SourcePtr source = playing(constant(64, 1000));
        mixerSetGain(source.get(), c.gain);
        mixerSetPan(source.get(), c.pan);
        EXPECT_EQ(source->leftGain.load(), c.left) << "gain " << c.gain << " pan " << c.pan;
        EXPECT_EQ(source->rightGain.load(), c.right) << "gain " << c.gain << " pan " << c.pan;
        std::vector<int16_t> out = mixed(8);
        // The gain is applied by a multiply and a shift by 12: 1000 at a left gain of 1024 gives
        // 250.
        EXPECT_EQ(out[0], (1000 * c.left) >> 12);
        EXPECT_EQ(out[1], (1000 * c.right) >> 12);
    }
}

TEST_F(MixerTest, TwentyFullScaleVoicesClipToTheSixteenBitLimits)
{
    // Twenty voices add up to 20 * 32767 = 655340, far beyond 16 bits. The sum has to be held in a
    // wider type and clipped once at the end; if it wrapped on the way, the output would no longer
    // equal the limit.
    for (int16_t value : {int16_t(32767), int16_t(-32768)}) {
        mixerInit(48000);
        std::vector<SourcePtr> voices;
        for (int i = 0; i < 20; ++i)
            voices.push_back(playing(constant(512, value)));
        mixerSetMasterGain(1.0);
        std::vector<int16_t> out = mixed(1024);
        for (int16_t s : out)
            ASSERT_EQ(s, value);
    }
}

TEST_F(MixerTest, OddSampleCountsMixWholeFramesAndWriteNothingPastTheEnd)
{
    std::vector<int16_t> samples = ramp(16);
    SourcePtr source = playing(samples);
    // 0x5555 marks samples the mixer has not touched, so a write past the requested count shows.
    std::vector<int16_t> out(4, 0x5555);
    // One sample is less than a stereo frame: it is filled with silence and the source does not
    // move, which is why the next call still begins at samples[0].
    mixerProcess(out.data(), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x5555);
    // Three samples hold one whole frame and a spare one, which is written as 0.
    mixerProcess(out.data(), 3);
    EXPECT_EQ(out[0], samples[0]);
    EXPECT_EQ(out[1], samples[1]);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0x5555);
    mixerProcess(out.data(), 2);  // went on by one frame only
    EXPECT_EQ(out[0], samples[2]);
    EXPECT_EQ(out[1], samples[3]);
}

TEST_F(MixerTest, LongRequestsGiveTheSameSamplesAsChunkedOnes)
{
    std::vector<uint8_t> file = wav16(2, 44100, stereoTone(3000, 44100));
    std::vector<int16_t> whole, pieces;
    for (int pass = 0; pass < 2; ++pass) {
        mixerInit(48000);
        SourcePtr source = sourceOf(file);
        // The pitch makes the step fractional, so a fraction lost or rounded at a chunk border
        // would shift the samples after it.
        mixerSetPitch(source.get(), 1.3);
        mixerPlay(source.get());
        if (pass == 0) {
            whole = mixed(3000);
        } else {
            // The parts add up to 3000, the length of the single request. The last two are no
            // multiples of 512, so calls also end in the middle of a chunk.
            for (int n : {512, 512, 1000, 976}) {
                std::vector<int16_t> part = mixed(n);
                pieces.insert(pieces.end(), part.begin(), part.end());
            }
        }
    }
    EXPECT_EQ(whole, pieces);
}

TEST_F(MixerTest, NonLoopingSourceStopsAfterItsLengthAndReplaysFromItsStart)
{
    std::vector<int16_t> samples = ramp(300);
    SourcePtr source = playing(samples);
    std::vector<int16_t> out = mixed(1024);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    // 300 stereo frames are 600 samples; from there on the one-shot gives silence.
    EXPECT_TRUE(std::all_of(out.begin() + 600, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(mixerGetState(source.get()), mixerStopped);
    EXPECT_EQ(source->active, 0);
    EXPECT_DOUBLE_EQ(mixerGetLength(source.get()), 300.0 / 48000);

    mixerPlay(source.get());
    out = mixed(20);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), samples.begin()));
}

TEST_F(MixerTest, LoopingSourceWrapsOntoTheFilesOwnSamples)
{
    std::vector<int16_t> samples = ramp(300);
    SourcePtr source = playing(samples, true);
    std::vector<int16_t> out = mixed(2048);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], samples[i % samples.size()]) << "sample " << i;
    EXPECT_EQ(mixerGetState(source.get()), mixerPlaying);
    // 1024 frames were mixed and 1024 % 300 = 124, so the position is that of frame 124 in the
    // current pass, not the total time played.
    EXPECT_DOUBLE_EQ(mixerGetPosition(source.get()), (1024 % 300) / 48000.0);
}

TEST_F(MixerTest, ResampledLoopInterpolatesAcrossTheRingAndTheLoopWrap)
{
    std::vector<int16_t> samples = ramp(300);
    SourcePtr source = sourceOf(wav16(2, 24000, samples));
    mixerSetLoop(source.get(), 1);
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(4 * 1200);  // 2400 output frames: 1200 source frames, several ring turns
    for (size_t frame = 0; frame < 2400; ++frame) {
        size_t k = frame / 2;
        for (size_t c = 0; c < 2; ++c) {
            int a = samples[(k % 300) * 2 + c];
            int b = samples[((k + 1) % 300) * 2 + c];
            // Even output frames hit a source frame, odd ones lie halfway, where the fraction is
            // 2048. At the wrap, k = 299 on the left, a = 2094 and b = 1, so the result is 2094 +
            // (-2093 * 2048 >> 12) = 1047.
            int expected = frame % 2 ? a + (((b - a) * 2048) >> 12) : a;
            ASSERT_EQ(out[frame * 2 + c], expected) << "frame " << frame << " channel " << c;
        }
    }
}

TEST_F(MixerTest, ResampledVoicesFollowTheInterpolationAtAnyPitchAndGain)
{
    std::vector<int16_t> tone = stereoTone(4000, 44100, 30000);
    struct Case
    {
        double pitch, gain, pan;
    };
    for (Case c : {Case{1.0, 1.0, 0.0}, Case{1.37, 0.7, 0.3}, Case{0.61, 0.25, -0.8}, Case{1.9, 3.5, 0.0},
                   Case{1.1, 9.0, 0.0}, Case{0.83, -0.5, 0.1}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " gain " + std::to_string(c.gain));
        mixerInit(48000);
        SourcePtr source = sourceOf(wav16(2, 44100, tone));
        mixerSetPitch(source.get(), c.pitch);
        mixerSetGain(source.get(), c.gain);
        mixerSetPan(source.get(), c.pan);
        mixerPlay(source.get());
        const int frames = 1999;
        std::vector<int16_t> out = mixed(2 * frames);
        const int64_t rate = source->rate.load();
        // The gains are read back from the source, so the expected values follow whatever the
        // setters made of out-of-range input such as 9.0 or -0.5. This test checks the mixing, not
        // the limits.
        const int64_t gains[2] = {source->leftGain.load(), source->rightGain.load()};
        for (int k = 0; k < frames; ++k) {
            // The position is multiplied out from frame 0 instead of summed, in 64 bits. Its upper
            // part picks the source frame and its low 12 bits are the weight of the next one.
            int64_t position = k * rate;
            int64_t i = position >> 12, f = position & 4095;
            for (int ch = 0; ch < 2; ++ch) {
                int64_t a = tone[static_cast<size_t>(i * 2 + ch)], b = tone[static_cast<size_t>((i + 1) * 2 + ch)];
                // Interpolation is shifted down before the gain is applied, and each shift rounds
                // towards minus infinity. A single combined shift could differ by one and fail the
                // exact comparison.
                int64_t x = ((a + (((b - a) * f) >> 12)) * gains[ch]) >> 12;
                x = std::max<int64_t>(-32768, std::min<int64_t>(32767, x));
                ASSERT_EQ(out[static_cast<size_t>(2 * k + ch)], x) << "frame " << k << " channel " << ch;
            }
        }
    }
}

TEST_F(MixerTest, PauseKeepsThePositionAndStopRewinds)
{
    std::vector<int16_t> samples = ramp(200);
    SourcePtr source = playing(samples);
    mixed(20);
    mixerPause(source.get());
    EXPECT_EQ(mixed(4), std::vector<int16_t>(4, 0));
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(4);
    // mixed(20) used ten frames, so the next left sample is samples[20]. The silent mix during the
    // pause must not count.
    EXPECT_EQ(out[0], samples[20]);
    mixerStop(source.get());
    mixerPlay(source.get());
    out = mixed(4);
    EXPECT_EQ(out[0], samples[0]);
}

// A stop is at once for the caller, but a source that sounded fades out over the next mix from
// where it stopped; a one-shot fades only up to its end, and a paused source has nothing left
// to fade.
TEST_F(MixerTest, AStoppedSourceFadesOutFromWhereItStopped)
{
    const int fade = mixerStopFadeFrames;
    auto silentFrom = [](const std::vector<int16_t>& out, int frame) {
        return std::all_of(out.begin() + 2 * frame, out.end(), [](int16_t s) { return s == 0; });
    };
    // A constant looping sound has no end and no shape of its own, so any drop in the output comes
    // from the fade alone.
    SourcePtr held = playing(constant(600, 8000), true);
    mixed(400);
    mixerStop(held.get());
    EXPECT_EQ(mixerGetState(held.get()), mixerStopped);
    std::vector<int16_t> out = mixed(2 * (fade + 100));
    EXPECT_GE(out[0], 7990);
    EXPECT_LE(out[2 * (fade - 1)], 10);
    for (int k = 1; k < fade; ++k) {
        EXPECT_LE(out[2 * k], out[2 * k - 2]) << "frame " << k;
        EXPECT_EQ(out[2 * k + 1], out[2 * k]) << "frame " << k;
    }
    EXPECT_TRUE(silentFrom(out, fade));

    std::vector<int16_t> samples = ramp(300);
    SourcePtr shot = playing(samples);
    // After 250 of 300 frames only 50 are left, fewer than the fade is long, so the sound has to
    // end at its own last frame.
    mixed(2 * 250);
    mixerStop(shot.get());
    out = mixed(2 * (fade + 100));
    for (int k = 0; k < 50; ++k) {
        EXPECT_GT(out[2 * k], 0) << "frame " << k;
        EXPECT_LE(out[2 * k], samples[static_cast<size_t>(2 * (250 + k))]) << "frame " << k;
    }
    EXPECT_TRUE(silentFrom(out, 50));
    mixerPlay(shot.get());
    EXPECT_EQ(mixed(2)[0], samples[0]);  // the stop rewound it

    mixed(2 * 100);
    mixerPause(shot.get());
    // One mix while paused comes before the stop, so the source is already silent when it is
    // stopped.
    mixed(2);
    mixerStop(shot.get());
    EXPECT_TRUE(silentFrom(mixed(2 * 10), 0));
}

TEST_F(MixerTest, PlayingTwiceLinksOnceAndFreeingMidListKeepsTheOthers)
{
    SourcePtr a = playing(constant(600, 100), true);
    SourcePtr b = playing(constant(600, 20), true);
    SourcePtr c = playing(constant(600, 3), true);
    mixerPlay(a.get());
    // The levels 100, 20 and 3 show from the sum which sources sound. Linking the first one twice
    // would give 223 instead of 123.
    EXPECT_EQ(mixed(4)[0], 123);
    b.reset();  // b stands between c (newest) and a
    EXPECT_EQ(mixed(4)[0], 103);
    a.reset();  // the last one
    EXPECT_EQ(mixed(4)[0], 3);
}

TEST_F(MixerTest, PitchSetsTheRateAndNeverAZeroRate)
{
    SourcePtr source = sourceOf(wav16(2, 24000, constant(64, 1)));
    struct Case
    {
        double pitch;
        int rate;
    };
    // A pitch of zero or below gives a rate of 4, and 1e-12, whose product truncates to 0, is
    // raised to 1. With a rate of 0 the source would never move on.
    for (Case c : {Case{1.0, 2048}, Case{2.0, 4096}, Case{0.5, 1024}, Case{0.0, 4}, Case{-1.0, 4}, Case{1e-12, 1}}) {
        mixerSetPitch(source.get(), c.pitch);
        EXPECT_EQ(source->rate.load(), c.rate) << "pitch " << c.pitch;
    }
    mixerPlay(source.get());
    mixed(64);  // a rate of 1 still ends
}

TEST_F(MixerTest, LockHandlerSeesPairedEventsAroundListChanges)
{
    // The handler captures nothing, so its counters have to be static, and they are reset by hand
    // before use.
    static int depth, maximum, events;
    depth = maximum = events = 0;
    mixerSetLockHandler([](const MixerEvent& event) {
        ++events;
        // Any other event type adds 100, so that depth cannot come back to 0 by chance.
        depth += event.type == mixerEventLock ? 1 : (event.type == mixerEventUnlock ? -1 : 100);
        maximum = std::max(maximum, depth);
    });
    SourcePtr source = playing(constant(64, 1));
    mixed(1024);
    source.reset();
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(maximum, 1);
    // Each action takes the lock once, and a lock and its unlock make two events, eight in all.
    // The 1024 samples count as two chunks of 512.
    EXPECT_EQ(events, 2 * (1 + 2 + 1));  // play, two chunks, free
}

}  // namespace
