// The input roll: once per game update the previous states are saved and the keyboard, the
// remotes and the gamepads are merged into the combined state.
#include "GameActivity.h"

#include "GamePadState.h"
#include "GamepadManager.h"
#include "InputCodes.h"
#include "RemoteState.h"
#include "TouchCollection.h"

#include <cmath>

namespace {
// Remote records: nothing fills them on this platform.
std::vector<RemoteState*> remoteRecords;

// Zeroes magnitudes below the dead zone and shifts the rest towards zero by its width, so the
// output grows from 0 at the edge instead of jumping. With a dead zone of 0.1 and a scale of 0.9,
// 0.55 becomes 0.5 and -0.55 becomes -0.5.
float applyDeadZone(float v, float deadZone, float scale)
{
    if (std::fabs(v) < deadZone)
        return 0.0f;
    return v > 0.0f ? (v - deadZone) / scale : (v + deadZone) / scale;
}
}  // namespace

bool GameActivity::pointerReleased() const
{
    return pointerState && pointerState->releasedSince(previousPointerState);
}

void GameActivity::rollInput()
{
    // All previous states are saved before anything is refreshed. Saved after update(), the
    // previous pointer state would equal the new one and pointerReleased() could not see a change.
    pointerState->copyTo(previousPointerState);
    keyboardInput->copyValues(keyboardInput->twin);
    for (size_t k = 0; k < gamepadDeviceRecords.size() && k < static_cast<size_t>(gamepadCount); ++k)
        gamepads[k]->copyValues(gamepads[k]->twin);
    for (size_t k = 0; k < remoteRecords.size() && k < static_cast<size_t>(remoteCount); ++k)
        remotes[k]->copyTo(previousRemotes[k]);
    combinedInput->copyValues(combinedInput->twin);

    pointerState->update();
    pointerMotionX[0] = 0;
    pointerMotionY[0] = 0;

    // The combined state is rebuilt from scratch on each roll: keyboard, remotes and gamepads are
    // then merged into it in that order.
    combinedInput->reset();
    copyKeyboard(keyboardInput);
    combinedInput->keyboardInput = 0;
    // The keyboard alone never makes the combined state active.
    uint8_t wasActive = combinedInput->active;
    if (keyboardInput->merge(combinedInput, keyboardInput)) {
        combinedInput->keyboardInput = 1;
        combinedInput->remoteInput = 0;
    }
    combinedInput->active = wasActive;

    // A pointer that is down wins over pad activity. controllerActivity still holds what
    // mergeGamepads() found in the previous roll, so controllerInUse follows a pad one update
    // later.
    if (pointerState->isAnyDown())
        controllerInUse = false;
    else if (controllerActivity)
        controllerInUse = true;
    // Cleared before mergeGamepads() below, which may raise it again for the next roll.
    controllerActivity = 0;

    mergeRemotes();
    mergeGamepads();
}

void GameActivity::copyKeyboard(GamePadState* keyboard)
{
    if (!keyboard)
        return;
    // The smaller count bounds the copy: 100 key states and 80 inputs copy 80 values, so neither
    // array is overrun.
    int n = keyStateCount < keyboard->inputCount ? keyStateCount : keyboard->inputCount;
    if (keyStates)
        for (int i = 0; i < n; ++i)
            keyboard->values[i] = keyStates[i];
    keyboard->active = 1;
}

void GameActivity::mergeRemotes()
{
    pollRemotes();
    for (size_t k = 0; k < remoteRecords.size() && k < static_cast<size_t>(remoteCount); ++k) {
        RemoteState* record = remoteRecords[k];
        record->copyTo(remotes[k]);
        remotes[k]->connected = 1;
        remotes[k]->deviceNumber = record->deviceNumber;
        record->mapOnto(combinedInput, remotes[k]);
    }
}

// Works on pairs: r is the device record that pollGamepads() fills, g the state at the same index
// in gamepads.
void GameActivity::mergeGamepads()
{
    pollGamepads();
    for (size_t k = 0; k < gamepadDeviceRecords.size() && k < static_cast<size_t>(gamepadCount); ++k) {
        GamePadState* r = gamepadDeviceRecords[k];
        GamePadState* g = gamepads[k];
        // The position travels the other way from the rest: g hands it to the record and is then
        // zeroed, while the values go from the record to g.
        r->positionX = g->positionX;
        r->positionY = g->positionY;
        g->positionX = 0;
        g->positionY = 0;
        g->positionEnabled = r->positionEnabled;
        g->reset();
        // Copied before the dead zones are applied, so g receives the raw axis values and the
        // record goes into the merge with the filtered ones.
        r->copyValues(g);
        g->active = r->active;
        g->deviceId = r->deviceId;
        // The X settings serve the pair padAxisX and padAxisY, the Y settings the pair padAxis3
        // and padAxis4.
        r->values[padAxisX] = applyDeadZone(r->values[padAxisX], r->deadZoneX, r->scaleX);
        r->values[padAxisY] = applyDeadZone(r->values[padAxisY], r->deadZoneX, r->scaleX);
        r->values[padAxis3] = applyDeadZone(r->values[padAxis3], r->deadZoneY, r->scaleY);
        r->values[padAxis4] = applyDeadZone(r->values[padAxis4], r->deadZoneY, r->scaleY);
        if (r->merge(combinedInput, g))
            controllerActivity = 1;
    }
}

// Records are appended in order of first connection, not by slot number: if slot 2 connects first,
// its state is record 0 and pairs with gamepads[0].
void GameActivity::pollGamepads()
{
    if (!gamepadManager)
        return;
    gamepadManager->refresh();  // pads plugged in or pulled out since the last poll
    for (int i = 0; i < gamepadSlotCount; ++i) {
        if (gamepadManager->isConnected(i)) {
            // A state outlives a disconnect, so a pad that returns to its slot reuses it and adds
            // no second record.
            if (!gamepadSlots[i]) {
                gamepadSlots[i] = new GamePadState();
                gamepadSlots[i]->setDeadZone(0.1f, 0.1f);
                gamepadDeviceRecords.push_back(gamepadSlots[i]);
            }
            gamepadManager->read(gamepadSlots[i], i);
        } else if (gamepadSlots[i]) {
            // The record stays listed and mergeGamepads() still visits it; the cleared flag is
            // what marks the pad as gone.
            gamepadSlots[i]->active = 0;
        }
    }
}

void GameActivity::releaseGamepads()
{
    delete gamepadManager;
    gamepadManager = nullptr;
    // The slot states go with the manager, so that a later activity starts with empty slots.
    for (GamePadState*& slot : gamepadSlots) {
        delete slot;
        slot = nullptr;
    }
    // The list holds the same pointers as the slots, which own the states, so it is only emptied
    // and nothing is deleted twice.
    gamepadDeviceRecords.clear();
}
