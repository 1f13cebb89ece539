#pragma once

#include "HostAudioDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// A recording audio device: keeps every queued block and plays one queued block per `period`
// of real time, once the mixer has filled the half it was handed, so the player thread is paced
// as by a sound card whose mixer keeps up. Installed for its lifetime.
class FakeAudioDevice : public CHostAudioDevice
{
public:
    explicit FakeAudioDevice(bool opens = true, std::chrono::milliseconds period = std::chrono::milliseconds(10));
    ~FakeAudioDevice() override;

    bool open(int sampleRate) override;
    bool queue(const void* data, uint32_t bytes) override;
    uint32_t queuedBytes() override;
    void start() override;
    void close() override;

    std::function<void()> onOpen;  // runs on the player thread inside open

    std::vector<int16_t> recorded();  // every queued sample so far
    size_t queuedRequests();          // how many queue calls so far
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    int openRate();
    int closeCount();
    bool startedAfterPriming();  // start came after exactly two queued requests

private:
    bool opens;
    std::chrono::milliseconds period;
    std::mutex mutex;
    std::vector<int16_t> samples;
    std::vector<uint32_t> pendingBytes;  // queued, not yet played, oldest first
    size_t requests = 0;
    int rate = 0;
    int closes = 0;
    bool started = false;
    size_t requestsAtStart = static_cast<size_t>(-1);
    std::chrono::steady_clock::time_point lastPlayed;
};
