#include "CSoundSystem.h"

#include "AudioOutput.h"
#include "CSound.h"

void CSoundSystem::init()
{
    startAudioOutput();
}

void CSoundSystem::update(float) {}

void CSoundSystem::shutdown()
{
    // The threads go first, so the mixer never reads a source or samples being freed.
    stopAudioThreads();
    if (audioEnabled())
        CSound::releaseAll();
    releaseAudioOutput();
}
