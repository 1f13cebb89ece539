/*
 * Loads sounds from an archive entry or a file into mixer sources, controls their playback and
 * frees them. Each CSound enters one of two lists when constructed, originals in one and copies in
 * the other, and leaves it when freed. Its data record holds the mixer source and, for archive
 * sounds, the bytes behind it. The volume, pitch and loop setters do nothing until a source is
 * loaded. Freeing deletes the object itself, so no pointer to it may be used afterwards.
 */
#include "CSound.h"

#include "AudioOutput.h"
#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "Log.h"
#include "MathH.h"
#include "Mixer.h"
#include "StoragePaths.h"
#include "WorkCosts.h"

#include <algorithm>
#include <vector>

namespace {

// Sounds made by the plain constructor. Copies are kept apart: they must go before the sounds
// whose samples they play.
std::vector<CSound*>& soundList()
{
    // A local static is built on first use, so the list exists even for a sound constructed during
    // static initialisation.
    static std::vector<CSound*> list;
    return list;
}

std::vector<CSound*>& copyList()
{
    static std::vector<CSound*> list;
    return list;
}

// Does nothing when the sound is not listed, which free() relies on when releaseAll() has already
// emptied the lists.
void unlist(std::vector<CSound*>& list, CSound* sound)
{
    list.erase(std::remove(list.begin(), list.end(), sound), list.end());
}

bool soundFileExists(const std::string& name, CAssetArchive* archive)
{
    if (archive && CAssetArchive::contains(archive, name))
        return true;
    CFileHandle* handle = CFileHandle::openRead(name);
    if (!handle)
        return false;
    CFileHandle::close(handle);
    return true;
}

int playHandle;  // play hands out its address: callers only test it against null

}  // namespace

CSound::CSound()
    : data(nullptr), loaded(false), started(false), loop(false), pitch(1.0f), leftVolume(1.0f), rightVolume(1.0f)
{
    soundList().push_back(this);
}

// The copy gets its own cloned source but no archive bytes; those stay with the original. If the
// original has no source or the clone fails, the copy stays unloaded.
CSound::CSound(const CSound& other)
    : data(new CSoundData{true, nullptr, nullptr}), loaded(false), started(false), loop(other.loop), pitch(other.pitch),
      leftVolume(other.leftVolume), rightVolume(other.leftVolume)
{
    copyList().push_back(this);
    if (other.loaded && other.data && other.data->source) {
        data->source = mixerCloneSource(other.data->source);
        loaded = data->source != nullptr;
    }
}

// Releases nothing by itself: free() cleans up the data record, and so does the failure path of
// load().
CSound::~CSound() = default;

// The name is changed in place: "boom" becomes "boom.ogg" if that exists, otherwise "boom.wav",
// and the caller sees the result. A name that contains a dot is used as given.
CSound* CSound::load(std::string& name, CAssetArchive* archive)
{
    if (!audioEnabled())
        return nullptr;
    ScopedWorkCost cost(WorkKind::soundLoad);
    CSound* sound = new CSound();
    sound->data = new CSoundData{false, nullptr, nullptr};
    if (name.find('.') == std::string::npos) {
        if (soundFileExists(name + ".ogg", archive))
            name += ".ogg";
        else if (soundFileExists(name + ".wav", archive))
            name += ".wav";
    }
    CAssetData* entry = archive ? CAssetArchive::read(archive, name) : nullptr;
    MixerSource* source = nullptr;
    // An archive entry takes precedence. If the mixer rejects its bytes, the file of the same name
    // is not tried.
    if (entry)
        source = mixerSourceFromMemory(entry->data, static_cast<size_t>(entry->size));
    else if (CFileHandle::acceptName(name))
        source = mixerSourceFromFile(resourcePath(name).c_str());
    if (source) {
        sound->data->source = source;
        sound->data->archiveData = entry;
        sound->loaded = true;
        return sound;
    }
    log("TAG", "could not load: " + name);
    CAssetArchive::freeData(entry);
    // The constructor has already listed the sound, so it must be unlisted before deletion or
    // releaseAll() would follow a dangling pointer.
    unlist(soundList(), sound);
    delete sound->data;
    delete sound;
    return nullptr;
}

void CSound::setVolume(void*, float volume)
{
    setMonoVolume(volume);
}

void CSound::setMonoVolume(float volume)
{
    if (!loaded)
        return;
    leftVolume = rightVolume = volume;
    mixerSetGain(data->source, volume);
}

void CSound::setStereoVolume(float left, float right)
{
    if (!loaded)
        return;
    leftVolume = left;
    rightVolume = right;
    // The source takes a single gain, so the louder side sets it: left 0.2 and right 0.8 play at
    // 0.8. Both sides are still stored.
    mixerSetGain(data->source, std::max(left, right));
}

void CSound::setStereoVolumeRightLeft(float right, float left)
{
    setStereoVolume(left, right);
}

void CSound::setPitch(float value)
{
    if (!loaded)
        return;
    pitch = MathH::clamp(value, 0.5f, 2.0f);
    mixerSetPitch(data->source, pitch);
}

void CSound::setPitchClamped(float value)
{
    setPitch(value);
}

void CSound::setLooping(bool value)
{
    if (!loaded)
        return;
    loop = value;
    mixerSetLoop(data->source, value ? 1 : 0);
}

void* CSound::play()
{
    if (!loaded)
        return nullptr;
    started = true;
    if (data->source) {
        if (mixerGetState(data->source) != mixerStopped)
            mixerStop(data->source);  // rewinds: play starts from the beginning
        mixerPlay(data->source);
    }
    return &playHandle;
}

// Acts only after play(). Since pause() clears started, stopping a paused sound leaves it paused,
// and the next play() rewinds it.
void CSound::stop(void*)
{
    if (loaded && started && data->source)
        mixerStop(data->source);
}

void CSound::pause()
{
    started = false;
    if (data && data->source)
        mixerPause(data->source);
}

bool CSound::isPlaying() const
{
    return loaded && data->source && mixerGetState(data->source) == mixerPlaying;
}

// A sound that is not loaded, or any sound while audio is disabled, is left alone and stays valid.
void CSound::release()
{
    if (loaded && audioEnabled())
        free();
}

// The source goes before the archive bytes it was made from. The object must come from new,
// because it deletes itself at the end.
void CSound::free()
{
    if (data) {
        mixerFreeSource(data->source);
        CAssetArchive::freeData(data->archiveData);
        unlist(data->copy ? copyList() : soundList(), this);
        delete data;
    } else {
        unlist(soundList(), this);
    }
    delete this;
}

void CSound::releaseAll()
{
    std::vector<CSound*> copies;
    // The loop runs over a swapped-out list because free() erases from the shared one, which would
    // invalidate the iteration.
    copies.swap(copyList());
    for (CSound* copy : copies)
        copy->free();
    std::vector<CSound*> sounds;
    sounds.swap(soundList());
    for (CSound* sound : sounds) {
        if (sound->loaded)
            sound->free();
    }
}
