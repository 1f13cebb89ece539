// The game's sound bank on a recording audio device: effects and music by id at the game's volumes.
#include "AudioFixtures.h"
#include "CAssetArchive.h"
#include "CSound.h"
#include "CSoundPool.h"
#include "AudioOutput.h"
#include "CSoundSystem.h"
#include "CTimedSound.h"
#include "FakeAudioDevice.h"
#include "HostFakes.h"
#include "MainActivity.h"
#include "SoundBank.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<uint8_t> oneSecond()
{
    return wav16(2, 48000, stereoTone(48000, 48000));
}

// The voices of an effect's pools that are playing now.
int playingVoices(CTimedSound* effect)
{
    int count = 0;
    CSound** voices = effect && effect->pool ? effect->pool->voices : nullptr;
    for (int i = 0; voices && i < soundPoolVoices; ++i)
        count += voices[i] && voices[i]->isPlaying() ? 1 : 0;
    return count;
}

// A data archive with a few of the game's sounds (the others are missing) and audio on a
// recording device.
class SoundBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeZip("data.bin",
                             {{"snd/addBall.wav", oneSecond()},
                              {"snd/explosion1.wav", oneSecond()},
                              {"snd/explosion2.wav", oneSecond()},
                              {"snd/explosion3.wav", oneSecond()},
                              {"music.wav", oneSecond()},
                              {"menu.wav", oneSecond()}}));
        archive = CAssetArchive::open("data.bin", nullptr);
        ASSERT_TRUE(archive);
        game->setArchive(archive);
        CSoundSystem::init();
        ASSERT_TRUE(audioEnabled());
        StderrCapture quiet;  // the missing sounds are logged
        loadSounds(game.get());
    }

    void TearDown() override
    {
        releaseSounds();
        CSoundSystem::shutdown();
        if (game)
            game->setArchive(nullptr);
        CAssetArchive::close(archive);
    }

    FakeAudioDevice device;
    TempFolder folder;
    CurrentDirectory cwd{folder.path()};
    HostFakes hosts;
    std::unique_ptr<MainActivity> game = std::make_unique<MainActivity>();
    CAssetArchive* archive = nullptr;
};

TEST_F(SoundBankTest, OneStreamPlaysAtATimeAtTheMusicVolume)
{
    game->musicVolume = 0.4f;
    playSound(soundMenu);
    EXPECT_TRUE(isSoundPlaying(soundMenu));
    EXPECT_FLOAT_EQ(soundBank[soundMenu]->mainStream->rightVolume, 0.4f);

    playSound(soundMusic);
    EXPECT_FALSE(isSoundPlaying(soundMenu));
    EXPECT_TRUE(isSoundPlaying(soundMusic));
    void* handle = soundBank[soundMusic]->mainHandle;
    playSound(soundMusic);  // already playing: left alone
    EXPECT_EQ(soundBank[soundMusic]->mainHandle, handle);
    EXPECT_TRUE(isSoundPlaying(soundMusic));

    game->musicVolume = 0.0f;
    applyMusicVolume();
    EXPECT_TRUE(isSoundPlaying(soundMusic));
    EXPECT_FLOAT_EQ(soundBank[soundMusic]->mainStream->rightVolume, 0.0f);

    stopAllSounds();
    EXPECT_FALSE(isSoundPlaying(soundMusic));
    playSound(soundMenu);  // muted music does not start
    EXPECT_FALSE(isSoundPlaying(soundMenu));
}

TEST_F(SoundBankTest, EffectsPlayAtTheSoundVolumeBehindTheirCooldown)
{
    CTimedSound* addBall = soundBank[soundAddBall]->single;
    game->soundVolume = 0.0f;
    playSound(soundAddBall);
    EXPECT_EQ(playingVoices(addBall), 0);

    game->soundVolume = 0.3f;
    playSound(soundAddBall);
    playSound(soundAddBall);  // within the cool-down: dropped
    EXPECT_EQ(playingVoices(addBall), 1);
    EXPECT_FLOAT_EQ(addBall->pool->voices[0]->leftVolume, 0.3f);
    updateSounds(0.06f);
    playSound(soundAddBall);
    EXPECT_EQ(playingVoices(addBall), 2);

    game->musicVolume = 0.5f;
    playSound(soundMusic);
    stopAllSounds();  // the music stops, the effects finish
    EXPECT_EQ(playingVoices(addBall), 2);
    EXPECT_FALSE(isSoundPlaying(soundAddBall));  // an effect id is never a playing stream
}

TEST_F(SoundBankTest, VariantEffectsPlayOneOfTheirThreePools)
{
    SoundBankEntry* explosion = soundBank[soundExplosion];
    EXPECT_EQ(explosion->single, nullptr);
    playSound(soundExplosion);
    int playing = 0;
    for (CTimedSound* variant : explosion->variants)
        playing += playingVoices(variant);
    EXPECT_EQ(playing, 1);
}

TEST_F(SoundBankTest, MissingSoundsAndUnknownIdsPlayNothing)
{
    EXPECT_TRUE(isStreamLoaded(soundMusic));
    EXPECT_FALSE(isStreamLoaded(soundDanger));
    EXPECT_EQ(soundBank[soundDanger]->mainStream, nullptr);
    for (int id : {int(soundGameOver), int(soundDanger), int(soundBallTick), -1, soundBankSize})
        playSound(id);
    EXPECT_FALSE(isSoundPlaying(soundDanger));
    EXPECT_FALSE(isSoundPlaying(-1));

    releaseSounds();  // an unloaded bank ignores every call
    playSound(soundMusic);
    stopAllSounds();
    updateSounds(1.0f);
    applyMusicVolume();
    EXPECT_FALSE(isSoundPlaying(soundMusic));
}

}  // namespace

// A later game (or test) plays through the bank: it must not reach the activity that went.
TEST_F(SoundBankTest, TheBankGoesWithItsActivity)
{
    game->setArchive(nullptr);  // closed by the fixture
    game.reset();
    EXPECT_FALSE(soundBankLoaded);
    EXPECT_EQ(soundBankActivity, nullptr);
    for (SoundBankEntry* entry : soundBank)
        EXPECT_EQ(entry, nullptr);
    playSound(soundAddBall);
    playSound(soundMusic);
    updateSounds(0.1f);
    EXPECT_FALSE(isSoundPlaying(soundMusic));
}
