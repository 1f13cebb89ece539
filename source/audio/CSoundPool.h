#pragma once

#include <string>

class CAssetArchive;
class CSound;

const int soundPoolVoices = 5;

// Five voices of one sound: voice 0 the loaded sound, voices 1 to 4 copies sharing its samples.
// A play takes the first idle voice, so one effect can sound up to five times at once. Main task
// only.
class CSoundPool
{
public:
    // Loads name (".ogg" or ".wav" found by probing), else name + ".wav", from the current data
    // archive or the disk; without either the pool has no voices and plays nothing.
    explicit CSoundPool(const std::string& name);
    CSoundPool(const std::string& name, int unused);
    ~CSoundPool();  // releases the voices, copies first
    CSoundPool(const CSoundPool&) = delete;
    CSoundPool& operator=(const CSoundPool&) = delete;

    // The voice that plays, or null when the pool has no voices.
    CSound* play(int loop, float pitch, float volume);
    CSound* play();
    CSound* play(float pitch);
    CSound* play(int loop, float pitch);
    void stop(CSound* voice);

    CSound** voices;  // soundPoolVoices entries, or null
    int loop;
    float pitch;
};

// The sound operations of pools and looping streams, from a data archive (null: the disk only);
// GameActivity's methods of the same names forward to these with its archive.

// A looping sound loaded from a copy of name; null when it does not load.
CSound* loadLoopingSound(const std::string& name, CAssetArchive* archive);
// Fills the pool's voices from a copy of name; false, and the pool unchanged, when it does not load.
bool createSoundPool(const std::string& name, CSoundPool* pool, CAssetArchive* archive);
// When the pool has voices: releases them and deletes the pool.
void releaseSoundPool(CSoundPool* pool);
// The first loaded voice that is not playing, else voice 0, set to the values given and played.
CSound* playPooledSound(CSoundPool* pool, float leftVolume, float rightVolume, float pitch, int loop);
// Stops the voice when it is one of the pool's.
void stopPooledSound(CSoundPool* pool, CSound* voice);
