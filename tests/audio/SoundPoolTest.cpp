/*
 * Tests sounds and sound pools on top of a running audio system whose device is a fake one. The
 * fixture writes sound files into an archive and a temporary folder, mounts the archive and starts
 * the system; the tests then load by name, play, and look at the mixer source beneath a sound.
 * Mixing goes on in the background, so positions are polled with a deadline. CSoundSystem owns the
 * loaded sounds: shutdown frees them, which decides the order in TearDown and what may still be
 * touched after it.
 */
#include "AudioFixtures.h"
#include "AudioOutput.h"
#include "CAssetArchive.h"
#include "CSound.h"
#include "CSoundPool.h"
#include "CSoundSystem.h"
#include "FakeAudioDevice.h"
#include "Mixer.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

// Polls every 2 ms until the condition holds and gives up after five seconds. The condition is
// tested before the deadline, so one that already holds returns at once, and a slow machine only
// makes the test slower.
bool eventually(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<uint8_t> toWavBytes(int frames)
{
    return wav16(2, 48000, stereoTone(frames, 48000));
}

// Gives the mixer source beneath a sound, or null when the sound or its data is missing.
MixerSource* sourceOf(CSound* sound)
{
    return sound && sound->data ? sound->data->source : nullptr;
}

// Audio running on a recording device paced at about the speed of a sound card, a mounted archive
// and a program folder of its own.
class SoundPoolTest : public ::testing::Test
{
protected:
    // The 20 ms pace keeps playback near real time. Without it a one-second sound could run out
    // before a test has looked at it.
    SoundPoolTest() : device(true, std::chrono::milliseconds(20)), cwd(folder.path()) {}

    void SetUp() override
    {
        // The RIFF and WAVE tags are there but no usable chunk follows, so the file is found by
        // name and fails only when it is decoded.
        std::vector<uint8_t> garbage = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'x', 'y'};
        ASSERT_TRUE(writeZip("data.bin",
                             {{"snd/both.ogg", oggFile(2, 48000, stereoTone(24000, 48000))},
                              {"snd/both.wav", toWavBytes(100)},
                              {"snd/wavonly.wav", toWavBytes(100)},
                              {"snd/long.wav", toWavBytes(48000)},
                              {"snd/bad.wav", garbage}}));
        // disk.wav exists only outside the archive, so loading it proves the way to loose files.
        std::vector<uint8_t> disk = toWavBytes(48000);
        writeFileBytes("disk.wav", std::string(disk.begin(), disk.end()));
        archive = CAssetArchive::open("data.bin", nullptr);
        ASSERT_TRUE(archive);
        setCurrentArchive(archive);
        CSoundSystem::init();
        ASSERT_TRUE(audioEnabled());
    }

    void TearDown() override
    {
        // The order matters: shutdown frees sounds that may still refer to archive data, then the
        // archive stops being the current one, and only then is it closed.
        CSoundSystem::shutdown();
        setCurrentArchive(nullptr);
        CAssetArchive::close(archive);
    }

    FakeAudioDevice device;
    // folder must stay declared before cwd, because members are built in this order and cwd is
    // given the folder's path. They are destroyed in reverse, so cwd goes before the folder it
    // points to.
    TempFolder folder;
    CurrentDirectory cwd;
    CAssetArchive* archive = nullptr;
};

TEST_F(SoundPoolTest, LoadProbesOggBeforeWavAndHandsBackTheNameFound)
{
    struct Case
    {
        std::string name;
        std::string found;  // the name afterwards
        bool loads;
        bool fromArchive;
    };
    // A name without a dot is tried with .ogg and then .wav, and the caller's string becomes the
    // name that was found. That happens even if decoding then fails, as for snd/bad; if neither
    // file exists the string stays as it was.
    const Case cases[] = {
        {"snd/both", "snd/both.ogg", true, true},
        {"snd/wavonly", "snd/wavonly.wav", true, true},
        {"snd/both.wav", "snd/both.wav", true, true},  // a dot: used as it stands
        {"disk", "disk.wav", true, false},
        {"snd/none", "snd/none", false, false},
        {"snd/both.xyz", "snd/both.xyz", false, false},
        {"snd/bad", "snd/bad.wav", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        StderrCapture log;
        CSound* sound = CSound::load(name, archive);
        EXPECT_EQ(name, c.found);
        EXPECT_EQ(sound != nullptr, c.loads);
        if (sound) {
            EXPECT_TRUE(sound->loaded);
            // Only sounds read from the archive hold archive data; the one from disk has none.
            EXPECT_EQ(sound->data->archiveData != nullptr, c.fromArchive);
            EXPECT_EQ(log.text(), "");
            sound->release();
        } else {
            EXPECT_EQ(log.text(), "TAG: TAG\tcould not load: " + c.found + "\n");
        }
    }
}

TEST_F(SoundPoolTest, ALooseFileIsTakenOnlyFromInsideTheProgramFolder)
{
    // Both paths lead to the disk.wav that SetUp wrote, so it is the form of the path that gets
    // them refused, not a missing file.
    for (const std::string& path : {folder / "disk.wav", std::string("snd/../disk.wav")}) {
        std::string name = path;
        StderrCapture log;
        EXPECT_EQ(CSound::load(name, archive), nullptr);
        EXPECT_NE(log.text().find("refused to open " + path), std::string::npos) << log.text();
    }
}

TEST_F(SoundPoolTest, SettersReachTheSource)
{
    std::string name = "snd/long";
    CSound* sound = CSound::load(name, archive);
    ASSERT_TRUE(sound);
    MixerSource* source = sourceOf(sound);
    // Pitch is limited to 0.5 .. 2.0 before it reaches the mixer. For a 48000 Hz file that gives
    // rates from 2048 to 8192, so 3.0 ends as 8192.
    sound->setPitch(3.0f);
    EXPECT_FLOAT_EQ(sound->pitch, 2.0f);
    EXPECT_EQ(source->rate.load(), 8192);
    sound->setPitch(0.1f);
    EXPECT_FLOAT_EQ(sound->pitch, 0.5f);
    EXPECT_EQ(source->rate.load(), 2048);
    sound->setStereoVolume(0.2f, 0.8f);
    EXPECT_EQ(source->leftGain.load(), source->rightGain.load());
    // Both channels get 0.8, not 0.2 and 0.8: 0.8 * 4096 truncates to 3276.
    EXPECT_EQ(source->leftGain.load(), static_cast<int>(0.8f * 4096.0));
    sound->setVolume(nullptr, 0.5f);
    EXPECT_EQ(source->leftGain.load(), 2048);
    EXPECT_FLOAT_EQ(sound->rightVolume, 0.5f);
    sound->setLooping(true);
    EXPECT_EQ(source->loop.load(), 1);
    sound->release();
}

TEST_F(SoundPoolTest, PlayRestartsAPlayingSoundFromTheBeginning)
{
    std::string name = "snd/long";
    CSound* sound = CSound::load(name, archive);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_NE(sound->play(), nullptr);
    EXPECT_TRUE(sound->isPlaying());
    // Waiting until the position is past 0.15 s makes the later check below 0.1 s meaningful,
    // since only a restart can bring it back there so soon.
    ASSERT_TRUE(eventually([&] { return mixerGetPosition(sourceOf(sound)) > 0.15; }));
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(eventually([&] { return mixerGetPosition(sourceOf(sound)) < 0.1; }));
    sound->stop(nullptr);
    EXPECT_FALSE(sound->isPlaying());
    sound->release();
}

TEST_F(SoundPoolTest, ArchivedWavPoolPlaysFiveVoicesAndTheSixthRestartsVoiceZero)
{
    CSoundPool* pool = new CSoundPool("snd/long");
    ASSERT_TRUE(pool->voices);
    // A set drops repeats, so five entries mean that five different voices were handed out. The
    // one-second sound keeps the earlier voices busy while the later ones start.
    std::set<CSound*> used;
    for (int i = 0; i < soundPoolVoices; ++i) {
        CSound* voice = pool->play(0, 1.0f, 0.7f);
        ASSERT_TRUE(voice);
        EXPECT_TRUE(voice->isPlaying());
        used.insert(voice);
    }
    EXPECT_EQ(used.size(), 5u);
    // With no idle voice left the pool takes voice 0 again, and the other four go on playing.
    EXPECT_EQ(pool->play(), pool->voices[0]);
    for (int i = 0; i < soundPoolVoices; ++i)
        EXPECT_TRUE(pool->voices[i]->isPlaying()) << "voice " << i;

    pool->stop(pool->voices[3]);
    EXPECT_FALSE(pool->voices[3]->isPlaying());
    // An idle voice is preferred to restarting a busy one, so the stopped voice 3 comes back here
    // and not voice 0.
    EXPECT_EQ(pool->play(1, 1.5f), pool->voices[3]);
    EXPECT_EQ(sourceOf(pool->voices[3])->loop.load(), 1);

    CSoundPool* other = new CSoundPool("snd/long");
    stopPooledSound(other, pool->voices[1]);  // not one of its voices
    EXPECT_TRUE(pool->voices[1]->isPlaying());

    releaseSoundPool(other);
    delete pool;  // while all of its voices play
}

TEST_F(SoundPoolTest, PoolLoadsFromTheArchiveTheActivityMounted)
{
    // With no current archive set, the pool can find snd/long only through the activity.
    setCurrentArchive(nullptr);
    {
        TestActivity activity;
        activity.setArchive(archive);  // the archive that file look-ups fall back to
        CSoundPool* pool = new CSoundPool("snd/long");
        ASSERT_TRUE(pool->voices);
        EXPECT_NE(pool->voices[0]->data->archiveData, nullptr);
        // Voices are searched from the first: voice 0 is idle here, and by the next call it is
        // busy, so voice 1 follows.
        EXPECT_EQ(pool->play(0, 1.0f, 0.5f), pool->voices[0]);
        EXPECT_EQ(pool->play(), pool->voices[1]);
        pool->stop(pool->voices[1]);
        EXPECT_FALSE(pool->voices[1]->isPlaying());
        activity.releaseSoundPool(pool);
        CSoundSystem::shutdown();  // as the activity's destructor does; once more does no harm
    }
    CSoundSystem::init();  // for TearDown
}

// Copies play the samples of the sound they were made from, whatever it was read from.
TEST_F(SoundPoolTest, PoolsOfDiskWavsAndOfOggsPlayFiveVoicesToo)
{
    std::vector<uint8_t> ogg = oggFile(2, 48000, stereoTone(24000, 48000));
    writeFileBytes("loose.ogg", std::string(ogg.begin(), ogg.end()));
    for (const char* name : {"disk", "snd/both", "loose"}) {
        CSoundPool* pool = new CSoundPool(name);
        ASSERT_TRUE(pool->voices) << name;
        std::set<CSound*> used;
        // The sounds last half a second or more, so the earlier voices are still busy when the
        // fifth is asked for.
        for (int i = 0; i < soundPoolVoices; ++i) {
            CSound* voice = pool->play(0, 1.0f + 0.1f * i, 0.5f);
            ASSERT_TRUE(voice) << name;
            EXPECT_TRUE(voice->loaded) << name << " voice " << i;
            EXPECT_TRUE(voice->isPlaying()) << name << " voice " << i;
            used.insert(voice);
        }
        EXPECT_EQ(used.size(), 5u) << name;
        pool->stop(pool->voices[2]);
        EXPECT_FALSE(pool->voices[2]->isPlaying()) << name;
        delete pool;  // while the others play
    }
}

TEST_F(SoundPoolTest, PoolWithoutAFileHasNoVoicesAndLogsBothNames)
{
    StderrCapture log;
    CSoundPool* pool = new CSoundPool("snd/none", 7);
    EXPECT_EQ(pool->voices, nullptr);
    EXPECT_EQ(pool->play(), nullptr);
    EXPECT_EQ(playPooledSound(pool, 1.0f, 1.0f, 1.0f, 0), nullptr);
    // The pool makes two attempts, one with the plain name and one with .wav added, and each logs
    // a line. The text is compared before loadLoopingSound makes its own attempt.
    EXPECT_EQ(log.text(), "TAG: TAG\tcould not load: snd/none\nTAG: TAG\tcould not load: snd/none.wav\n");
    releaseSoundPool(pool);  // nothing to release: the pool stays
    delete pool;
    EXPECT_EQ(loadLoopingSound("snd/none", archive), nullptr);
}

TEST_F(SoundPoolTest, LoopingSoundKeepsThePassedNameAndLoops)
{
    std::string name = "snd/long";
    CSound* music = loadLoopingSound(name, archive);
    ASSERT_TRUE(music);
    // CSound::load would have changed the string to snd/long.wav; this function leaves its
    // caller's name alone.
    EXPECT_EQ(name, "snd/long");
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(sourceOf(music)->loop.load(), 1);
    music->play();
    // Left playing: shutdown frees it.
}

TEST_F(SoundPoolTest, ShutdownWhilePoolsPlayFreesEverySound)
{
    std::vector<CSoundPool*> pools;
    for (const char* name : {"snd/long", "snd/wavonly", "snd/both", "disk"}) {
        pools.push_back(new CSoundPool(name));
        // The voices are started looping, so even the 100-frame sound, about 2 ms long, is still
        // playing at the shutdown.
        for (int i = 0; i < soundPoolVoices; ++i)
            pools.back()->play(1, 1.0f + 0.1f * i);
    }
    CSound* music = loadLoopingSound("snd/both", archive);
    music->play();
    // 30 ms is longer than the device's 20 ms pace, which gives the mixing time to get under way
    // before the shutdown.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    CSoundSystem::shutdown();
    EXPECT_FALSE(audioEnabled());
    std::string name = "snd/long";
    EXPECT_EQ(CSound::load(name, archive), nullptr);
    // The voices went with the shutdown; only the pools' own records are left.
    for (CSoundPool* pool : pools) {
        // The array still holds pointers to sounds that are gone. Freeing only the array and
        // setting voices to null keeps the pool's destructor from following them.
        delete[] pool->voices;
        pool->voices = nullptr;
        delete pool;
    }
    CSoundSystem::init();  // for TearDown
}

TEST(SoundSystemTest, WithoutASoundOutputNothingLoadsAndShutdownStillEnds)
{
    // The fake device is told to offer no output, so init leaves audio disabled. Loading then
    // returns null without a log line, unlike a missing file while audio runs.
    FakeAudioDevice device(false);
    CSoundSystem::init();
    EXPECT_FALSE(audioEnabled());
    StderrCapture log;
    std::string name = "snd/anything.wav";
    EXPECT_EQ(CSound::load(name, nullptr), nullptr);
    CSoundPool pool("snd/anything");
    EXPECT_EQ(pool.voices, nullptr);
    EXPECT_EQ(log.text(), "");
    CSoundSystem::update(0.016f);
    CSoundSystem::shutdown();
    EXPECT_EQ(device.closeCount(), 1);
}

}  // namespace
