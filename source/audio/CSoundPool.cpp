/*
 * Loads one sound into five voices and gives each play request to an idle one. The class holds the
 * voice array and the settings of its last play call, while the free functions below do the work
 * and also accept a pool directly. Every play overload ends in playPooledSound, and the
 * constructor fills the array through createSoundPool. Voice 0 is the loaded sound the copies
 * depend on, so both ways of freeing a pool go through releaseVoices.
 */
#include "CSoundPool.h"

#include "CAssetArchive.h"
#include "CSound.h"

namespace {

bool fill(CSoundPool* pool, const std::string& name)
{
    return createSoundPool(name, pool, currentArchive());
}

// Voice 0 last: the copies play its samples.
void releaseVoices(CSound** voices)
{
    for (int i = soundPoolVoices - 1; i >= 0; --i) {
        if (voices[i])
            voices[i]->release();
    }
}

}  // namespace

CSoundPool::CSoundPool(const std::string& name) : voices(nullptr), loop(0), pitch(1.0f)
{
    // load appends an extension only to a name without a dot. "step" is already probed as step.ogg
    // and step.wav, but "hit.1" is tried as it stands and then as hit.1.wav.
    if (!fill(this, name))
        fill(this, name + ".wav");
}

CSoundPool::CSoundPool(const std::string& name, int) : CSoundPool(name) {}

CSoundPool::~CSoundPool()
{
    if (voices) {
        releaseVoices(voices);
        delete[] voices;
    }
}

CSound* CSoundPool::play(int loopFlag, float pitchValue, float volume)
{
    loop = loopFlag;
    pitch = pitchValue;
    return playPooledSound(this, volume, volume, pitchValue, loopFlag);
}

CSound* CSoundPool::play()
{
    return play(0, 1.0f, 1.0f);
}

CSound* CSoundPool::play(float pitchValue)
{
    return play(0, pitchValue, 1.0f);
}

CSound* CSoundPool::play(int loopFlag, float pitchValue)
{
    return play(loopFlag, pitchValue, 1.0f);
}

void CSoundPool::stop(CSound* voice)
{
    stopPooledSound(this, voice);
}

CSound* loadLoopingSound(const std::string& name, CAssetArchive* archive)
{
    std::string path = name;
    CSound* sound = CSound::load(path, archive);
    if (sound)
        sound->setLooping(true);
    return sound;
}

bool createSoundPool(const std::string& name, CSoundPool* pool, CAssetArchive* archive)
{
    std::string path = name;
    CSound* sound = CSound::load(path, archive);
    if (!sound || !pool) {
        if (sound)
            sound->release();
        return false;
    }
    CSound** voices = new CSound*[soundPoolVoices];
    voices[0] = sound;
    for (int i = 1; i < soundPoolVoices; ++i)
        voices[i] = new CSound(*sound);
    pool->voices = voices;
    return true;
}

void releaseSoundPool(CSoundPool* pool)
{
    if (!pool || !pool->voices)
        return;
    releaseVoices(pool->voices);
    delete[] pool->voices;
    // Cleared before the delete, or the destructor would release the same voices again.
    pool->voices = nullptr;
    delete pool;
}

CSound* playPooledSound(CSoundPool* pool, float leftVolume, float rightVolume, float pitch, int loop)
{
    if (!pool || !pool->voices)
        return nullptr;
    CSound* voice = pool->voices[0];
    // When no voice is idle, voice 0 stays chosen and play restarts it, cutting off what it was
    // playing.
    for (int i = 0; i < soundPoolVoices; ++i) {
        if (pool->voices[i]->loaded && !pool->voices[i]->isPlaying()) {
            voice = pool->voices[i];
            break;
        }
    }
    voice->setLooping(loop != 0);
    voice->setPitch(pitch);
    voice->setStereoVolume(leftVolume, rightVolume);
    voice->play();
    return voice;
}

void stopPooledSound(CSoundPool* pool, CSound* voice)
{
    if (!pool || !pool->voices || !voice)
        return;
    // The pointer is compared before it is used, so a voice from another pool is left alone.
    for (int i = 0; i < soundPoolVoices; ++i) {
        if (pool->voices[i] == voice) {
            voice->stop(nullptr);
            return;
        }
    }
}
