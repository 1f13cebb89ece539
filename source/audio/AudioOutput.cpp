#include "AudioOutput.h"

#include "CMutex.h"
#include "CThread.h"
#include "HostAudioDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A signal between tasks: one sent while the receiver is busy is kept until it waits again.
class LatchedEvent
{
public:
    void signal()
    {
        std::lock_guard<std::mutex> guard(mutex);
        raised = true;
        condition.notify_one();
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard(mutex);
        condition.wait(guard, [this] { return raised; });
        raised = false;
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex);
        raised = false;
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool raised = false;
};

struct AudioThread
{
    CThread* thread = nullptr;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
};

// The player's device record.
struct AhiOutput
{
    int openResult = -1;
    CHostAudioDevice* device = nullptr;  // null when the device did not open
    int nextRequest = 0;
    bool primed = false;
    int16_t requestBuffers[2][audioRequestBytes / 2] = {};
};

// Both locks live for the whole run of the program. Order: buffer lock, then mixer lock.
CMutex& bufferLock()
{
    static CMutex lock;
    return lock;
}

CMutex& mixerLock()
{
    static CMutex lock;
    return lock;
}

std::atomic<bool> enabled{false};
int16_t* mixBuffers[2] = {nullptr, nullptr};
int bufferIndex = 0;   // the half the mixer fills next; under the buffer lock
bool fillDue = false;  // under the buffer lock
LatchedEvent mixerSignal;
AudioThread mixerThread;
AudioThread playerThread;
// What the player found when it tried the device: 0 not yet, 1 no device, 2 open; signalled to
// the start, which waits for it (the device opens in about a millisecond, a tick is 20).
std::atomic<int> playerReport{0};
LatchedEvent playerReported;

// Delay(1): one tick of 1/50 s.
void delayTick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Best effort: raising a thread's priority needs a right that a desktop user rarely has.
void setOwnPriority(int priority)
{
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -priority);
}

void* mixerTaskMain(void* argument)
{
    CThreadArgument* block = static_cast<CThreadArgument*>(argument);
    CThread::onThreadStart(block);
    mixerThread.running.store(true);
    setOwnPriority(10);
    while (!mixerThread.stop.load()) {
        mixerSignal.wait();
        if (mixerThread.stop.load())
            break;
        bufferLock().lock();
        if (fillDue) {
            mixerProcess(mixBuffers[bufferIndex], audioRequestBytes / 2);
            fillDue = false;
        }
        bufferLock().unlock();
    }
    bufferLock().lock();
    mixerThread.running.store(false);
    bufferLock().unlock();
    CThread::freeThreadArgument(block);
    return nullptr;
}

bool queueRequest(AhiOutput* output, int i)
{
    return output->device->queue(output->requestBuffers[i], audioRequestBytes);
}

void openAhiOutput(AhiOutput* output)
{
    CHostAudioDevice& device = hostAudioDevice();
    if (!device.open(audioOutputRate)) {
        device.close();
        return;
    }
    output->openResult = 0;
    output->device = &device;
    // Priming: two silent requests, so the device always has one queued behind the one playing.
    queueRequest(output, 0);
    queueRequest(output, 1);
    device.start();
    output->nextRequest = 0;
    output->primed = true;
}

void* playerTaskMain(void* argument)
{
    CThreadArgument* block = static_cast<CThreadArgument*>(argument);
    CThread::onThreadStart(block);
    AhiOutput* output = new AhiOutput();
    openAhiOutput(output);
    playerReport.store(output->device ? 2 : 1);
    playerReported.signal();
    if (output->device) {
        setOwnPriority(2);
        playerThread.running.store(true);
        while (!playerThread.stop.load()) {
            bufferLock().lock();
            int d = bufferIndex;
            bufferIndex = d ^ 1;
            fillDue = true;
            bufferLock().unlock();
            // The signal is latched: it reaches a mixer that has not started to wait yet, so the
            // first mixed block is not lost when the mixing thread starts late.
            mixerSignal.signal();

            // Waiting for the older request: until at most one is still queued.
            while (!playerThread.stop.load() &&
                   output->device->queuedBytes() > static_cast<uint32_t>(audioRequestBytes))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (playerThread.stop.load())
                break;
            int i = output->nextRequest;
            std::memcpy(output->requestBuffers[i], mixBuffers[d], audioRequestBytes);
            queueRequest(output, i);
            output->nextRequest = 1 - i;
        }
        output->device->close();
        output->openResult = -1;
    }
    delete output;
    playerThread.running.store(false);
    CThread::freeThreadArgument(block);
    return nullptr;
}

bool startThread(AudioThread& state, CThread::Body body)
{
    state.stop.store(false);
    state.thread = new CThread(body, nullptr);
    if (state.thread->start())
        return true;
    delete state.thread;
    state.thread = nullptr;
    return false;
}

void endThread(AudioThread& state)
{
    state.thread->join();
    delete state.thread;
    state.thread = nullptr;
}

// An exit from anywhere (from inside a library as well) ends the threads before what they use is
// destroyed: the locks and the host's device exist before this is registered, so they go after it.
void stopAudioAtExit()
{
    stopAudioThreads();
}

void stopAudioThreadsAtExit()
{
    static bool registered = false;
    if (registered)
        return;
    bufferLock();
    mixerLock();
    hostAudioDevice();
    defaultHostAudioDevice();
    registered = std::atexit(stopAudioAtExit) == 0;
}

}  // namespace

void mixerLockHandler(const MixerEvent& event)
{
    if (event.type == mixerEventLock)
        mixerLock().lock();
    else if (event.type == mixerEventUnlock)
        mixerLock().unlock();
}

void startAudioOutput()
{
    if (mixerThread.thread || playerThread.thread)
        return;
    stopAudioThreadsAtExit();
    mixBuffers[0] = new int16_t[audioRequestBytes / 2]();
    mixBuffers[1] = new int16_t[audioRequestBytes / 2]();
    bufferIndex = 0;
    fillDue = false;
    mixerSignal.clear();
    playerReport.store(0);
    playerReported.clear();
    mixerInit(audioOutputRate);
    mixerSetLockHandler(mixerLockHandler);

    startThread(mixerThread, mixerTaskMain);
    // A player that did not start never reports: audio stays disabled.
    if (!startThread(playerThread, playerTaskMain))
        return;
    while (playerReport.load() == 0)
        playerReported.wait();
    enabled.store(playerReport.load() == 2);
}

void stopAudioThreads()
{
    if (playerThread.thread) {
        playerThread.stop.store(true);
        while (playerThread.running.load())
            delayTick();
        endThread(playerThread);
    }
    if (mixerThread.thread) {
        mixerThread.stop.store(true);
        for (;;) {
            bufferLock().lock();
            bool running = mixerThread.running.load();
            if (running)
                mixerSignal.signal();
            bufferLock().unlock();
            if (!running)
                break;
            delayTick();
        }
        endThread(mixerThread);
    }
}

void releaseAudioOutput()
{
    delete[] mixBuffers[0];
    delete[] mixBuffers[1];
    mixBuffers[0] = mixBuffers[1] = nullptr;
    enabled.store(false);
}

bool audioEnabled()
{
    return enabled.load();
}

bool audioFillPending()
{
    bufferLock().lock();
    bool pending = fillDue;
    bufferLock().unlock();
    return pending;
}
