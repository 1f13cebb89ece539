#pragma once

class CLayoutObj;
class MainActivity;

// The key hints at the foot of a menu screen: the layout's texts "hint" (keyboard and mouse)
// and "padHint" (gamepad), one of them shown at a time. The gamepad's shows while the gamepad is
// in use and its buttons or sticks gave the last input; a key or the pointer brings back the
// keyboard's. A layout without "padHint" always shows "hint".
class CHintBar
{
public:
    void find(CLayoutObj* root);
    void update(const MainActivity* activity);  // once per step of the screen
    bool showsPad() const { return padShown; }

    CLayoutObj* keys = nullptr;
    CLayoutObj* pad = nullptr;

    // The last key or button came from a gamepad: one for every bar, as it follows the input.
    static bool padLast;

private:
    bool padShown = false;
};
