/*
 * Checks the rules for input values on their own, without an activity or devices. A GamePadState
 * holds a value and a supplier for each code, and merge() joins one state into another by
 * strength. Its twin keeps the previous roll, so that a press or release shows as a difference
 * between the two. RemoteState and the key codes feed into the same numbering.
 */
#include "GamePadState.h"
#include "InputCodes.h"
#include "RemoteState.h"

#include <gtest/gtest.h>

namespace {

TEST(GamePadState, PressedThresholdAndRange)
{
    GamePadState s;
    // The sign does not matter and the limit itself is not enough: -0.5 counts as pressed, 0.25
    // does not.
    struct Case
    {
        float value;
        bool pressed;
    } cases[] = {{0.3f, true}, {0.25f, false}, {-0.5f, true}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        s.values[10] = c.value;
        EXPECT_EQ(s.isPressed(10), c.pressed) << c.value;
    }
    // Codes run from 0 to 280. A code outside that range reads as 0 and not pressed, so callers
    // need no check of their own.
    EXPECT_EQ(s.getValue(281), 0.0f);
    EXPECT_EQ(s.getValue(-1), 0.0f);
    s.values[280] = 1.0f;
    EXPECT_FALSE(s.isPressed(281));
    EXPECT_TRUE(s.isPressed(280));
}

// Compares the values without their signs. The supplier changes together with the value, and the
// result tells whether the source supplied anything.
TEST(GamePadState, MergeKeepsTheStrongerValueAndTiesGoToTheSource)
{
    struct Case
    {
        float target, source, merged;
        bool sourceSupplies;
    } cases[] = {
        {0.4f, -0.6f, -0.6f, true},
        {-0.6f, 0.4f, -0.6f, false},
        {0.5f, -0.5f, -0.5f, true},  // a tie goes to the source
        {0.7f, 0.0f, 0.7f, false},   // zero never overwrites
    };
    for (const Case& c : cases) {
        GamePadState target, source, earlier;
        target.values[padAxisX] = c.target;
        // An earlier supplier is set so that a case in which the source loses can show that the
        // pointer was kept.
        target.suppliers[padAxisX] = &earlier;
        source.active = 1;
        source.values[padAxisX] = c.source;
        // The receiver and the second argument are the same state here; the target comes first.
        bool result = source.merge(&target, &source);
        EXPECT_EQ(target.values[padAxisX], c.merged);
        EXPECT_EQ(target.suppliers[padAxisX], c.sourceSupplies ? &source : &earlier);
        EXPECT_EQ(result, c.sourceSupplies);
        // An active source makes the target active even when none of its values won.
        EXPECT_EQ(target.active, 1);
    }
}

TEST(GamePadState, MergeOfLettersTakesTheValueButReportsNothing)
{
    GamePadState keyboard, combined;
    keyboard.active = 1;
    keyboard.values['A'] = 1.0f;
    // A false result does not mean that nothing was merged: the letter's value is in the target,
    // but only codes such as Return count for the result.
    EXPECT_FALSE(keyboard.merge(&combined, &keyboard));
    EXPECT_EQ(combined.values['A'], 1.0f);
    keyboard.values[195] = 1.0f;  // Return
    EXPECT_TRUE(keyboard.merge(&combined, &keyboard));
}

TEST(GamePadState, InactiveSourceChangesNothing)
{
    GamePadState source, target;
    source.values[5] = 1.0f;
    EXPECT_FALSE(source.merge(&target, &source));
    EXPECT_EQ(target.values[5], 0.0f);
    EXPECT_EQ(target.active, 0);
}

TEST(GamePadState, PressAndReleaseAreSeenInOneRollOnly)
{
    GamePadState combined, keyboard;
    // Plays one roll: the current values go to the twin before reset clears them, and then the new
    // value is set. With the first two steps swapped, the previous roll would be lost and no
    // release could be seen.
    auto roll = [&](float value) {
        combined.copyValues(combined.twin);
        combined.reset();
        combined.values[196] = value;
        combined.suppliers[196] = value != 0.0f ? &keyboard : nullptr;
    };
    roll(1.0f);
    EXPECT_EQ(combined.wasPressed(196), &keyboard);
    EXPECT_EQ(combined.wasReleased(196), nullptr);
    // The key is still held, so both rolls read 1.0 and neither a press nor a release is reported.
    roll(1.0f);
    EXPECT_EQ(combined.wasPressed(196), nullptr);
    EXPECT_EQ(combined.wasReleased(196), nullptr);
    roll(0.0f);
    EXPECT_EQ(combined.wasReleased(196), &keyboard);  // the supplier of the previous roll
    roll(0.0f);
    EXPECT_EQ(combined.wasReleased(196), nullptr);
}

TEST(RemoteState, FirstNonZeroButtonIsMapped)
{
    RemoteState remote;
    GamePadState combined;
    EXPECT_FALSE(remote.mapOnto(&combined, &remote));  // not connected
    remote.connected = 1;
    EXPECT_FALSE(remote.mapOnto(&combined, &remote));
    // A connected remote makes the state active even though no button was mapped and the result
    // was false.
    EXPECT_EQ(combined.active, 1);
    remote.buttons[9] = 1.0f;
    remote.buttons[11] = 1.0f;
    EXPECT_TRUE(remote.mapOnto(&combined, &remote));
    EXPECT_EQ(combined.values[remoteButton9], 1.0f);
    // Buttons 9 and 11 are both down, but the search stops at the lower index.
    EXPECT_EQ(combined.values[remoteButton11], 0.0f);
    EXPECT_EQ(combined.remoteInput, 1);
}

// A raw key code is moved up by 127, for example 0x45 = 69 gives 196 for Escape. Digits use their
// character code instead.
TEST(InputCodes, KeyCodesFollowTheRawKeys)
{
    assignKeyCodes();
    EXPECT_EQ(keyEscape, 0x45 + 127);
    EXPECT_EQ(keyLeft, 0x4F + 127);
    EXPECT_EQ(keyAlt, 0x64 + 127);
    EXPECT_EQ(keyF10, 0x59 + 127);
    EXPECT_EQ(key7, '7');
}

}  // namespace
