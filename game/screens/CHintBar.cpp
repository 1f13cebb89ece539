/*
 * Switches between two optional layout hints; find must run first, since update works on the nodes
 * it stored.
 */
#include "CHintBar.h"

#include "CLayoutObj.h"
#include "GamePadState.h"
#include "MainActivity.h"

bool CHintBar::padLast = false;

void CHintBar::find(CLayoutObj* root)
{
    keys = root ? root->findChild("hint") : nullptr;
    pad = root ? root->findChild("padHint") : nullptr;
    if (pad)
        pad->visible = false;
}

void CHintBar::update(const MainActivity* activity)
{
    if (!activity)
        return;
    // With no new input from either side padLast keeps its value, so the hint does not flicker
    // between presses.
    if (activity->controllerActivity)
        padLast = true;
    else if (activity->combinedInput && activity->combinedInput->keyboardInput)
        padLast = false;
    padShown = pad && gamepadInUse && padLast;
    if (keys)
        keys->visible = !padShown;
    if (pad)
        pad->visible = padShown;
}
