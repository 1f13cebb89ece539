#pragma once

#include <string>

class CSound;
class CTimedSound;
class MainActivity;

// The game's one place for sound: sixteen entries played by id. Effects are voice pools behind a
// replay cool-down, some with three variants of which one is picked at random; music entries are
// looping streams, and starting one stops the others. Effects play at the activity's soundVolume,
// music at its musicVolume, both read when played. Until loadSounds has run, playing, stopping,
// updating and the volume change do nothing.

enum SoundId
{
    soundMusic = 0,
    soundMenu = 1,
    soundAddBall = 2,
    soundExplosion = 3,
    soundCount = 4,
    soundGunShot = 5,
    soundBallTick = 6,
    soundForceBreak = 7,
    soundNextLevel = 8,
    soundBallLost = 9,
    soundSpeedIncrease = 10,
    soundSpecialCollected = 11,
    soundBlockDrop = 12,
    soundGameOver = 13,
    soundGroupCleared = 14,
    soundDanger = 15,
};

const int soundBankSize = 16;
const int soundVariantCount = 3;
const int soundAlternativeCount = 4;

struct SoundBankEntry
{
    std::string name;
    CTimedSound* single = nullptr;                     // a plain effect
    CTimedSound* variants[soundVariantCount] = {};     // an effect with variants name1 to name3
    CSound* alternatives[soundAlternativeCount] = {};  // further tracks of a stream (none loaded)
    bool stream = false;
    CSound* currentTrack = nullptr;
    void* currentHandle = nullptr;
    void* alternativeHandles[soundAlternativeCount] = {};
    bool playing = false;          // a track was started and not stopped since
    CSound* mainStream = nullptr;  // looping
    void* mainHandle = nullptr;
};

extern SoundBankEntry* soundBank[soundBankSize];  // null until loaded
extern bool soundBankLoaded;
extern MainActivity* soundBankActivity;

void loadSounds(MainActivity* activity);  // once, by the content loader
void releaseSounds();                     // frees the table (before the sound system shuts down); loaded again later
void playSound(int id);
void playSoundNow(int id);
void stopAllSounds();
void stopAllSoundsNow();      // the streams; running effects finish
bool isSoundPlaying(int id);  // the entry's main stream is playing
void updateSounds(float dt);  // once per frame step
void applyMusicVolume();      // after musicVolume changed
bool isStreamLoaded(int id);
