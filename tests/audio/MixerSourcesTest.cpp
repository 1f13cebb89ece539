/*
 * Checks how the mixer turns WAV and Ogg bytes into sources, and what those sources then play.
 * Each test builds a small file in memory, loads it, and either compares the error text or pulls
 * samples out of the mixer by hand, so no audio thread takes part and the results are exact. The
 * mixer and its last error are global state, which is why every test starts by setting both back.
 * The Ogg tests share one encoded tone and its reference decoding, made once, and compare what is
 * mixed with that.
 */
#include "AudioFixtures.h"
#include "MixerTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

class MixerSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sources at 48000 Hz then play one source frame per output frame. Reading the last error
        // also clears it, so a text left by an earlier test can't be taken for one of this test.
        mixerInit(48000);
        mixerLastError();
    }
};

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Overwrites the size of the data chunk, low byte first, and leaves the samples as they are, so
// the header claims more than the file holds. The search runs backwards from the last place where
// an id and its size fit, and only finding the id ends it: the file must contain a data chunk.
std::vector<uint8_t> withDataSize(std::vector<uint8_t> file, uint32_t size)
{
    // The data chunk is the last one of wav16's files: its size field sits 4 bytes after its id.
    for (size_t i = file.size() - 8;; --i) {
        if (std::memcmp(file.data() + i, "data", 4) == 0) {
            for (int b = 0; b < 4; ++b)
                file[i + 4 + b] = static_cast<uint8_t>(size >> (8 * b));
            return file;
        }
    }
}

// One row of the table below: `error` decides which outcome is expected, and `frames` counts only
// when it is null.
struct ByteCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // null: loads
    int frames;         // when it loads
};

TEST_F(MixerSourcesTest, ByteFixturesLoadOrGiveTheirErrorText)
{
    // Six samples are three stereo frames, or 12 bytes.
    const std::vector<uint8_t> pcm = pcm16Body({1, 2, 3, 4, 5, 6});
    std::vector<uint8_t> cutFmt = wavFile({{"fmt ", fmtBody(1, 2, 48000, 16)}});
    cutFmt.resize(cutFmt.size() - 8);  // the chunk claims 16 bytes, 8 are there

    // Each refused file departs from a valid one in one respect, so its text shows which check
    // caught it. The huge LIST size would wrap a 32-bit offset back by 16 bytes, and the reader
    // could then go round in circles. Where the data size is too large, the frames follow from the
    // bytes present: four stereo samples give 2 frames, whatever the header says.
    const ByteCase cases[] = {
        {"empty", {}, "unknown format or invalid data", 0},
        {"three bytes", bytesOf("Ogg"), "unknown format or invalid data", 0},
        {"eleven bytes", bytesOf("RIFF1234WAV"), "unknown format or invalid data", 0},
        {"Ogg magic, nothing after", bytesOf("OggS1234"), "invalid ogg data", 0},
        {"WAVE without RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "bad wav header", 0},
        {"no chunks", wavFile({}), "no fmt subchunk", 0},
        {"data only", wavFile({{"data", pcm}}), "no fmt subchunk", 0},
        {"huge chunk before fmt",
         wavFile({{"LIST", {1, 2}, 0xFFFFFFF0u}, {"fmt ", fmtBody(1, 2, 48000, 16)}, {"data", pcm}}), "no fmt subchunk",
         0},
        {"float samples", wavFile({{"fmt ", fmtBody(3, 2, 48000, 16)}, {"data", pcm}}), "unsupported format", 0},
        {"no channels", wavFile({{"fmt ", fmtBody(1, 0, 48000, 16)}, {"data", pcm}}), "bad format", 0},
        {"rate 0", wavFile({{"fmt ", fmtBody(1, 2, 0, 16)}, {"data", pcm}}), "bad format", 0},
        {"no bits", wavFile({{"fmt ", fmtBody(1, 2, 48000, 0)}, {"data", pcm}}), "bad format", 0},
        {"short fmt", wavFile({{"fmt ", {1, 0, 2, 0, 0x80, 0xBB, 0, 0}}, {"data", pcm}}), "bad format", 0},
        {"fmt cut off by the end", cutFmt, "bad format", 0},
        {"no data", wavFile({{"fmt ", fmtBody(1, 2, 48000, 16)}}), "no data subchunk", 0},
        {"three channels", wavFile({{"fmt ", fmtBody(1, 3, 48000, 16)}, {"data", pcm}}), "unsupported wav format", 0},
        {"24 bits", wavFile({{"fmt ", fmtBody(1, 2, 48000, 24)}, {"data", pcm}}), "unsupported wav format", 0},
        {"0 frames", wav16(2, 48000, {}), "no data subchunk", 0},
        {"less than a frame", wavFile({{"fmt ", fmtBody(1, 2, 48000, 16)}, {"data", {1, 2, 3}}}), "no data subchunk",
         0},
        {"plain stereo", wav16(2, 48000, {1, 2, 3, 4, 5, 6}), nullptr, 3},
        {"plain 8-bit mono", wav8(1, 22050, {1, 2, 3, 4, 5}), nullptr, 5},
        {"odd chunk before data",
         wavFile({{"fmt ", fmtBody(1, 2, 48000, 16)}, {"LIST", {'a', 'b', 'c'}}, {"data", pcm}}), nullptr, 3},
        {"data size beyond the end", withDataSize(wav16(2, 48000, {1, 2, 3, 4}), 0x7FFFFFF0u), nullptr, 2},
        {"huge data size", withDataSize(wav16(1, 48000, {1, 2, 3}), 0xFFFFFFFFu), nullptr, 3},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = c.bytes;
        SourcePtr source(mixerSourceFromMemory(c.bytes.data(), c.bytes.size()));
        // Fetched for the cases that load as well, which keeps a text from being carried over into
        // the next case.
        const char* error = mixerLastError();
        if (c.error) {
            EXPECT_FALSE(source);
            EXPECT_STREQ(error, c.error);
        } else {
            ASSERT_TRUE(source) << (error ? error : "");
            EXPECT_EQ(source->length, c.frames);
            // 2048 samples are 1024 output frames, while these sources have 2 to 5 frames: the
            // loop wraps hundreds of times, so a wrong length would lead the mixer past the end of
            // the samples.
            mixerSetLoop(source.get(), 1);
            mixerPlay(source.get());
            mixed(2048);
        }
        EXPECT_EQ(c.bytes, before) << "the caller's buffer was written to";
    }
}

TEST_F(MixerSourcesTest, LastErrorIsClearedByReadingAndKeptBySuccess)
{
    EXPECT_FALSE(mixerSourceFromMemory("xy", 2));
    // A successful load between the failure and the first read must not wipe the text.
    SourcePtr good = sourceOf(wav16(2, 48000, {1, 2}));
    ASSERT_TRUE(good);
    EXPECT_STREQ(mixerLastError(), "unknown format or invalid data");
    EXPECT_EQ(mixerLastError(), nullptr);
}

TEST_F(MixerSourcesTest, FilesAreReadWholeAndOwnedBySource)
{
    std::vector<int16_t> samples = {100, -100, 200, -200, 300, -300};
    std::string wav = writeTempFile(wav16(2, 48000, samples), ".wav");
    std::string junk = writeTempFile(bytesOf("not a sound at all"), ".wav");
    std::string empty = writeTempFile({}, ".wav");

    SourcePtr source(mixerSourceFromFile(wav.c_str()));
    ASSERT_TRUE(source);
    // The file's name is gone before the first sample is mixed, so a source that opened its file
    // again to play would fail here.
    std::remove(wav.c_str());
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(6);
    EXPECT_EQ(out, samples);

    EXPECT_FALSE(mixerSourceFromFile(junk.c_str()));
    EXPECT_STREQ(mixerLastError(), "unknown format or invalid data");
    // A missing file and an empty one give the same text, unlike the junk file, which is read and
    // then refused for its contents.
    for (const std::string& path : {std::string("/nonexistent/sound.wav"), empty}) {
        EXPECT_FALSE(mixerSourceFromFile(path.c_str()));
        EXPECT_STREQ(mixerLastError(), "could not load file");
    }
    std::remove(junk.c_str());
    std::remove(empty.c_str());
}

TEST_F(MixerSourcesTest, WavCloneSharesTheSamplesAndOggHasNoClone)
{
    std::vector<int16_t> samples = {5, 6, 7, 8, 9, 10};
    std::vector<uint8_t> file = wav16(2, 48000, samples);
    SourcePtr original = sourceOf(file);
    SourcePtr clone(mixerCloneWavSource(original.get()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->length, 3);
    // Only the clone is played, so the samples that come out were reached through it and not
    // through the original.
    mixerPlay(clone.get());
    EXPECT_EQ(mixed(6), samples);

    std::vector<uint8_t> ogg = oggFile(2, 48000, stereoTone(2000, 48000));
    SourcePtr oggSource = sourceOf(ogg);
    ASSERT_TRUE(oggSource);
    // This call is for WAV sources alone and answers null for others; mixerCloneSource() is the
    // one that takes an Ogg source.
    EXPECT_EQ(mixerCloneWavSource(oggSource.get()), nullptr);
    EXPECT_EQ(mixerCloneWavSource(nullptr), nullptr);
}

// Encoding and decoding happen once for the whole suite. The tests share both vectors, so none of
// them may change these; a test that needs damaged data works on a copy.
class OggSourceTest : public MixerSourcesTest
{
protected:
    static void SetUpTestSuite()
    {
        file = new std::vector<uint8_t>(oggFile(2, 48000, stereoTone(4800, 48000)));
        reference = new std::vector<int16_t>(decodeOgg(*file));
    }
    static void TearDownTestSuite()
    {
        delete file;
        delete reference;
    }
    static std::vector<uint8_t>* file;
    static std::vector<int16_t>* reference;
};
std::vector<uint8_t>* OggSourceTest::file;
std::vector<int16_t>* OggSourceTest::reference;

TEST_F(OggSourceTest, StereoStreamHasItsLengthAndPlaysItsDecodedSamplesThenSilence)
{
    // 4800 frames of two samples each.
    ASSERT_EQ(reference->size(), 9600u);
    SourcePtr source = sourceOf(*file);
    ASSERT_TRUE(source) << mixerLastError();
    // The rate has 12 fractional bits, so 4096 is exactly one source frame per output frame and
    // the decoded samples come through without interpolation.
    EXPECT_EQ(source->rate.load(), 4096);
    EXPECT_NEAR(source->length, 4800, 1);
    EXPECT_NEAR(mixerGetLength(source.get()), 0.1, 1.0 / 48000);
    mixerPlay(source.get());
    // 6000 frames are asked of a stream of about 4800, so some 1200 frames of silence must follow.
    // The border is taken from the source's own length, which may differ from 4800 by one frame.
    std::vector<int16_t> out = mixed(12000);
    const size_t played = static_cast<size_t>(source->length) * 2;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + played, reference->begin()));
    EXPECT_TRUE(std::all_of(out.begin() + played, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_EQ(mixerGetState(source.get()), mixerStopped);
}

// A clone of an Ogg source, from memory or from a file the source owns, decodes the same data
// on its own: it starts from the beginning after the original has played a part.
TEST_F(OggSourceTest, ACloneDecodesTheSameDataOnItsOwn)
{
    TempFolder folder;
    const std::string path = folder / "tone.ogg";
    writeFileBytes(path, std::string(file->begin(), file->end()));
    SourcePtr fromMemory = sourceOf(*file);
    SourcePtr fromFile(mixerSourceFromFile(path.c_str()));
    for (MixerSource* original : {fromMemory.get(), fromFile.get()}) {
        ASSERT_TRUE(original);
        // The original is moved 2000 frames into the stream, so a clone that shared its decoder
        // would not begin at the first frame.
        mixerPlay(original);
        mixed(4000);
        mixerStop(original);
        // Without this the tail of the original would be added to the clone's first samples and
        // the exact comparison would fail.
        mixed(2 * mixerStopFadeFrames);  // the original fades out
        SourcePtr clone(mixerCloneSource(original));
        ASSERT_TRUE(clone) << mixerLastError();
        EXPECT_EQ(clone->length, original->length);
        mixerPlay(clone.get());
        std::vector<int16_t> out = mixed(4000);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), reference->begin()));
    }
    EXPECT_EQ(mixerCloneSource(nullptr), nullptr);
}

// A looping stream wraps onto its start. The codec's first and last samples do not meet the
// silence before the stream or each other exactly: each pass begins where the frames before it
// lead (silence, or the line of the last pass's last two frames), and over its first 2 ms the
// difference fades out into the decoded samples, which play unchanged from then on.
TEST_F(OggSourceTest, LoopingStreamWrapsOntoItsStart)
{
    SourcePtr source = sourceOf(*file);
    mixerSetLoop(source.get(), 1);
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(24000);
    // 24000 samples are 12000 frames, two and a half passes of 4800. The spread is 2 ms, or 96
    // frames.
    const long frames = static_cast<long>(reference->size() / 2), spread = 48000 / 500;
    // Frames before the start read as 0, so the first pass is treated like the others, with
    // silence as the pass before it.
    auto at = [&](long frame, int c) { return frame < 0 ? 0 : out[static_cast<size_t>(2 * frame + c)]; };
    auto decoded = [&](long frame, int c) { return (*reference)[static_cast<size_t>(2 * (frame % frames) + c)]; };
    for (long frame = 0; frame < static_cast<long>(out.size() / 2); ++frame) {
        // Past the spread the output has to equal the decoded samples exactly, in every pass.
        if (frame % frames >= spread) {
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(at(frame, c), decoded(frame, c)) << "frame " << frame;
        }
    }
    for (long pass = 0; pass * frames < static_cast<long>(out.size() / 2); ++pass) {
        const long first = pass * frames;
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", channel " + std::to_string(c));
            // The straight line through the last two frames, carried on by one: after 900 and 1000
            // it gives 1100. Before the first pass both are 0, and so is the result.
            const int led = 2 * at(first - 1, c) - at(first - 2, c);
            EXPECT_EQ(at(first, c), led);
            const int step = std::abs(led - decoded(0, c));
            // The difference may not grow beyond its first value, and in the last 8 frames of the
            // spread it must be down to a fiftieth. With a step of 1000 the limit is 1001 up to k
            // = 87 and 21 from k = 88 to 95; the extra 1 allows for rounding.
            for (long k = 1; k < spread && first + k < static_cast<long>(out.size() / 2); ++k)
                EXPECT_LE(std::abs(at(first + k, c) - decoded(k, c)), k < spread - 8 ? step + 1 : step / 50 + 1)
                    << "frame " << k;
        }
    }
}

TEST_F(OggSourceTest, MonoStreamPlaysOnBothChannelsAndMoreChannelsAreRefused)
{
    std::vector<int16_t> mono(2400);
    // A ramp from -10000 to 9800 in steps of 200, repeated every 100 samples.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<int16_t>((i % 100) * 200 - 10000);
    std::vector<uint8_t> monoFile = oggFile(1, 48000, mono);
    std::vector<int16_t> monoReference = decodeOgg(monoFile);
    SourcePtr source = sourceOf(monoFile);
    ASSERT_TRUE(source);
    mixerPlay(source.get());
    std::vector<int16_t> out = mixed(4000);
    // 4000 mixed samples are 2000 frames, fewer than the 2400 of the stream, so the end isn't
    // reached. Each mono sample must appear twice, once per channel.
    for (size_t frame = 0; frame < 2000; ++frame) {
        ASSERT_EQ(out[2 * frame], monoReference[frame]) << "frame " << frame;
        ASSERT_EQ(out[2 * frame + 1], monoReference[frame]) << "frame " << frame;
    }

    std::vector<int16_t> three(3 * 1000, 1000);
    std::vector<uint8_t> threeFile = oggFile(3, 48000, three);
    EXPECT_FALSE(mixerSourceFromMemory(threeFile.data(), threeFile.size()));
    EXPECT_STREQ(mixerLastError(), "unsupported ogg format");
}

TEST_F(OggSourceTest, DamagedStreamsAreRefusedWithoutHanging)
{
    std::vector<uint8_t> garbage = bytesOf("OggS");
    // The top byte of a product that wraps at 32 bits: i = 1 gives 158, i = 2 gives 60. The bytes
    // look random but are the same in every run.
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<uint8_t>(i * 2654435761u >> 24));
    // A genuine beginning that breaks off after 200 bytes, so the magic and the first page are
    // right and the failure comes later than with the garbage.
    std::vector<uint8_t> headersOnly(file->begin(), file->begin() + 200);
    for (const std::vector<uint8_t>& bytes : {garbage, headersOnly}) {
        EXPECT_FALSE(mixerSourceFromMemory(bytes.data(), bytes.size()));
        EXPECT_STREQ(mixerLastError(), "invalid ogg data");
    }

    // Cut in the middle of the audio: loads, and the fills end in silence instead of spinning.
    std::vector<uint8_t> cut(file->begin(), file->begin() + file->size() / 2);
    SourcePtr source = sourceOf(cut);
    // Refusing the cut file is accepted too. If it loads, 10000 looped frames are more than two
    // passes of even the whole stream, so the mixer has to get over the broken end; a fill that
    // waited for more data would never return.
    if (source) {
        mixerSetLoop(source.get(), 1);
        mixerPlay(source.get());
        mixed(20000);
    }
}

}  // namespace
