/*
 * Holds a remote's button values and merges them into a combined gamepad state. Both copyTo and
 * mapOnto do nothing while the remote is disconnected, so the target then keeps its earlier
 * contents.
 */
#include "RemoteState.h"

namespace {
// Indexed by button; buttons 0 and 1 share code 264, and 2 and 3 share 266.
const int buttonCodes[RemoteState::buttonSlots] = {264, 264, 266, 266, 269, 270, 271, 272, 273, 278, 279, 280};
}

RemoteState::RemoteState() : GamePadState(nullptr), buttons(buttonSlots, 0.0f) {}

bool RemoteState::isPressed(int i) const
{
    return i >= 0 && i < buttonCount && buttons[i] > 0.0f;
}

float RemoteState::getValue(int i) const
{
    return i >= 0 && i < buttonCount ? buttons[i] : 0.0f;
}

void RemoteState::copyTo(RemoteState* target) const
{
    if (!connected || !target)
        return;
    target->connected = 1;
    for (int i = 0; i < buttonSlots; ++i)
        target->buttons[i] = buttons[i];
}

bool RemoteState::mapOnto(GamePadState* combined, GamePadState* supplier) const
{
    if (!connected || !combined)
        return false;
    combined->active = 1;
    for (int i = 0; i < buttonCount && i < buttonSlots; ++i) {
        if (buttons[i] != 0.0f) {
            combined->remoteInput = 1;
            combined->values[buttonCodes[i]] = buttons[i];
            combined->suppliers[buttonCodes[i]] = supplier;
            // One button per call: with 1 and 4 held, only code 264 is written.
            return true;
        }
    }
    return false;
}
