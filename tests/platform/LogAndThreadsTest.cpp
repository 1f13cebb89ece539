/*
 * Tests the log, the requester, the mutex and the thread wrapper, mostly by what they write or
 * return. Log lines are read back through a captured stderr, and requesters through a fake that
 * records each call and gives a set answer. The thread tests share the counter bodyRuns, which
 * countingBody raises once for each run, so each of them sets it to 0 first.
 */
#include "CMutex.h"
#include "CThread.h"
#include "FakeRequester.h"
#include "Log.h"
#include "Requester.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(Log, WritesOneTaggedLineAndFlushes)
{
    StderrCapture capture;
    log("CMutex:", "IExec not initialized");
    EXPECT_EQ(capture.text(), "TAG: CMutex:\tIExec not initialized\n");
    // The text must not be taken as a format: "100%s done" has to come out unchanged, not look for
    // an argument.
    writeLogLine(engineTag, "100%s done");
    // The capture keeps the earlier line, so the expected text holds both.
    EXPECT_EQ(capture.text(), "TAG: CMutex:\tIExec not initialized\nTAG: TalvenordixGameEngine\t100%s done\n");
}

TEST(Requester, ButtonTextsAndResults)
{
    // The word "none" stands for a button that is left out. The bar stays when only the first is
    // missing, giving "|Cancel", but goes when the second is. Answer 1 gives true and 0 gives
    // false.
    struct Case
    {
        std::string first, second, buttons;
        int answer;
        bool result;
    } cases[] = {
        {"OK", "none", "OK", 0, false},
        {"YES please update", "No maybe next time", "YES please update|No maybe next time", 1, true},
        {"YES please update", "No maybe next time", "YES please update|No maybe next time", 0, false},
        {"none", "Cancel", "|Cancel", 1, true},
        {"none", "none", "", 0, false},
    };
    for (const Case& c : cases) {
        FakeRequester fake(c.answer);
        EXPECT_EQ(showRequester("Title", "100%s sure", c.first, c.second), c.result) << c.buttons;
        ASSERT_EQ(fake.calls.size(), 1u);
        EXPECT_EQ(fake.calls[0].buttons, c.buttons);
        EXPECT_EQ(fake.calls[0].text, "100%s sure");
    }
    FakeRequester fake(1);
    showMessage("any title", "text");
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].buttons, "OK");
}

TEST(Requester, HostAnswersAutomaticallyWithoutBlocking)
{
    // The test environment sets QUORVANTIX_REQUESTER=auto: the first button is the answer.
    StderrCapture capture;
    EXPECT_TRUE(showRequester("Update ?", "text", "YES please update", "No maybe next time"));
    // A lone button comes back as false, so for such a requester the result says nothing about
    // consent.
    EXPECT_FALSE(showRequester("Only", "one button", "OK", "none"));
    EXPECT_NE(capture.text().find("Update ?"), std::string::npos);
}

TEST(CMutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    CMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.isLocked());
    // Starts as true so that only the tryLock in the other thread can turn it false. The join
    // comes before the check, so reading it needs no further lock.
    bool attempt = true;
    std::thread other([&] { attempt = mutex.tryLock(); });
    other.join();
    EXPECT_FALSE(attempt);
    EXPECT_TRUE(mutex.isLocked());
    mutex.unlock();
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(CMutex, DestroyedAfterTheServiceWasDroppedIsLeftAloneWithALogLine)
{
    StderrCapture capture;
    // Made with new so that the test can choose the moment of destruction, between the two
    // switches of the service.
    CMutex* mutex = new CMutex;
    setMutexServiceAvailable(false);
    delete mutex;  // leaks the system object on purpose, as the platform would
    // The switch is global; it has to be on again for the mutexes of later tests.
    setMutexServiceAvailable(true);
    EXPECT_EQ(capture.text(), "TAG: CMutex:\tIExec not initialized\n");
}

namespace {

std::atomic<int> bodyRuns{0};

// Thread body for the tests below. The user value may point to a flag that holds the thread back
// until it is set; with null it runs straight through. The body frees its own argument block, so
// the block must not be touched after that call.
void* countingBody(void* raw)
{
    CThreadArgument* argument = static_cast<CThreadArgument*>(raw);
    CThread::onThreadStart(argument);
    std::atomic<bool>* release = static_cast<std::atomic<bool>*>(argument->userValue);
    while (release && !release->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++bodyRuns;
    CThread::freeThreadArgument(argument);
    return nullptr;
}

}  // namespace

TEST(CThread, StartJoinAndDestroy)
{
    bodyRuns = 0;
    {
        CThread thread(countingBody, nullptr);
        ASSERT_TRUE(thread.start());
        EXPECT_TRUE(thread.join());
        // The first join used up the thread; another attempt reports false instead of waiting.
        EXPECT_FALSE(thread.join());  // only once
    }
    EXPECT_EQ(bodyRuns, 1);
    {
        // Destroying a thread that was never started must neither run the body nor wait for it.
        CThread neverStarted(countingBody, nullptr);
    }
    EXPECT_EQ(bodyRuns, 1);
}

TEST(CThread, DestroyedWhileTheThreadStillRuns)
{
    bodyRuns = 0;
    // Declared outside the inner block because the thread still reads it after the CThread object
    // is gone.
    std::atomic<bool> release{false};
    {
        CThread thread(countingBody, &release);
        // The body cannot finish before release is set, so the destructor at the end of this block
        // meets an unfinished thread.
        ASSERT_TRUE(thread.start());
    }  // the thread keeps its argument block
    release = true;
    // With the CThread object gone there is nothing left to join, so the test polls the counter,
    // for about two seconds at least before it gives up.
    for (int i = 0; i < 2000 && bodyRuns == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(bodyRuns, 1);
    // The counter rises before the argument block is freed, so this pause gives the thread time to
    // finish that and return.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
