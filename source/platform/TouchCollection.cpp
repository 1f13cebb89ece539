#include "TouchCollection.h"

#include "GameActivity.h"

namespace {
GameActivity* pointerActivity = nullptr;
}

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

void TouchCollection::setActivity(GameActivity* activity)
{
    pointerActivity = activity;
}

void TouchCollection::update()
{
    GameActivity* a = pointerActivity;
    if (!a)
        return;
    a->pollPointer();
    cursor = Vector2D(0.0f, 0.0f);  // no cursor device on this platform
    buttons[0] = a->isPointerButtonDown(0) ? 1 : 0;
    buttons[1] = a->isPointerButtonDown(1) ? 1 : 0;
    for (uint8_t& b : furtherButtons)
        b = 0;
    buttonState = a->getPointerButtonState();
    for (int i = 0; i < 2; ++i)
        positions[i] = Vector2D(static_cast<float>(a->getPointerX(i)), static_cast<float>(a->getPointerY(i)));
    wheel = a->pointerWheel;
    a->pointerWheel = 0.0f;
    for (int i = 0; i < 2; ++i) {
        float mx = static_cast<float>(a->takePointerMotionX(i));
        float my = static_cast<float>(a->takePointerMotionY(i));
        motions[i] = Vector2D(mx, my);
    }
}
