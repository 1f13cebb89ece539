// SDL events as window messages, the raw key table, the keymap, pointer moves and its look.
#include "HostWindow.h"
#include "SdlDisplay.h"
#include "SdlRawKeys.h"

#include <SDL.h>

namespace {

int rawCodeOf(SDL_Scancode scancode)
{
    for (const RawKeyEntry& e : rawKeyTable)
        if (e.scancode == scancode)
            return e.raw;
    return -1;
}

SDL_Scancode scancodeOf(uint32_t raw)
{
    for (const RawKeyEntry& e : rawKeyTable)
        if (e.raw == static_cast<int>(raw))
            return static_cast<SDL_Scancode>(e.scancode);
    return SDL_SCANCODE_UNKNOWN;
}

uint32_t buttonCode(uint8_t button, bool down)
{
    uint32_t code = button == SDL_BUTTON_LEFT ? 0x68 : button == SDL_BUTTON_RIGHT ? 0x69 : 0x6A;
    return down ? code : code | rawKeyUp;
}

// Translates one SDL event; false for events that are no window message.
bool translate(const SDL_Event& e, WindowMessage& m)
{
    switch (e.type) {
    case SDL_QUIT: m.kind = WindowMessageKind::CloseWindow; return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m.kind = WindowMessageKind::CloseWindow; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m.kind = WindowMessageKind::ActiveWindow; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            m.kind = WindowMessageKind::NewSize;
            m.width = e.window.data1;
            m.height = e.window.data2;
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID))
                SDL_GL_GetDrawableSize(w, &m.width, &m.height);  // what the surface has
            return true;
        }
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m.kind = WindowMessageKind::MouseButtons;
        m.code = buttonCode(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        m.x = e.button.x;
        m.y = e.button.y;
        return true;
    case SDL_MOUSEMOTION:
        m.kind = WindowMessageKind::MouseMove;
        m.x = e.motion.x;
        m.y = e.motion.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat)
            return false;  // a held key is one press, as on the original keyboard
        int raw = rawCodeOf(e.key.keysym.scancode);
        if (raw < 0)
            return false;
        m.kind = WindowMessageKind::RawKey;
        m.code = static_cast<uint32_t>(raw) | (e.type == SDL_KEYUP ? rawKeyUp : 0u);
        return true;
    }
    default: return false;
    }
}

// The loop takes one message per frame and SDL reports every pointer movement on its own: the
// movements queued behind `move` are folded into it (the latest position counts), so that a
// burst of them never delays the messages after it. Events that are no message are dropped on
// the way, as they would be anyway; the first other message stays queued.
void takeFurtherMoves(WindowMessage& move)
{
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        WindowMessage m;
        const bool isMessage = translate(e, m);
        if (isMessage && m.kind != WindowMessageKind::MouseMove)
            return;
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (isMessage) {
            move.x = m.x;
            move.y = m.y;
        }
    }
}

SDL_Window* displaySdlWindow()
{
    return SDL_WasInit(SDL_INIT_VIDEO) ? sdlDisplayWindow() : nullptr;
}

class CSdlWindow : public CHostWindow
{
public:
    bool nextMessage(WindowMessage& message) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        SDL_Event e;
        SDL_PumpEvents();
        // Taken straight from the queue: every event pushed so far is seen in this call.
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            WindowMessage m;
            if (translate(e, m)) {
                if (m.kind == WindowMessageKind::MouseMove)
                    takeFurtherMoves(m);
                message = m;
                return true;
            }
        }
        return false;
    }

    void warpPointer(int x, int y) override
    {
        if (SDL_Window* window = displaySdlWindow())
            SDL_WarpMouseInWindow(window, x, y);
    }

    void showPointer(bool show) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    int64_t framePeriod() override
    {
        SDL_Window* window = displaySdlWindow();
        if (!window)
            return 0;
        int index = SDL_GetWindowDisplayIndex(window);
        SDL_DisplayMode mode;
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
            return 0;
        return 1000000000LL / mode.refresh_rate;
    }

    bool quitPending() override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        SDL_PumpEvents();  // SDL turns SIGTERM into its quit event here
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    }

    int keymapCharacter(uint32_t rawCode) override
    {
        SDL_Scancode scancode = scancodeOf(rawCode);
        if (scancode == SDL_SCANCODE_UNKNOWN)
            return 0;
        SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
        // Characters from 191 up would alias the codes of the raw keys 0x40 to 0x77.
        if (key <= 0 || key >= 191)
            return 0;
        return static_cast<int>(key);
    }
};

}  // namespace

CHostWindow& defaultHostWindow()
{
    static CSdlWindow window;
    return window;
}

int rawKeyOfScancode(int scancode)
{
    return rawCodeOf(static_cast<SDL_Scancode>(scancode));
}
