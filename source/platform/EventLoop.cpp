/*
 * Runs the program's main loop by feeding window messages and frame steps to the activity. Each
 * turn takes at most one message, turns it into pointer, key or quit state, and then steps a frame
 * or sleeps while paused. EventLoopState carries the pause flag and the pointer reference from
 * turn to turn; pointerInput and keyStates are shared with the rest of the program.
 */
#include "EventLoop.h"

#include "Display.h"
#include "ActivityPort.h"
#include "HostClock.h"
#include "InputCodes.h"
#include "PointerInput.h"

#include <cmath>

namespace {

// 0x64 + 127 = 227, the same shift handleRawKey uses to store this key.
const int leftAltKeyCode = 0x64 + 127;

void handleMouseMove(int32_t mouseX, int32_t mouseY, EventLoopState& s)
{
    PointerInput& p = pointerInput;
    // Inner coordinates already: the window's borders are 0 here.
    float fx = std::trunc(static_cast<float>(mouseX - p.originX) * p.scale);
    float fy = std::trunc(static_cast<float>(mouseY - p.originY) * p.scale);
    // The offset is added after scaling, so it is in scaled units; both truncations go towards
    // zero.
    int32_t x = static_cast<int32_t>(std::trunc(fx + pointerOffset.x));
    int32_t y = static_cast<int32_t>(std::trunc(fy + pointerOffset.y));
    // The first position becomes the reference, so the first motion is 0 rather than a jump from
    // the origin.
    if (!s.referenceSet) {
        s.referenceSet = true;
        s.referenceX = x;
        s.referenceY = y;
    }
    if (mouseX == pointerParkPosition || mouseY == pointerParkPosition) {
        // The movement a warp caused: motion is measured from where the pointer was put back.
        s.referenceX = x;
        s.referenceY = y;
    } else {
        p.x[0] = x;
        p.y[0] = y;
        p.motionX[0] = x - s.referenceX;
        p.motionY[0] = y - s.referenceY;
        if (p.free) {
            s.referenceX = x;
            s.referenceY = y;
        } else {
            // The reference is not moved here; the message caused by the warp does that in the
            // branch above.
            warpPointer(pointerParkPosition, pointerParkPosition);
        }
    }
    controllerInUse = false;
}

void handleRawKey(CActivityPort& a, uint32_t code, EventLoopState& s)
{
    const bool up = (code & rawKeyUp) != 0;
    const uint32_t c = code & ~rawKeyUp & 0xFF;
    const float value = up ? 0.0f : 1.0f;
    if (c == pauseRawKey && up)
        s.paused = !s.paused;
    // The Alt state comes from earlier messages, so Alt must already be down. Ending the pause
    // lets this same turn reach a step.
    if (c == 0x53 && keyStates && keyStates[leftAltKeyCode] == 1.0f) {
        a.requestQuit();
        s.paused = false;
    }
    unsigned keyCode;
    if (c >= 0x40 && c <= 0x77) {
        // Raw codes 0x40 to 0x77 land in slots 191 to 246, away from the ASCII characters.
        keyCode = c + 127;
    } else {
        // Letters share one slot in upper case: 'q' (113) is stored at 81.
        keyCode = mapRawKey(c);
        if (keyCode >= 'a' && keyCode <= 'z')
            keyCode -= 'a' - 'A';
    }
    if (keyStates && keyCode < static_cast<unsigned>(keyStateCount))
        keyStates[keyCode] = value;
}

}  // namespace

unsigned mapRawKey(uint32_t rawCode)
{
    int c = hostWindow().keymapCharacter(rawCode);
    if (c < 0)
        return 0;
    if (c == 0)
        return 1;
    return static_cast<unsigned>(c) & 0xFF;
}

void warpPointer(int x, int y)
{
    if (pointerScreen)
        hostWindow().warpPointer(x, y);
}

bool handleWindowMessage(CActivityPort& a, const WindowMessage& m, EventLoopState& s)
{
    switch (m.kind) {
    case WindowMessageKind::NewSize: a.resize(m.width, m.height); return false;
    case WindowMessageKind::MouseButtons:
        if (m.code == selectDown)
            pointerInput.buttons[0] = 1;
        else if (m.code == selectUp)
            pointerInput.buttons[0] = 0;
        return false;
    case WindowMessageKind::MouseMove: handleMouseMove(m.x, m.y, s); return false;
    case WindowMessageKind::CloseWindow:
        a.requestQuit();
        a.step();  // does nothing: the quit flag is set
        s.paused = false;
        // The turn ends without another step; the next one sees the quit flag and stops the loop.
        return true;
    case WindowMessageKind::RawKey: handleRawKey(a, m.code, s); return false;
    case WindowMessageKind::ActiveWindow: return false;  // the window needs no attention of ours on activation here
    }
    return false;
}

bool runLoopTurn(CActivityPort& a, EventLoopState& s)
{
    if (a.quitRequested())
        return false;
    WindowMessage m;
    if (hostWindow().nextMessage(m) && handleWindowMessage(a, m, s))
        return true;
    if (s.paused)
        hostClock().delay(5);
    else
        a.step();
    return true;
}

bool quitRequested()
{
    const CActivityPort* running = CActivityPort::running();
    return (running && running->quitRequested()) || hostWindow().quitPending();
}

void runEventLoop(CActivityPort& a)
{
    EventLoopState state;
    while (runLoopTurn(a, state)) {}
}
