/*
 * Drives GamepadManager against fake joysticks, from finding the devices to turning their raw
 * words into pad values. init() lists the devices, read() fills a GamePadState from one device's
 * block, refresh() follows pads that come and go, and release() lets the rest go. A block holds
 * one word for each control: axes first, then buttons, then hats. The tests change a device's
 * block or its connection between calls and look at what the manager makes of it.
 */
#include "FakeHosts.h"
#include "GamePadState.h"
#include "GamepadManager.h"
#include "InputCodes.h"

#include <gtest/gtest.h>

namespace {

// Builds a device with a zeroed block of matching length. With two axes, four buttons and one hat
// that is 7 words, and the hat is word 6.
FakeJoysticks::Device pad(std::vector<uint32_t> axisKinds, uint32_t buttons, uint32_t hats)
{
    FakeJoysticks::Device d;
    d.axisKinds = std::move(axisKinds);
    d.buttons = buttons;
    d.hats = hats;
    d.block.assign(d.axisKinds.size() + buttons + hats, 0);
    return d;
}

TEST(GamepadManager, EnumeratesJoysticksThatAreConnected)
{
    FakeJoysticks host;
    host.devices = {pad({1, 2}, 4, 1), pad({1, 2}, 4, 1), pad({1}, 2, 0), pad({1}, 2, 0)};
    // Together with the next line this leaves the first and the last device, one skipped for its
    // type and one for its missing connection.
    host.devices[1].type = 2;  // not a joystick
    host.devices[2].connected = false;
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    EXPECT_EQ(manager.deviceCount, 2);
    EXPECT_EQ(manager.devices[0].identifier, 1u);
    // An identifier is the device's position at the host plus one, while the manager's places are
    // filled without gaps: the fourth device lands in place 1.
    EXPECT_EQ(manager.devices[1].identifier, 4u);
    EXPECT_EQ(manager.devices[0].buttonCount, 4u);
    EXPECT_EQ(manager.devices[0].hatOffsets.at(0), 6u);
}

TEST(GamepadManager, KeepsTwentyDevicesAtMost)
{
    FakeJoysticks host;
    // Five more than the limit; the surplus is dropped and init still succeeds.
    host.devices.assign(25, pad({1}, 1, 0));
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    EXPECT_EQ(manager.enumerated.count, 20u);
    EXPECT_EQ(manager.deviceCount, 20);
}

TEST(GamepadManager, NoServiceLeavesItEmpty)
{
    FakeJoysticks host;
    host.available = false;
    host.devices = {pad({1}, 1, 0)};
    GamepadManager manager;
    EXPECT_FALSE(manager.init());
    EXPECT_EQ(manager.deviceCount, 0);
    EXPECT_FALSE(manager.isConnected(0));
}

// The hat word runs clockwise from 1 for up to 8 for up and left; even values set two directions.
// Both 0 and a value past 8 mean centred.
TEST(GamepadManager, HatWordsGiveDirections)
{
    struct Case
    {
        int32_t hat;
        bool up, right, down, left;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {2, true, true, false, false},
        {3, false, true, false, false},  {4, false, true, true, false},  {5, false, false, true, false},
        {6, false, false, true, true},   {7, false, false, false, true}, {8, true, false, false, true},
        {9, false, false, false, false},
    };
    FakeJoysticks host;
    // Without axes and buttons the two hats are words 0 and 1 of the block.
    host.devices = {pad({}, 0, 2)};
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    GamePadState state;
    for (const Case& c : cases) {
        // A 3 alone would mean right, so if the second hat were read, padRight would be set in the
        // cases that expect it to be 0.
        host.devices[0].block = {c.hat, 3};  // the second hat is ignored
        manager.read(&state, 0);
        EXPECT_EQ(state.values[padUp], c.up ? 1.0f : 0.0f) << c.hat;
        EXPECT_EQ(state.values[padRight], c.right ? 1.0f : 0.0f) << c.hat;
        EXPECT_EQ(state.values[padDown], c.down ? 1.0f : 0.0f) << c.hat;
        EXPECT_EQ(state.values[padLeft], c.left ? 1.0f : 0.0f) << c.hat;
    }
}

TEST(GamepadManager, AxesByKind)
{
    FakeJoysticks host;
    host.devices = {pad({1, 3, 3, 3, 1, 6}, 0, 0)};
    // The kinds pair up with these words: 16384 is the x axis and 5 a second x axis that is
    // dropped. The three axes of kind 3 hold -32768, 100 and 32767; the first goes to padAxis3,
    // and the other two both go to padAxis4, where 32767 replaces 100.
    host.devices[0].block = {16384, -32768, 100, 32767, 5, 7};
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    GamePadState state;
    manager.read(&state, 0);
    EXPECT_FLOAT_EQ(state.values[padAxisX], 0.50001526f);  // the first x axis only
    EXPECT_LT(state.values[padAxis3], -1.0f);              // -32768 / 32767
    EXPECT_FLOAT_EQ(state.values[padAxis4], 1.0f);         // the last further axis wins
    EXPECT_EQ(state.values[padButton7], 7.0f);             // kinds 6 and 7, unscaled
    EXPECT_EQ(state.active, 1);
}

TEST(GamepadManager, ButtonsMapToTheirCodesAndPastElevenAreIgnored)
{
    FakeJoysticks host;
    host.devices = {pad({}, 16, 0)};
    host.devices[0].block.assign(16, 1);
    // A pressed button gives 1.0 whatever its word holds, so button 6 with a 5 must read like the
    // others.
    host.devices[0].block[6] = 5;
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    GamePadState state;
    manager.read(&state, 0);
    // The codes follow the button numbers up to button 8 at 264. Code 265 is passed over, so
    // button 9 is 266 and button 11 is 268.
    const int codes[] = {256, 257, 258, 259, 260, 261, 262, 263, 264, 266, 267, 268};
    for (int code : codes)
        EXPECT_EQ(state.values[code], 1.0f) << code;
    EXPECT_EQ(state.values[265], 0.0f);
    EXPECT_EQ(state.values[269], 0.0f);  // buttons 12 to 15 are not read
}

TEST(GamepadManager, DisconnectedOrSilentDevices)
{
    FakeJoysticks host;
    host.devices = {pad({1}, 1, 0)};
    host.devices[0].delivers = false;
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    GamePadState state;
    // A marker value: a read that finds no data must leave the state's values as they were, not
    // clear them.
    state.values[padAxisX] = 0.25f;
    manager.read(&state, 0);  // no block ever delivered: nothing is read
    EXPECT_EQ(state.values[padAxisX], 0.25f);
    host.devices[0].delivers = true;
    host.devices[0].block = {32767, 1};
    // The block now holds good data, so only the lost connection can keep it from being read.
    host.devices[0].connected = false;
    manager.read(&state, 0);
    EXPECT_EQ(state.active, 0);
    EXPECT_EQ(state.values[padAxisX], 0.25f);
    // An index past the known devices must simply be ignored.
    manager.read(&state, 5);  // no such device
    manager.release();
    EXPECT_EQ(host.releases, 1);
    EXPECT_EQ(host.closes, 1);
}

TEST(GamepadManager, OffsetsOutsideTheBlockReadNothing)
{
    FakeJoysticks host;
    host.devices = {pad({1, 2}, 2, 0)};
    // One word for a device that claims two axes and two buttons. Word 0 is read as the x axis;
    // offsets 1 to 3 lie past the end and leave their values at 0.
    host.devices[0].block = {32767};  // shorter than the device says
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    GamePadState state;
    manager.read(&state, 0);
    EXPECT_FLOAT_EQ(state.values[padAxisX], 1.0f);
    EXPECT_EQ(state.values[padAxisY], 0.0f);
}

// Walks through pads leaving and arriving. A pad that stays must keep its place, since the place
// is the index by which callers read it.
TEST(GamepadManager, LooksAgainWhenTheHostTellsOfAChange)
{
    FakeJoysticks host;
    host.devices = {pad({1, 2}, 1, 0), pad({1, 2}, 1, 0)};
    GamepadManager manager;
    ASSERT_TRUE(manager.init());
    ASSERT_EQ(manager.deviceCount, 2);

    // Unannounced, nothing is looked at.
    host.devices.push_back(pad({1}, 1, 0));
    EXPECT_FALSE(manager.refresh());
    EXPECT_EQ(manager.deviceCount, 2);
    host.devices.pop_back();

    // The first pad goes: it is let go and its place stays free; the second keeps its place.
    host.pullOut(0);
    EXPECT_TRUE(manager.refresh());
    ASSERT_EQ(manager.deviceCount, 2);
    EXPECT_EQ(host.released, std::vector<FakeJoysticks::Device*>{&host.devices[0]});
    EXPECT_FALSE(manager.isConnected(0));
    EXPECT_EQ(manager.devices[1].identifier, 2u);

    // A new pad takes the free place; a description that changed is taken again.
    host.devices[1].axisKinds = {1, 0};
    host.plugIn(pad({1, 2, 3}, 2, 1));
    EXPECT_TRUE(manager.refresh());
    ASSERT_EQ(manager.deviceCount, 2);
    EXPECT_EQ(manager.devices[0].identifier, 3u);
    EXPECT_EQ(manager.devices[0].axisCount, 3u);
    // Three axes and two buttons come first, so the hat is word 5.
    EXPECT_EQ(manager.devices[0].hatOffsets, std::vector<uint32_t>{5});
    EXPECT_EQ(manager.devices[1].axes[1].kind, 0u);
    EXPECT_TRUE(manager.isConnected(0));

    // The last place is given up with its pad.
    host.pullOut(1);
    EXPECT_TRUE(manager.refresh());
    // A free place in the middle is kept, but one at the end shortens the count, here from 2 to 1.
    EXPECT_EQ(manager.deviceCount, 1);
    manager.release();
    // Two pads were let go when they were pulled out and the third by release(), so none is
    // released twice.
    EXPECT_EQ(host.releases, 3);
}

}  // namespace
