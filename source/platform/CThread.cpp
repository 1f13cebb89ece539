/*
 * Runs a body on a POSIX thread and settles who frees its argument block, whichever of the object
 * and the thread ends first. Both sides clear the other's pointer under one lock, so the block is
 * deleted once.
 */
#include "CThread.h"

#include <mutex>
#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(uintptr_t), "the thread handle must fit its member");

namespace {
// Guards the hand-over of argument blocks between a CThread and its running thread.
std::mutex argumentHandover;
}

CThread::CThread(Body body, void* userValue)
    : body(body), threadHandle(0), started(false), joined(false), argument(new CThreadArgument{this, userValue}),
      state(0)
{}

CThread::~CThread()
{
    if (started && !joined) {
        pthread_t handle = static_cast<pthread_t>(threadHandle);
        // Success means the thread has already ended and is now joined; otherwise it is detached
        // below, so the system reclaims it when it ends.
        if (pthread_tryjoin_np(handle, nullptr) == 0) {
            joined = true;
        } else {
            std::lock_guard<std::mutex> guard(argumentHandover);
            if (argument)
                argument->owner = nullptr;  // the thread frees it in freeThreadArgument
            argument = nullptr;
            pthread_detach(handle);
            return;
        }
    }
    std::lock_guard<std::mutex> guard(argumentHandover);
    // Null when the body has already released the block; still set when the thread was never
    // started.
    delete argument;
}

bool CThread::start()
{
    if (started)
        return false;
    pthread_t handle;
    if (pthread_create(&handle, nullptr, body, argument) != 0)
        return false;
    threadHandle = static_cast<uintptr_t>(handle);
    started = true;
    return true;
}

bool CThread::join()
{
    if (!started || joined)
        return false;
    if (pthread_join(static_cast<pthread_t>(threadHandle), nullptr) != 0)
        return false;
    // Set only after a successful join, so the destructor does not join the same handle again.
    joined = true;
    return true;
}

void CThread::onThreadStart(CThreadArgument*) {}

void CThread::freeThreadArgument(CThreadArgument* argument)
{
    if (!argument)
        return;
    std::lock_guard<std::mutex> guard(argumentHandover);
    if (argument->owner)
        argument->owner->argument = nullptr;
    delete argument;
}
