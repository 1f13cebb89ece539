/*
 * Holds input values by code and finds presses and releases by comparing the current values with
 * those in the twin. Device states are merged into a target, where the strongest value for a code
 * wins and its supplier is remembered, so an edge can be traced back to a device. The twin must
 * receive its copy before new values arrive, or the comparison has nothing older to work with.
 */
#include "GamePadState.h"

#include "InputCodes.h"

#include <cmath>

// Passing an owner makes a twin, which creates no twin of its own; that ends the recursion after
// one level.
GamePadState::GamePadState(GamePadState* owner)
    : inputCount(inputCodeCount), deviceId(reinterpret_cast<uintptr_t>(this)), suppliers(inputCodeCount, nullptr),
      values(inputCodeCount, 0.0f), owner(owner)
{
    if (!owner)
        twin = new GamePadState(this);
}

GamePadState::~GamePadState()
{
    delete twin;
}

void GamePadState::setPosition(int x, int y)
{
    if (positionEnabled) {
        positionX = x;
        positionY = y;
    }
}

bool GamePadState::isPressed(int i) const
{
    // The float is compared in double precision, so a stored 0.3f (slightly above 0.3) counts.
    return i >= 0 && i < inputCount && std::fabs(static_cast<double>(values[i])) > 0.3;
}

float GamePadState::getValue(int i) const
{
    return i >= 0 && i < inputCount ? values[i] : 0.0f;
}

float GamePadState::getPreviousValue(int i) const
{
    return twin ? twin->getValue(i) : 0.0f;
}

const GamePadState* GamePadState::wasPressed(int i) const
{
    if (!isPressed(i) || (twin && twin->isPressed(i)))
        return nullptr;
    return suppliers[i] ? suppliers[i] : this;
}

const GamePadState* GamePadState::wasReleased(int i) const
{
    if (isPressed(i) || !twin || !twin->isPressed(i))
        return nullptr;
    // The supplier comes from the twin because the current roll may no longer record one for a
    // released input.
    return twin->suppliers[i] ? twin->suppliers[i] : this;
}

void GamePadState::setDeadZone(float x, float y)
{
    deadZoneX = x;
    deadZoneY = y;
    // The scales are what remains of the full range beyond the dead zone: 0.25 leaves 0.75.
    scaleX = 1.0f - x;
    scaleY = 1.0f - y;
}

void GamePadState::copyValues(GamePadState* target) const
{
    if (!target)
        return;
    target->active = active;
    target->remoteInput = remoteInput;
    target->keyboardInput = keyboardInput;
    int n = inputCount < target->inputCount ? inputCount : target->inputCount;
    for (int i = 0; i < n; ++i) {
        target->values[i] = values[i];
        target->suppliers[i] = suppliers[i];
    }
}

bool GamePadState::merge(GamePadState* target, GamePadState* supplier) const
{
    if (!active || !target)
        return false;
    target->active = 1;
    bool taken = false;
    int n = inputCount < target->inputCount ? inputCount : target->inputCount;
    for (int i = 0; i < n; ++i) {
        float v = values[i];
        if (v == 0.0f)
            continue;
        target->remoteInput = 0;
        target->keyboardInput = 0;
        // Strength ignores the sign, so -0.7 replaces 0.5 and is stored as -0.7. On a tie the
        // state merged later wins.
        if (std::fabs(v) >= std::fabs(target->values[i])) {
            target->values[i] = v;
            target->suppliers[i] = supplier;
            if (i < 'A' || i > 'Z')
                taken = true;
        }
    }
    return taken;
}

// The twin is left alone, so inputs held in the previous roll can still be reported as released.
void GamePadState::reset()
{
    resetFlag = 1;
    active = 0;
    for (int i = 0; i < inputCount; ++i) {
        values[i] = 0.0f;
        suppliers[i] = nullptr;
    }
}
