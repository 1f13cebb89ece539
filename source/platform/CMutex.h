#pragma once

#include <atomic>
#include <cstdint>

// A lock over a system mutex object. `locked` tells whether the holder has it locked.
// lock and unlock must be paired by the same thread.
class CMutex
{
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void lock();     // blocks until the mutex is free
    bool tryLock();  // false when another thread holds it (or there is no mutex object)
    void unlock();

    bool isLocked() const { return locked != 0; }

private:
    void* handle;                 // the system mutex object; null when the system refused one
    std::atomic<uint8_t> locked;  // written by whichever thread locks or unlocks
};

// Whether the system's mutex service is still available; a mutex destroyed after it was dropped
// is left alone with a log line. The platform drops it only at the very end of the run.
void setMutexServiceAvailable(bool available);
