/*
 * Plays sounds by id from a table that loadSounds fills and releaseSounds empties. A request
 * passes through playSoundNow, which hands streams to playStream and the rest to playEffect, where
 * a cool-down object may still drop it. Starting a track first stops the streams of the whole
 * table, so tracks replace one another. The cool-downs run down only through updateSounds, so
 * effects fall silent after their first play if it is not called.
 */
#include "SoundBank.h"

#include "CSound.h"
#include "CSoundPool.h"
#include "CTimedSound.h"
#include "MainActivity.h"

SoundBankEntry* soundBank[soundBankSize] = {};
bool soundBankLoaded = false;
MainActivity* soundBankActivity = nullptr;

namespace {

// The position is the SoundId, so the order must match the enum: soundExplosion is 3 and finds
// "snd/explosion", whose variants load as "snd/explosion1" to "snd/explosion3".
const char* const soundNames[soundBankSize] = {
    "music",         "menu",           "snd/addBall",      "snd/explosion", "snd/count",         "snd/gunShot",
    "snd/ballTick",  "snd/forceBreak", "snd/nextLevel",    "snd/ballLost",  "snd/speedIncrease", "snd/specialCollected",
    "snd/blockDrop", "snd/gameOver",   "snd/groupCleared", "snd/danger",
};

CTimedSound* timedSound(const std::string& poolName)
{
    // The timed sound owns the pool, so deleting it frees both.
    return new CTimedSound(new CSoundPool(poolName));
}

void loadEffect(int id)
{
    soundBank[id]->single = timedSound(soundBank[id]->name);
}

void loadVariants(int id)
{
    for (int k = 0; k < soundVariantCount; ++k)
        soundBank[id]->variants[k] = timedSound(soundBank[id]->name + std::to_string(k + 1));
}

void loadStream(int id)
{
    SoundBankEntry* entry = soundBank[id];
    // Without an activity the stream stays null, yet the entry is still marked as a stream, so
    // playSoundNow never treats it as an effect.
    entry->mainStream = soundBankActivity ? soundBankActivity->loadLoopingSound(entry->name) : nullptr;
    entry->stream = true;
}

bool isPlayingTrack(CSound* sound, void* handle)
{
    // The handle only shows that the track was started from this slot; the playing state is asked
    // of the sound itself.
    return sound && handle && sound->isPlaying();
}

float musicVolumeNow()
{
    return soundBankActivity ? soundBankActivity->musicVolume : 0.0f;
}

// Stops the others and starts the track at the music volume; a muted track is not started.
void startTrack(SoundBankEntry* entry, CSound* track, void** handleSlot)
{
    // Must come before play: it clears the handle slots of the whole table, this entry's included,
    // and would stop the new track if it ran later.
    stopAllSoundsNow();
    float volume = musicVolumeNow();
    if (!(volume > 0.0f))
        return;
    void* handle = track->play();
    // Stored even when null, so that playStream can see the failed start and try an alternative.
    if (handleSlot)
        *handleSlot = handle;
    if (!handle)
        return;
    track->setVolume(handle, volume);
    entry->currentTrack = track;
    entry->currentHandle = handle;
    entry->playing = true;
}

void playEffect(SoundBankEntry* entry)
{
    float volume = soundBankActivity ? soundBankActivity->soundVolume : 0.0f;
    if (!(volume > 0.0f))
        return;
    if (entry->single) {
        entry->single->play(volume);
        return;
    }
    // Each variant has its own cool-down, so two quick plays can both be heard when the picks
    // differ.
    CTimedSound* variant = entry->variants[GameActivity::randomInt(soundVariantCount)];
    if (variant)
        variant->play(volume);
}

void playStream(SoundBankEntry* entry)
{
    CSound* main = entry->mainStream;
    // A main track that is already playing is not restarted; the check of the current track below
    // then ends the call.
    if (main && main->loaded && !isPlayingTrack(main, entry->mainHandle)) {
        startTrack(entry, main, &entry->mainHandle);
        if (entry->mainHandle)
            return;
    }
    if (isPlayingTrack(entry->currentTrack, entry->currentHandle))
        return;
    int k = GameActivity::randomInt(soundAlternativeCount);
    CSound* alternative = entry->alternatives[k];
    if (alternative && alternative->loaded)
        startTrack(entry, alternative, &entry->alternativeHandles[k]);
}

}  // namespace

void loadSounds(MainActivity* activity)
{
    // Set before the streams load, because loadStream asks this activity for them.
    soundBankActivity = activity;
    for (int id = 0; id < soundBankSize; ++id) {
        soundBank[id] = new SoundBankEntry();
        soundBank[id]->name = soundNames[id];
    }
    loadEffect(soundAddBall);
    loadVariants(soundBallTick);
    loadEffect(soundCount);
    loadVariants(soundExplosion);
    loadVariants(soundGunShot);
    loadEffect(soundGameOver);
    loadEffect(soundForceBreak);
    loadEffect(soundNextLevel);
    loadEffect(soundBallLost);
    loadEffect(soundSpeedIncrease);
    loadVariants(soundSpecialCollected);
    loadVariants(soundBlockDrop);
    loadEffect(soundGroupCleared);
    loadStream(soundDanger);
    loadStream(soundMusic);
    loadStream(soundMenu);
    // Raised last, so the guarded functions ignore the table while it is being filled.
    soundBankLoaded = true;
}

void releaseSounds()
{
    soundBankLoaded = false;
    for (SoundBankEntry*& entry : soundBank) {
        if (!entry)
            continue;
        delete entry->single;
        for (CTimedSound* variant : entry->variants)
            delete variant;
        // Streams are given back through release, while the timed sounds are deleted.
        if (entry->mainStream)
            entry->mainStream->release();
        delete entry;
        entry = nullptr;
    }
    soundBankActivity = nullptr;
}

void playSound(int id)
{
    if (soundBankLoaded)
        playSoundNow(id);
}

void playSoundNow(int id)
{
    if (id < 0 || id >= soundBankSize || !soundBank[id])
        return;
    SoundBankEntry* entry = soundBank[id];
    if (entry->stream)
        playStream(entry);
    else
        playEffect(entry);
}

void stopAllSounds()
{
    if (soundBankLoaded)
        stopAllSoundsNow();
}

void stopAllSoundsNow()
{
    for (SoundBankEntry* entry : soundBank) {
        if (!entry)
            continue;
        // Cleared so that updateSounds does not take the stopped track for one that ended and
        // start another.
        entry->playing = false;
        if (entry->mainHandle) {
            entry->mainStream->stop(entry->mainHandle);
            entry->mainHandle = nullptr;
        }
        for (int k = 0; k < soundAlternativeCount; ++k) {
            if (entry->alternativeHandles[k]) {
                entry->alternatives[k]->stop(entry->alternativeHandles[k]);
                entry->alternativeHandles[k] = nullptr;
            }
        }
    }
}

bool isSoundPlaying(int id)
{
    if (id < 0 || id >= soundBankSize || !soundBank[id])
        return false;
    return isPlayingTrack(soundBank[id]->mainStream, soundBank[id]->mainHandle);
}

void updateSounds(float dt)
{
    if (!soundBankLoaded)
        return;
    for (int id = 0; id < soundBankSize; ++id) {
        SoundBankEntry* entry = soundBank[id];
        if (!entry)
            continue;
        if (entry->single)
            entry->single->update(dt);
        for (CTimedSound* variant : entry->variants) {
            if (variant)
                variant->update(dt);
        }
        // Only an entry without a main stream moves on by itself when its current track ends.
        if (entry->stream && entry->playing && !entry->mainStream && entry->currentTrack && entry->currentHandle &&
            !entry->currentTrack->isPlaying())
            playSoundNow(id);
    }
}

void applyMusicVolume()
{
    if (!soundBankLoaded)
        return;
    float volume = musicVolumeNow();
    for (SoundBankEntry* entry : soundBank) {
        if (!entry)
            continue;
        // Volume 0 leaves the track running silently, so raising it again makes the track audible
        // without a restart.
        if (isPlayingTrack(entry->mainStream, entry->mainHandle))
            entry->mainStream->setVolume(entry->mainHandle, volume);
        for (int k = 0; k < soundAlternativeCount; ++k) {
            if (entry->alternatives[k] && entry->alternatives[k]->isPlaying())
                entry->alternatives[k]->setVolume(entry->alternativeHandles[k], volume);
        }
    }
}

bool isStreamLoaded(int id)
{
    if (id < 0 || id >= soundBankSize || !soundBank[id])
        return false;
    return soundBank[id]->mainStream && soundBank[id]->mainStream->loaded;
}
