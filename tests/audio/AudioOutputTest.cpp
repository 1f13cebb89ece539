/*
 * Exercises the sound output from the device's side: sources are played while the output's two
 * threads run, and what reaches the device is compared with what went in. The first tests use a
 * fake device that records its requests, set up before the output starts and alive until both
 * threads have ended. The last two send a WAV and an Ogg file through the real loader and SDL's
 * disk driver, then read the capture file back. In both setups silent requests come before the
 * first mixed sample, so the checks skip or count them.
 */
#include "AudioFixtures.h"
#include "AudioOutput.h"
#include "CAssetArchive.h"
#include "CSound.h"
#include "CSoundSystem.h"
#include "FakeAudioDevice.h"
#include "MixerTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

// Samples of 16 bits in one device request, both channels counted, since a sample takes two bytes.
const size_t blockSamples = audioRequestBytes / 2;

// Request number `index`, counted from 0, cut out of the recording. Nothing checks the range, so
// the caller must first have waited for at least index + 1 requests.
std::vector<int16_t> block(const std::vector<int16_t>& recorded, size_t index)
{
    return std::vector<int16_t>(recorded.begin() + static_cast<long>(index * blockSamples),
                                recorded.begin() + static_cast<long>((index + 1) * blockSamples));
}

// The threads end first, because the output they use is released by the second call.
void stopAudio()
{
    stopAudioThreads();
    releaseAudioOutput();
}

TEST(AudioOutputTest, DeviceGetsTwoSilentRequestsAndHalfZeroBeforeTheFirstMixedBlock)
{
    FakeAudioDevice device(true, std::chrono::milliseconds(50));  // time enough for the mixer
    // A constant level makes the result independent of where in the loop a block begins, and at
    // the device's own rate of 48000 no resampling changes it.
    std::vector<int16_t> level(2 * 512, 1000);
    SourcePtr source = sourceOf(wav16(2, 48000, level));
    mixerSetLoop(source.get(), 1);
    // Playing from inside open: the source is in the list before the player's first flip.
    device.onOpen = [&] { mixerPlay(source.get()); };
    startAudioOutput();
    EXPECT_TRUE(audioEnabled());
    ASSERT_TRUE(device.waitForRequests(6));
    stopAudio();

    EXPECT_EQ(device.openRate(), 48000);
    EXPECT_TRUE(device.startedAfterPriming());
    EXPECT_EQ(device.closeCount(), 1);
    std::vector<int16_t> recorded = device.recorded();
    // Blocks 0 and 1 are the two priming requests, block 2 is the still silent half 0; the source
    // may be heard from block 3 on.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(block(recorded, i), std::vector<int16_t>(blockSamples, 0)) << "block " << i;
    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ(block(recorded, i), std::vector<int16_t>(blockSamples, 1000)) << "block " << i;
    EXPECT_FALSE(audioEnabled());
}

TEST(AudioOutputTest, StopEndsBothThreadsWithAndWithoutADevice)
{
    // The second `true` starts the output again after a full stop with a device, so state left
    // over from the run before would show.
    for (bool opens : {false, true, true}) {
        SCOPED_TRACE(opens ? "device" : "no device");
        FakeAudioDevice device(opens, std::chrono::milliseconds(1));
        startAudioOutput();
        EXPECT_EQ(audioEnabled(), opens);
        stopAudio();  // returns only when both threads have ended
        // One close is expected even when the open failed, so the close must not depend on a
        // successful open.
        EXPECT_EQ(device.closeCount(), 1);
        if (!opens) {
            EXPECT_EQ(device.queuedRequests(), 0u);
        }
    }
}

// A device that ends the process with code 3 when it is used after its destruction.
std::atomic<bool> watchedDeviceGone{false};

class WatchedDevice : public FakeAudioDevice
{
public:
    WatchedDevice() : FakeAudioDevice(true, std::chrono::milliseconds(20)) {}
    // While this body runs, virtual calls still arrive at the overrides of this class. The flag is
    // set first and the object then kept for 100 ms, so a thread that is still running meets
    // checkAlive() instead of freed memory.
    ~WatchedDevice() override
    {
        watchedDeviceGone.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time for a late call to come
    }
    bool queue(const void* data, uint32_t bytes) override
    {
        checkAlive();
        return FakeAudioDevice::queue(data, bytes);
    }
    uint32_t queuedBytes() override
    {
        checkAlive();
        return FakeAudioDevice::queuedBytes();
    }
    void close() override
    {
        checkAlive();
        FakeAudioDevice::close();
    }

private:
    static void checkAlive()
    {
        // _exit() and not exit(): the process is already inside exit() here, and calling that a
        // second time is undefined.
        if (watchedDeviceGone.load())
            _exit(3);
    }
};

// exit() from anywhere while sound plays (a library may call it): the threads end before the
// objects they use are destroyed.
TEST(AudioOutputTest, AnExitWhileTheThreadsRunStopsThemFirst)
{
    // This style runs the test binary anew for the child instead of only forking, so the child
    // doesn't inherit a process whose other threads have vanished.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static WatchedDevice device;  // destroyed at the exit, as the host's device is
            startAudioOutput();
            device.waitForRequests(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Shakes the source list while the mixer thread walks it: in each of the 40 rounds one source is
// stopped and freed at once, and the other is freed at the end of the round without any stop.
TEST(AudioOutputTest, MixingWhileTheMainTaskPlaysAndFreesSources)
{
    FakeAudioDevice device(true, std::chrono::milliseconds(1));
    startAudioOutput();
    std::vector<int16_t> tone = stereoTone(700, 44100);
    for (int round = 0; round < 40; ++round) {
        SourcePtr a = sourceOf(wav16(2, 44100, tone));
        SourcePtr b(mixerCloneWavSource(a.get()));
        mixerSetPitch(b.get(), 1.5);
        mixerSetGain(a.get(), 0.5);
        mixerPlay(a.get());
        mixerPlay(b.get());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        mixerSetPan(a.get(), 0.3);
        mixerStop(b.get());
        b.reset();
    }
    stopAudio();
    // Two requests are the silent priming, so a third shows that the threads went on to queue
    // blocks.
    EXPECT_GT(device.queuedRequests(), 2u);
}

// The whole chain on SDL's disk driver: a sound loaded from disk or from the data archive, played
// through CSoundSystem and the SDL device; what reaches the "device" is the file's samples after
// the silence of the priming.
class DiskDriverTest : public ::testing::Test
{
protected:
    DiskDriverTest()
        : cwd(folder.path()), driver("SDL_AUDIODRIVER", "disk"),
          captureFile("SDL_DISKAUDIOFILE", (folder.path() + "/capture.raw").c_str()),
          slowDevice("SDL_DISKAUDIODELAY", "60")  // ms per 1024 frames: slack for a busy machine
    {
        setHostAudioDevice(nullptr);
    }

    // Plays one sound to its end and returns all that the driver wrote. At 60 ms per 1024 frames,
    // 4800 frames take about 0.3 s, so the limit of 10 s is reached only if the sound never ends.
    // The capture is read after the shutdown, when nothing is added to it any more.
    std::vector<int16_t> playThrough(const std::string& name, CAssetArchive* archive)
    {
        CSoundSystem::init();
        EXPECT_TRUE(audioEnabled());
        std::string path = name;
        CSound* sound = CSound::load(path, archive);
        EXPECT_TRUE(sound);
        if (sound) {
            sound->play();
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (sound->isPlaying() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // what is queued plays out
        }
        CSoundSystem::shutdown();
        std::string bytes = readFileBytes("capture.raw");
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    // The start is found by the first sample that isn't zero, so `expected` has to begin with a
    // frame that isn't silent. Samples after its end are ignored.
    static void expectAfterSilence(const std::vector<int16_t>& captured, const std::vector<int16_t>& expected)
    {
        auto first = std::find_if(captured.begin(), captured.end(), [](int16_t s) { return s != 0; });
        ASSERT_NE(first, captured.end()) << "nothing but silence reached the device";
        // Rounds down to the left sample of the frame: if the left one is 0 and the right one, at
        // index 4097, is the first to sound, the comparison starts at 4096.
        size_t start = static_cast<size_t>(first - captured.begin()) & ~size_t(1);
        EXPECT_GE(start, 3 * blockSamples) << "less silence than the priming and half 0";
        ASSERT_GE(captured.size() - start, expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(captured[start + i], expected[i]) << "sample " << i;
    }

    // The order of these members matters: the folder must exist before the others use its path,
    // and as members are destroyed in reverse, it goes last.
    TempFolder folder;
    CurrentDirectory cwd;
    ScopedEnv driver;
    ScopedEnv captureFile;
    ScopedEnv slowDevice;
};

TEST_F(DiskDriverTest, WavFromDiskComesOutAsItsSamples)
{
    std::vector<int16_t> tone = stereoTone(4800, 48000);
    std::vector<uint8_t> wav = wav16(2, 48000, tone);
    writeFileBytes("tone.wav", std::string(wav.begin(), wav.end()));
    expectAfterSilence(playThrough("tone", nullptr), tone);
}

TEST_F(DiskDriverTest, OggFromTheArchiveComesOutAsItsDecodedSamples)
{
    std::vector<uint8_t> ogg = oggFile(2, 48000, stereoTone(4800, 48000));
    std::vector<int16_t> decoded = decodeOgg(ogg);
    ASSERT_FALSE(decoded.empty());
    auto first = std::find_if(decoded.begin(), decoded.end(), [](int16_t s) { return s != 0; });
    // Silent frames at the front are cut off, as expectAfterSilence() can't tell them from the
    // priming; a first sounding sample at index 3 gives a start of 2, the left sample of that
    // frame. The final frame is left out of the comparison.
    std::vector<int16_t> expected(decoded.begin() + ((first - decoded.begin()) & ~1L), decoded.end() - 2);
    ASSERT_TRUE(writeZip("data.bin", {{"snd/tone.ogg", ogg}}));
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_TRUE(archive);
    // The name goes in without its extension, though the entry is snd/tone.ogg. The archive stays
    // open until the sound has played.
    expectAfterSilence(playThrough("snd/tone", archive), expected);
    CAssetArchive::close(archive);
}

}  // namespace
