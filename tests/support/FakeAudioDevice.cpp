/*
 * Stands in for a sound card: queued blocks are kept both as samples for the test to read and as
 * byte counts that drain over time. Playback has no thread of its own; a block leaves only when
 * queuedBytes is called after start, so the polling caller moves it on. One mutex guards the
 * recorded state, because the player thread queues while a test reads.
 */
#include "FakeAudioDevice.h"

#include "AudioOutput.h"

#include <cstring>
#include <thread>

FakeAudioDevice::FakeAudioDevice(bool opens, std::chrono::milliseconds period) : opens(opens), period(period)
{
    setHostAudioDevice(this);
}

FakeAudioDevice::~FakeAudioDevice()
{
    setHostAudioDevice(nullptr);
}

bool FakeAudioDevice::open(int sampleRate)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        rate = sampleRate;
    }
    // The lock is released before the callback, since a callback that asks for openRate would
    // otherwise lock the same non-recursive mutex twice.
    if (opens && onOpen)
        onOpen();
    return opens;
}

bool FakeAudioDevice::queue(const void* data, uint32_t bytes)
{
    std::lock_guard<std::mutex> guard(mutex);
    const int16_t* first = static_cast<const int16_t*>(data);
    samples.insert(samples.end(), first, first + bytes / 2);
    pendingBytes.push_back(bytes);
    ++requests;
    return true;
}

uint32_t FakeAudioDevice::queuedBytes()
{
    std::lock_guard<std::mutex> guard(mutex);
    auto now = std::chrono::steady_clock::now();
    // Like a sound card whose mixer always keeps up: a block is played only once the mixer has
    // filled the half it was handed, so a busy test machine cannot make it late.
    if (started && !pendingBytes.empty() && now - lastPlayed >= period && !audioFillPending()) {
        // At most one block leaves per call, and the period restarts from now, so a late poll does
        // not play several to catch up.
        pendingBytes.erase(pendingBytes.begin());
        lastPlayed = now;
    }
    uint32_t total = 0;
    for (uint32_t b : pendingBytes)
        total += b;
    return total;
}

void FakeAudioDevice::start()
{
    std::lock_guard<std::mutex> guard(mutex);
    started = true;
    requestsAtStart = requests;
    lastPlayed = std::chrono::steady_clock::now();
}

void FakeAudioDevice::close()
{
    std::lock_guard<std::mutex> guard(mutex);
    ++closes;
    pendingBytes.clear();
    started = false;
}

std::vector<int16_t> FakeAudioDevice::recorded()
{
    std::lock_guard<std::mutex> guard(mutex);
    return samples;
}

size_t FakeAudioDevice::queuedRequests()
{
    std::lock_guard<std::mutex> guard(mutex);
    return requests;
}

bool FakeAudioDevice::waitForRequests(size_t count, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each poll holds the mutex only inside queuedRequests, so blocks can be queued during the
    // sleep.
    while (queuedRequests() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int FakeAudioDevice::openRate()
{
    std::lock_guard<std::mutex> guard(mutex);
    return rate;
}

int FakeAudioDevice::closeCount()
{
    std::lock_guard<std::mutex> guard(mutex);
    return closes;
}

bool FakeAudioDevice::startedAfterPriming()
{
    std::lock_guard<std::mutex> guard(mutex);
    // Before the first start this compares the largest size_t value, so the answer is false.
    return requestsAtStart == 2;
}
