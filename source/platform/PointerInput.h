#pragma once

#include "Vector2D.h"

#include <cstdint>

// The mouse pointer as the window reports it, in design units: the event loop writes it, the
// input roll reads it into the pointer states once per game update. Pointer 1 has no device here.
struct PointerInput
{
    int32_t x[2] = {0, 0}, y[2] = {0, 0};
    int32_t motionX[2] = {0, 0}, motionY[2] = {0, 0};  // since the last roll
    uint8_t buttons[2] = {0, 0};                       // 1 while held
    float wheel = 0.0f;
    uint8_t free = 1;  // 0 captures the pointer: it is put back after every move

    // How window pixels map onto the design canvas, kept with the viewport: design units per
    // pixel, and the canvas's origin in the window.
    float scale = 1.0f;
    int32_t originX = 0, originY = 0;

    int getX(int i) const { return i == 0 || i == 1 ? x[i] : 0; }
    int getY(int i) const { return i == 0 || i == 1 ? y[i] : 0; }
    bool isButtonDown(int i) const { return (i == 0 || i == 1) && buttons[i]; }
    int getButtonState() const { return buttons[1] ? 2 : buttons[0]; }  // 0 none, 1 button 0, 2 button 1
    int takeMotionX(int i);                                             // the motion since the last take, then 0
    int takeMotionY(int i);
};

extern PointerInput pointerInput;  // one pointer per process
extern Vector2D pointerOffset;     // added to scaled pointer coordinates
