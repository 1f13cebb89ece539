#pragma once

#include <cstdint>

class CThread;

// What a thread body receives. The body calls onThreadStart first and freeThreadArgument last.
struct CThreadArgument
{
    CThread* owner;   // null once the owner is gone while the thread still ran
    void* userValue;  // the value given to the CThread constructor
};

// A thread started with a body and a user value.
class CThread
{
public:
    typedef void* (*Body)(void* argument);  // receives a CThreadArgument*

    CThread(Body body, void* userValue);
    // Does not stop the thread. When it still runs, its argument block stays with it and is freed
    // by freeThreadArgument; nothing the thread touches is freed here.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    bool start();  // true when the thread was created
    bool join();   // waits for the thread to end; true on success

    static void onThreadStart(CThreadArgument* argument);
    static void freeThreadArgument(CThreadArgument* argument);

private:
    Body body;
    uintptr_t threadHandle;  // the system's thread handle, kept for join
    bool started;
    bool joined;
    CThreadArgument* argument;  // owned until the thread releases it
    uint8_t state;
};
