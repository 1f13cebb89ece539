#pragma once

#include <cstdint>

// The six kinds of window message that the event loop handles.
enum class WindowMessageKind
{
    NewSize,       // width, height: the new inner (drawable) size
    MouseButtons,  // code: selectDown / selectUp and the other buttons' codes
    MouseMove,     // x, y: the pointer in the window's inner coordinates
    RawKey,        // code: raw key code, with rawKeyUp for a release
    CloseWindow,
    ActiveWindow,
};

struct WindowMessage
{
    WindowMessageKind kind = WindowMessageKind::ActiveWindow;
    uint32_t code = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

constexpr uint32_t selectDown = 0x68;  // left button; 0x69 right, 0x6A middle
constexpr uint32_t selectUp = 0xE8;
constexpr uint32_t rawKeyUp = 0x80;

// The window's message source and the services that belong with it.
class CHostWindow
{
public:
    virtual ~CHostWindow() = default;
    // At most one message; false when none. A run of pointer movements comes as one message
    // with the latest position.
    virtual bool nextMessage(WindowMessage& message) = 0;
    virtual void warpPointer(int x, int y) = 0;  // inner coordinates of the window
    virtual void showPointer(bool show) = 0;     // the pointer over the window: normal or invisible
    // The character the keyboard layout gives a raw key without qualifiers: -1 when there is
    // no layout, 0 when the key gives no character.
    virtual int keymapCharacter(uint32_t rawCode) = 0;
    virtual int64_t framePeriod() = 0;  // the display's frame period in nanoseconds; 0 unknown
    // True while a request to end the program (the window closed, SIGTERM) waits among the
    // messages; it stays there for nextMessage.
    virtual bool quitPending() = 0;
};

CHostWindow& hostWindow();
void setHostWindow(CHostWindow* window);  // null restores the host's
CHostWindow& defaultHostWindow();
