#pragma once

#include "Vector2D.h"

#include <cstdint>

class GameActivity;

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
    // Reads the activity's pointer fields; the activity's accumulated motion is taken and reset.
    void update();
    static void setActivity(GameActivity* activity);

    uint8_t buttons[2] = {0, 0};
    uint8_t furtherButtons[4] = {0, 0, 0, 0};
    float wheel = 0.0f;
    int32_t buttonState = 0;  // 0 none, 1 button 0, 2 button 1
    Vector2D cursor;
    Vector2D positions[2];
    Vector2D motions[2];
};
