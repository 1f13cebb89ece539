// The sound bank's files as the build packs them into data.bin: every effect and its variants
// load as sounds, and the three music loops load as looping streams.
#include "AudioOutput.h"
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CSound.h"
#include "CSoundPool.h"
#include "CSoundSystem.h"
#include "FakeAudioDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Opens the built archive and starts the sound system around each test, then loads sounds by names
// without an extension and releases each before loading the next. SetUp makes the archive current
// before the sound system starts; TearDown undoes this in reverse, so the archive closes last.
class BuiltSounds : public ::testing::Test
{
protected:
    BuiltSounds() : device(true, std::chrono::milliseconds(20)), cwd(folder.path()) {}
    void SetUp() override
    {
        archive = CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
        ASSERT_TRUE(archive);
        setCurrentArchive(archive);
        CSoundSystem::init();
        ASSERT_TRUE(audioEnabled());
    }
    void TearDown() override
    {
        CSoundSystem::shutdown();
        setCurrentArchive(nullptr);
        // TearDown runs even after a failed assertion in SetUp, so the archive is still null here
        // if it did not open.
        if (archive)
            CAssetArchive::close(archive);
    }

    FakeAudioDevice device;
    TempFolder folder;  // the program's folder: empty, so every sound comes from the archive
    // Built from folder.path(), so it must stay declared after folder; destruction runs in
    // reverse, so it also goes before the folder.
    CurrentDirectory cwd;
    CAssetArchive* archive = nullptr;
};

TEST_F(BuiltSounds, EveryEffectOfTheSoundBankLoadsFromTheArchive)
{
    std::vector<std::string> effects = {"snd/addBall",  "snd/count",         "snd/forceBreak", "snd/nextLevel",
                                        "snd/ballLost", "snd/speedIncrease", "snd/gameOver",   "snd/groupCleared"};
    // Adds 5 * 3 = 15 numbered names, snd/explosion1 to snd/blockDrop3, to the eight above: 23 in
    // all.
    for (const char* base : {"snd/explosion", "snd/gunShot", "snd/ballTick", "snd/specialCollected", "snd/blockDrop"})
        for (int k = 1; k <= 3; ++k)
            effects.push_back(base + std::to_string(k));
    for (const std::string& effect : effects) {
        // The load writes the file name it found back into its argument, snd/addBall becoming
        // snd/addBall.wav, so it gets a copy and effect stays as the expected stem.
        std::string name = effect;
        CSound* sound = CSound::load(name, archive);
        ASSERT_NE(sound, nullptr) << effect;
        EXPECT_EQ(name, effect + ".wav");
        EXPECT_TRUE(sound->loaded) << effect;
        sound->release();
    }
}

TEST_F(BuiltSounds, TheMusicLoopsLoadAsLoopingStreams)
{
    for (const char* stream : {"music", "menu", "snd/danger"}) {
        CSound* sound = loadLoopingSound(stream, archive);
        ASSERT_NE(sound, nullptr) << stream;
        EXPECT_TRUE(sound->loaded) << stream;
        EXPECT_TRUE(sound->loop) << stream;
        EXPECT_NE(sound->play(), nullptr) << stream;
        sound->stop(nullptr);
        sound->release();
    }
}

}  // namespace
