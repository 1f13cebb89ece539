#pragma once

#include "Vector2D.h"

#include <cstdint>

// The pointer state: buttons, positions and motions of pointers 0 and 1, in design units.
class TouchCollection
{
public:
    TouchCollection();
    virtual ~TouchCollection() = default;

    virtual bool isAnyDown() const;
    virtual uint8_t getButtonState(int type) const;  // the further button bytes
    virtual uint8_t isDown(int i) const;
    virtual Vector2D* getPosition(int i);  // null for i > 1
    virtual Vector2D* getCursor();
    virtual Vector2D* getMotion(int i);  // null for i > 1

    void reset();
    void copyTo(TouchCollection* target) const;
    // Reads the window's pointer (PointerInput.h); its accumulated motion and wheel are taken.
    void update();
    // True when no button is down now and one was down in the previous state: a click ended.
    bool releasedSince(const TouchCollection* previous) const;

    uint8_t buttons[2] = {0, 0};
    uint8_t furtherButtons[4] = {0, 0, 0, 0};
    float wheel = 0.0f;
    int32_t buttonState = 0;  // 0 none, 1 button 0, 2 button 1
    Vector2D cursor;
    Vector2D positions[2];
    Vector2D motions[2];
};
