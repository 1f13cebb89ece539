/*
 * Keeps one update's snapshot of the pointer: positions, motion, buttons and wheel. update fills
 * it from the shared pointerInput and uses up the motion and wheel there, so a second update
 * without new events sees neither. Comparing a snapshot with an earlier one, kept through copyTo,
 * shows when the buttons were let go.
 */
#include "TouchCollection.h"

#include "PointerInput.h"

TouchCollection::TouchCollection()
{
    reset();
}

bool TouchCollection::isAnyDown() const
{
    return buttons[0] || buttons[1];
}

uint8_t TouchCollection::getButtonState(int type) const
{
    if (type >= 0 && type <= 2)
        return furtherButtons[type];
    // Types 3 and 4 share the last slot.
    if (type == 3 || type == 4)
        return furtherButtons[3];
    return 0;
}

uint8_t TouchCollection::isDown(int i) const
{
    return i >= 0 && i <= 1 ? buttons[i] : 0;
}

Vector2D* TouchCollection::getPosition(int i)
{
    // Points into this object, so the next update or reset changes what the caller sees.
    return i >= 0 && i <= 1 ? &positions[i] : nullptr;
}

Vector2D* TouchCollection::getCursor()
{
    return &cursor;
}

Vector2D* TouchCollection::getMotion(int i)
{
    return i >= 0 && i <= 1 ? &motions[i] : nullptr;
}

void TouchCollection::reset()
{
    cursor = Vector2D(0.0f, 0.0f);
    for (uint8_t& b : buttons)
        b = 0;
    for (uint8_t& b : furtherButtons)
        b = 0;
    buttonState = 0;
    wheel = 0.0f;
    for (int i = 0; i < 2; ++i) {
        positions[i] = Vector2D(0.0f, 0.0f);
        motions[i] = Vector2D(0.0f, 0.0f);
    }
}

void TouchCollection::copyTo(TouchCollection* target) const
{
    if (!target)
        return;
    target->cursor = cursor;
    for (int i = 0; i < 2; ++i) {
        target->positions[i] = positions[i];
        target->motions[i] = motions[i];
        target->buttons[i] = buttons[i];
    }
    for (int i = 0; i < 4; ++i)
        target->furtherButtons[i] = furtherButtons[i];
    target->buttonState = buttonState;
    target->wheel = wheel;
}

bool TouchCollection::releasedSince(const TouchCollection* previous) const
{
    // True only once both buttons are up: going from two held to one is no release yet.
    return previous && !isAnyDown() && previous->isAnyDown();
}

void TouchCollection::update()
{
    PointerInput& p = pointerInput;
    cursor = Vector2D(0.0f, 0.0f);  // no cursor device on this platform
    buttons[0] = p.isButtonDown(0) ? 1 : 0;
    buttons[1] = p.isButtonDown(1) ? 1 : 0;
    for (uint8_t& b : furtherButtons)
        b = 0;
    // Button 1 wins here: with both held the state is 2, while buttons[] still shows each.
    buttonState = p.getButtonState();
    for (int i = 0; i < 2; ++i)
        positions[i] = Vector2D(static_cast<float>(p.getX(i)), static_cast<float>(p.getY(i)));
    wheel = p.wheel;
    // Cleared once read, so a wheel turn counts in one update only.
    p.wheel = 0.0f;
    for (int i = 0; i < 2; ++i) {
        // Taking zeroes the source, so each axis is read once and stored.
        float mx = static_cast<float>(p.takeMotionX(i));
        float my = static_cast<float>(p.takeMotionY(i));
        motions[i] = Vector2D(mx, my);
    }
}
