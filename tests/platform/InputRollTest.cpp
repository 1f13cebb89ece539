// The input roll: keyboard, gamepads (through fake joysticks) and the combined state.
#include "GamePadState.h"
#include "GamepadManager.h"
#include "InputCodes.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

// The roll reads the global key array, so each test gets a new one; the empty parentheses set its
// values to 0.
struct Roll : ::testing::Test
{
    void SetUp() override { keyStates = new float[keyStateCount](); }
    void TearDown() override
    {
        delete[] keyStates;
        keyStates = nullptr;
    }
};

// Four axes and two buttons make six words: axes in 0 to 3, buttons in 4 and 5. The tests below
// write to the block by these indices.
FakeJoysticks::Device stick()
{
    FakeJoysticks::Device d;
    d.axisKinds = {1, 2, 3, 3};
    d.buttons = 2;
    d.block.assign(6, 0);
    return d;
}

// Key values reach the combined state, but active speaks for gamepads only and stays 0 even when
// Return marks keyboard input.
TEST_F(Roll, KeysAloneLeaveTheCombinedStateInactive)
{
    StartedActivity s;
    GameActivity& a = *s.activity;
    keyStates['A'] = 1.0f;
    a.rollInput();
    EXPECT_EQ(a.combinedInput->values['A'], 1.0f);
    EXPECT_EQ(a.combinedInput->keyboardInput, 0);  // letters do not count as keyboard input
    EXPECT_EQ(a.combinedInput->active, 0);
    keyStates[195] = 1.0f;  // Return
    a.rollInput();
    EXPECT_EQ(a.combinedInput->keyboardInput, 1);
    EXPECT_EQ(a.combinedInput->active, 0);
    EXPECT_NE(a.combinedInput->wasPressed(195), nullptr);
    keyStates[195] = 0.0f;
    a.rollInput();
    // The release is reported through its supplier: the returned pointer is the keyboard's own
    // state, not just a yes or no.
    EXPECT_EQ(a.combinedInput->wasReleased(195), a.keyboardInput);
}

int32_t word(float v)
{
    return static_cast<int32_t>(v * 32767.0f);
}

TEST_F(Roll, GamepadAxesPassTheDeadZone)
{
    struct Case
    {
        int32_t raw;
        float merged;
    } cases[] = {{word(0.05f), 0.0f}, {word(-0.55f), -0.5f}, {32767, 1.0f}, {16384, 0.44446f}};
    for (const Case& c : cases) {
        StartedActivity s(1280, 720, {stick()});
        s.joysticks.devices[0].block[0] = c.raw;
        s.activity->rollInput();
        EXPECT_NEAR(s.activity->combinedInput->values[padAxisX], c.merged, 1e-4) << c.raw;
        // Active is 1 even where the value fell inside the dead zone: a connected pad is enough.
        EXPECT_EQ(s.activity->combinedInput->active, 1);
    }
}

TEST_F(Roll, TheStrongerGamepadWinsAndTiesGoToTheLater)
{
    StartedActivity s(1280, 720, {stick(), stick()});
    GameActivity& a = *s.activity;
    s.joysticks.devices[0].block[1] = word(0.4f);
    s.joysticks.devices[1].block[1] = word(-0.6f);
    a.rollInput();
    // Strength is the distance from 0, so -0.6 beats 0.4. After the dead zone it is about -0.556,
    // hence the check against -0.5.
    EXPECT_LT(a.combinedInput->values[padAxisY], -0.5f);
    EXPECT_EQ(a.combinedInput->suppliers[padAxisY], a.gamepads[1]);
    s.joysticks.devices[0].block[4] = 1;  // button 0 on both
    s.joysticks.devices[1].block[4] = 1;
    a.rollInput();
    // Both buttons read 1.0. The later pad becomes the supplier, while the first pad's own state
    // keeps its press.
    EXPECT_EQ(a.combinedInput->suppliers[padButton0], a.gamepads[1]);
    EXPECT_EQ(a.gamepads[0]->values[padButton0], 1.0f);
}

// The roll sets controllerActivity at once, but controllerInUse takes it over only in the next
// roll. Code that reads the flag right after the first press still sees the old value.
TEST_F(Roll, ControllerInUseFollowsOneRollBehind)
{
    StartedActivity s(1280, 720, {stick()});
    GameActivity& a = *s.activity;
    // The flag is global, so an earlier test may have left it set.
    controllerInUse = false;
    s.joysticks.devices[0].block[4] = 1;
    a.rollInput();
    EXPECT_EQ(a.controllerActivity, 1);
    EXPECT_FALSE(controllerInUse);
    a.rollInput();
    EXPECT_TRUE(controllerInUse);
    // The pad's button is still held here, so this shows that the pointer takes precedence.
    a.pointerButtons[0] = 1;  // a pointer button down wins
    a.rollInput();
    EXPECT_FALSE(controllerInUse);
}

TEST_F(Roll, AGamepadThatGoesAwayIsIgnored)
{
    StartedActivity s(1280, 720, {stick()});
    GameActivity& a = *s.activity;
    s.joysticks.devices[0].block[4] = 1;
    a.rollInput();
    EXPECT_EQ(a.combinedInput->values[padButton0], 1.0f);
    // The block still says that the button is down. The combined value must drop to 0 all the
    // same, or the press would stick.
    s.joysticks.devices[0].connected = false;
    a.rollInput();
    EXPECT_EQ(a.combinedInput->values[padButton0], 0.0f);
    EXPECT_EQ(a.combinedInput->active, 0);
}

// Runs pads through the whole roll with no pad at the start, so slots and device records have to
// be made while the game runs.
TEST_F(Roll, PadsPluggedInAfterTheStartPlayAndOnesPulledOutAreLetGo)
{
    StartedActivity s;  // no pad at the start
    GameActivity& a = *s.activity;
    FakeJoysticks& host = s.joysticks;
    host.plugIn(stick());
    host.devices[0].block[4] = 1;  // button 0
    a.rollInput();
    EXPECT_EQ(a.combinedInput->values[padButton0], 1.0f);
    EXPECT_EQ(a.combinedInput->suppliers[padButton0], a.gamepads[0]);

    host.plugIn(stick());
    host.devices[1].block[0] = word(-0.8f);
    a.rollInput();
    EXPECT_LT(a.combinedInput->values[padAxisX], -0.7f);
    EXPECT_EQ(a.combinedInput->suppliers[padAxisX], a.gamepads[1]);

    // Pulled out with its button held: let go, and the button is up.
    host.pullOut(0);
    a.rollInput();
    EXPECT_EQ(host.released, std::vector<FakeJoysticks::Device*>{&host.devices[0]});
    EXPECT_EQ(a.combinedInput->values[padButton0], 0.0f);
    // The slot outlives its pad and is only marked inactive, which lets the next pad use it again.
    ASSERT_NE(gamepadSlots[0], nullptr);
    EXPECT_EQ(gamepadSlots[0]->active, 0);

    // The next pad takes the first slot and starts with nothing of the one before.
    FakeJoysticks::Device pressless = stick();
    pressless.buttons = 0;
    pressless.block.resize(4);
    host.plugIn(pressless);
    a.rollInput();
    EXPECT_EQ(gamepadSlots[0]->active, 1);
    EXPECT_EQ(a.gamepads[0]->values[padButton0], 0.0f);
    EXPECT_EQ(a.combinedInput->values[padButton0], 0.0f);
    // Three pads were plugged in, but the third took over the first one's record.
    EXPECT_EQ(gamepadDeviceRecords.size(), 2u);
}

}  // namespace
