/*
 * Wraps a heap-allocated std::mutex together with a flag that follows it. With a mutex object, the
 * flag is set after acquiring and cleared before releasing, so it changes only while the mutex is
 * held.
 */
#include "CMutex.h"

#include "Log.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {
std::atomic<bool> mutexServiceAvailable{true};
}

void setMutexServiceAvailable(bool available)
{
    mutexServiceAvailable = available;
}

CMutex::CMutex() : handle(new (std::nothrow) std::mutex), locked(0) {}

CMutex::~CMutex()
{
    if (!handle)
        return;
    if (mutexServiceAvailable)
        delete static_cast<std::mutex*>(handle);
    else
        log("CMutex:", "IExec not initialized");
}

void CMutex::lock()
{
    if (handle)
        static_cast<std::mutex*>(handle)->lock();
    locked = 1;
}

bool CMutex::tryLock()
{
    if (!handle)
        return false;
    // A failed attempt leaves the flag alone, since it describes the current holder.
    if (!static_cast<std::mutex*>(handle)->try_lock())
        return false;
    locked = 1;
    return true;
}

void CMutex::unlock()
{
    locked = 0;  // before the release, so the next holder's 1 is not overwritten
    if (handle)
        static_cast<std::mutex*>(handle)->unlock();
}
