#pragma once

#include <string>

struct CAssetData;
class CAssetArchive;
struct MixerSource;

// What a sound plays: its mixer source and, for a sound read from the data archive, the entry
// whose bytes the source plays.
struct CSoundData
{
    bool copy;                // the sound is a copy sharing another sound's samples
    MixerSource* source;      // a copy's plays the samples of the sound it was copied from
    CAssetData* archiveData;  // null for copies and for sounds read from disk (the source owns those)
};

// One loaded sound with its own mixer source. Sounds are made by load (listed, freed at the latest
// by CSoundSystem::shutdown) or by copying one (sharing its samples, so it must not outlive it), and
// are freed by release, never deleted directly. Main task only.
class CSound
{
public:
    CSound();                     // empty and listed
    CSound(const CSound& other);  // a copy: plays other's samples on a source of its own
    CSound& operator=(const CSound&) = delete;

    // Null while audio is disabled or when the sound cannot be read. A name without "." gets
    // ".ogg" or ".wav" appended, whichever exists first (in the archive or on disk).
    static CSound* load(std::string& name, CAssetArchive* archive);

    // The setters and play do nothing while the sound is not loaded.
    void setVolume(void* handle, float volume);  // the handle is not used
    void setMonoVolume(float volume);
    void setStereoVolume(float left, float right);  // plays both channels at the larger one
    void setStereoVolumeRightLeft(float right, float left);
    void setPitch(float pitch);  // clamped to 0.5 .. 2.0
    void setPitchClamped(float pitch);
    void setLooping(bool loop);
    void* play();  // restarts from the start; null when not loaded
    void stop(void* handle);
    void pause();
    bool isPlaying() const;
    void release();  // frees a loaded sound while audio is enabled

    // At shutdown, with the audio threads stopped: frees every copy, then every listed loaded sound.
    static void releaseAll();

    CSoundData* data;
    bool loaded;
    bool started;
    bool loop;
    float pitch;
    float leftVolume;
    float rightVolume;

private:
    ~CSound();
    void free();
};
