#pragma once

#include "HostWindow.h"

#include <cstdint>

class CActivityPort;

// The state the window event loop keeps between its turns.
struct EventLoopState
{
    bool paused = false;        // toggled by releasing the pause key
    bool referenceSet = false;  // the pointer reference is taken from the first position
    int32_t referenceX = 0, referenceY = 0;
};

constexpr uint32_t pauseRawKey = 0x6E;
constexpr int32_t pointerParkPosition = 123;  // where a captured pointer is put back

// Handles one window message; true when the turn ends here (the window was closed).
bool handleWindowMessage(CActivityPort& activity, const WindowMessage& message, EventLoopState& state);

// One loop turn: at most one message, then a frame step (or a short sleep while paused).
// False when the activity asked to quit and the loop must end.
bool runLoopTurn(CActivityPort& activity, EventLoopState& state);
void runEventLoop(CActivityPort& activity);

// True once the program is asked to end: the running activity's quit flag, or a window close or
// SIGTERM waiting among the window messages (the loop still gets it). Long loading loops check
// it and stop early, so that the program ends soon after.
bool quitRequested();

// The character of a raw key without qualifiers: 0 without a keymap, 1 when the key gives no
// character, else the character.
unsigned mapRawKey(uint32_t rawCode);
// Moves the pointer on the program's own screen; nothing in window mode.
void warpPointer(int x, int y);
