#pragma once

#include <cstdint>

// The sound output of the host: signed 16-bit interleaved stereo pushed into a queue that the
// device plays from. Used by the player thread only (open, queue, queuedBytes and close all run on
// that thread).
class CHostAudioDevice
{
public:
    virtual ~CHostAudioDevice() = default;
    virtual bool open(int sampleRate) = 0;                     // false: no device; close is still called
    virtual bool queue(const void* data, uint32_t bytes) = 0;  // appended to what is still to be played
    virtual uint32_t queuedBytes() = 0;                        // not yet played
    virtual void start() = 0;                                  // plays the queue; called once, after priming
    virtual void close() = 0;                                  // drops what is queued; allowed when not open
};

// The device in use: the host's own unless a test installed another (null restores the host's).
CHostAudioDevice& hostAudioDevice();
void setHostAudioDevice(CHostAudioDevice* device);

// The host's device: SDL's audio output in queue mode (SDL_AUDIODRIVER picks the driver).
CHostAudioDevice& defaultHostAudioDevice();
