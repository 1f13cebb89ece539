// The window event loop with a fake window, a fake clock and a recording renderer.
#include "EventLoop.h"
#include "InputCodes.h"
#include "TouchCollection.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

// Supplies the global key state array, which the loop writes into, together with a started
// activity and a fresh loop state for each test.
class EventLoop : public ::testing::Test
{
protected:
    // The trailing parentheses zero the array. Without them the tests that expect untouched keys
    // to be 0 would read indeterminate values.
    void SetUp() override { keyStates = new float[keyStateCount](); }
    void TearDown() override
    {
        delete[] keyStates;
        keyStates = nullptr;
    }
    // Runs one turn per queued message.
    void turns(int n)
    {
        // The result of each turn is ignored here, so tests that care whether the loop goes on
        // call runLoopTurn themselves.
        for (int i = 0; i < n; ++i)
            runLoopTurn(*s.activity, state);
    }

    StartedActivity s;
    EventLoopState state;
};

TEST_F(EventLoop, RawKeysSetTheirKeyStates)
{
    // Each raw code is turned into a key code, which is the index into keyStates: raw 0x20 sets
    // the entry at 'A', for example.
    struct Case
    {
        uint32_t raw;
        int code;
    } cases[] = {{0x45, 196}, {0x20, 'A'}, {0x01, '1'}, {0x40, 191}, {0x4F, 206}, {0x77, 246}};
    for (const Case& c : cases) {
        s.window.key(c.raw, true);
        turns(1);
        EXPECT_EQ(keyStates[c.code], 1.0f) << c.raw;
        s.window.key(c.raw, false);
        turns(1);
        EXPECT_EQ(keyStates[c.code], 0.0f) << c.raw;
    }
}

TEST_F(EventLoop, KeysWithoutACharacterOrBeyondTheStatesAreNotStored)
{
    // The mapping itself still returns 250, as the last check shows; it is the store into
    // keyStates that has to be skipped, or it would write past the array.
    s.window.keymap[0x30] = 250;  // a layout character beyond the key states
    s.window.key(0x30, true);
    s.window.key(0x2B, true);  // no character: key code 1
    turns(2);
    for (int i = 2; i < keyStateCount; ++i)
        EXPECT_EQ(keyStates[i], 0.0f) << i;
    EXPECT_EQ(keyStates[1], 1.0f);
    EXPECT_EQ(mapRawKey(0x30), 250u);
}

TEST_F(EventLoop, AltThenF4Quits)
{
    // The order matters: Alt has to be down already when F4 arrives. Once quit is set, the next
    // turn returns false and ends the loop.
    s.window.key(0x64, true);
    s.window.key(0x53, true);
    turns(2);
    EXPECT_EQ(s.activity->quit, 1);
    EXPECT_FALSE(runLoopTurn(*s.activity, state));
}

TEST_F(EventLoop, F4ThenAltDoesNotQuit)
{
    s.window.key(0x53, true);
    s.window.key(0x64, true);
    turns(2);
    EXPECT_EQ(s.activity->quit, 0);
}

TEST_F(EventLoop, ReleasingThePauseKeyPausesAndResumes)
{
    s.window.key(0x6E, true);
    turns(1);
    EXPECT_FALSE(state.paused);  // pressing alone changes nothing
    s.window.key(0x6E, false);
    turns(1);
    EXPECT_TRUE(state.paused);
    // take() empties the record, so the later check sees only what the paused turns drew.
    s.recorder->take();
    const size_t updates = s.activity->updates.size();
    s.clock.delays.clear();
    turns(3);
    // A paused turn waits 5 and does nothing else, neither drawing nor updating, but it still
    // reads messages, so the key can resume it.
    EXPECT_EQ(s.clock.delays, (std::vector<int>{5, 5, 5}));
    EXPECT_TRUE(s.recorder->take().empty());
    EXPECT_EQ(s.activity->updates.size(), updates);
    s.window.key(0x6E, true);
    s.window.key(0x6E, false);
    turns(2);
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(s.recorder->take().empty());
}

TEST_F(EventLoop, ClosingWhilePausedEndsWithoutAnotherFrame)
{
    state.paused = true;
    s.window.messages.push_back(FakeWindow::of(WindowMessageKind::CloseWindow));
    s.recorder->take();
    // The close message lifts the pause and this turn still returns true; the following one
    // returns false before it draws or waits.
    EXPECT_TRUE(runLoopTurn(*s.activity, state));
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(runLoopTurn(*s.activity, state));
    EXPECT_TRUE(s.recorder->take().empty());
    EXPECT_TRUE(s.clock.delays.empty());
}

TEST_F(EventLoop, PointerPositionsAreInDesignUnits)
{
    // 1280 x 720 shows the 1920 x 1080 canvas at 1.5 design units per pixel.
    s.window.messages = {FakeWindow::move(100, 50), FakeWindow::move(110, 52)};
    turns(2);
    // 110 * 1.5 is 165 and 52 * 1.5 is 78. The first move gave 150 and 75, so the motion between
    // them is 15 and 3.
    EXPECT_EQ(s.activity->pointerX[0], 165);
    EXPECT_EQ(s.activity->pointerY[0], 78);
    // The second turn's frame step rolled the motion into the pointer state.
    EXPECT_EQ(s.activity->pointerState->getMotion(0)->x, 15.0f);
    EXPECT_EQ(s.activity->pointerState->getMotion(0)->y, 3.0f);
    EXPECT_EQ(s.activity->pointerState->getPosition(0)->x, 165.0f);
    EXPECT_EQ(s.activity->pointerMotionX[0], 0);
}

TEST_F(EventLoop, PointerAtTheParkPositionMovesOnlyTheReference)
{
    // An x of 123 marks the park position. It becomes 184.5, cut to 184, and serves only as the
    // reference for the next motion: the move to 20 gives 30, and 30 - 184 is -154.
    s.window.messages = {FakeWindow::move(10, 10), FakeWindow::move(123, 40), FakeWindow::move(20, 10)};
    controllerInUse = true;
    turns(2);
    EXPECT_EQ(s.activity->pointerX[0], 15);  // the 123 message changed nothing
    EXPECT_FALSE(controllerInUse);
    turns(1);
    EXPECT_EQ(s.activity->pointerX[0], 30);
    // Measured from where (123, 40) put the reference: (184, 60).
    EXPECT_EQ(s.activity->pointerState->getMotion(0)->x, static_cast<float>(30 - 184));
    EXPECT_TRUE(s.window.warps.empty());  // a free pointer is never moved
}

TEST_F(EventLoop, ButtonsAndNewSizes)
{
    WindowMessage down;
    down.kind = WindowMessageKind::MouseButtons;
    down.code = selectDown;
    WindowMessage size;
    size.kind = WindowMessageKind::NewSize;
    size.width = 1024;
    size.height = 768;
    s.window.messages = {down, size};
    turns(1);
    EXPECT_EQ(s.activity->pointerButtons[0], 1);
    // One turn takes one message, so the size is still queued here. Emptying the record leaves the
    // second turn's calls alone, with the size change ahead of any drawing.
    s.recorder->take();
    turns(1);
    EXPECT_EQ(s.recorder->take().front(), "surfaceChanged 1024 768");
}

}  // namespace
