/*
 * Plays 16-bit stereo sound by pushing it into SDL's queue, with no callback. A device is opened,
 * fed through the queue and set going by start, since SDL opens it paused. Callers reach the
 * device through a replaceable pointer, with the SDL device as the default.
 */
#include "HostAudioDevice.h"

#include <SDL.h>

#include <atomic>

namespace {

class CSdlAudioDevice : public CHostAudioDevice
{
public:
    bool open(int sampleRate) override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        // Recorded before the device is opened, so that close also undoes the subsystem start when
        // the device itself fails.
        subsystemStarted = true;
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;      // one request of 4096 bytes
        wanted.callback = nullptr;  // queue mode
        SDL_AudioSpec obtained{};
        // No changes are allowed, so SDL converts from the wanted format whatever the hardware
        // uses.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return device != 0;
    }

    bool queue(const void* data, uint32_t bytes) override
    {
        return device != 0 && SDL_QueueAudio(device, data, bytes) == 0;
    }

    uint32_t queuedBytes() override { return device != 0 ? SDL_GetQueuedAudioSize(device) : 0; }

    void start() override
    {
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
    }

    void close() override
    {
        // The device goes before its subsystem. Both are reset, so a second close does nothing.
        if (device != 0) {
            SDL_ClearQueuedAudio(device);
            SDL_CloseAudioDevice(device);
            device = 0;
        }
        if (subsystemStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemStarted = false;
        }
    }

private:
    SDL_AudioDeviceID device = 0;
    bool subsystemStarted = false;
};

std::atomic<CHostAudioDevice*> installedDevice{nullptr};

}  // namespace

CHostAudioDevice& defaultHostAudioDevice()
{
    static CSdlAudioDevice device;
    return device;
}

CHostAudioDevice& hostAudioDevice()
{
    // Loaded once, so the pointer tested is the pointer used even if another thread installs a
    // different one in between.
    CHostAudioDevice* device = installedDevice.load();
    return device ? *device : defaultHostAudioDevice();
}

void setHostAudioDevice(CHostAudioDevice* device)
{
    // Null brings the SDL device back. The pointer is not owned: the caller keeps the object alive
    // while it is installed.
    installedDevice.store(device);
}
