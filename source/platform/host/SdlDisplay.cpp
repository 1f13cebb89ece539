/*
 * Finds display modes and opens the game's window through SDL. Calls that need video first go
 * through videoUp, which starts it on demand. A screen here is only a chosen mode: openScreen
 * records it, and openWindow turns it into full-screen flags, so the screen has to exist before
 * the window and still be alive while the window is opened. The latest window is remembered for
 * the SDL code outside this class.
 */
#include "HostDisplay.h"

#include "Log.h"
#include "SdlDisplay.h"
#include "SplashPictureDecoder.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

// A full-screen choice, with no SDL resource behind it. likeDesktop keeps the desktop's
// resolution; otherwise mode is the one to switch to.
struct DisplayScreen
{
    bool likeDesktop = true;
    SDL_DisplayMode mode{};
};

namespace {

SDL_Window* openedWindow = nullptr;

// The window is made for an OpenGL ES 3.0 context: the attributes must be set before it exists.
void requestGLES30(bool depthBuffer = true)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The one attribute that varies between calls. SDL keeps attributes globally, so a later call
    // replaces the value set by an earlier one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
}

class CSdlDisplay : public CHostDisplay
{
public:
    bool displayFound() override
    {
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        if (chosen && *chosen)
            return true;  // the user's choice; a driver that fails reports it when the window opens
        if (!videoUp())
            return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        // These two drivers start without any visible display, so finding them means that there is
        // none.
        return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    }

    bool desktopSize(int& width, int& height, int& depth) override
    {
        if (!videoUp())
            return false;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return false;
        width = mode.w;
        height = mode.h;
        depth = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        return true;
    }

    uint32_t bestModeId(int width, int height, int depth) override
    {
        // All ones means that no mode fits. Passed on to openScreen it becomes index -1, which SDL
        // refuses, so no screen is opened.
        uint32_t best = 0xFFFFFFFFu;
        if (!videoUp())
            return best;
        // Negative on an error, in which case the loop does not run.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            // The size must match exactly, while the depth is a minimum. The depth counts used
            // colour bits: a 32-bit pixel with 8 unused bits reports 24 and fails a request for
            // 32. The first match in SDL's order wins.
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height &&
                static_cast<int>(SDL_BITSPERPIXEL(mode.format)) >= depth) {
                best = static_cast<uint32_t>(i);
                break;
            }
        }
        return best;
    }

    DisplayScreen* openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth) override
    {
        if (!videoUp())
            return nullptr;
        // Owned by the caller until closeScreen deletes it. The output sizes are written only on
        // success.
        DisplayScreen* screen = new DisplayScreen;
        screen->likeDesktop = likeDesktop;
        int found = likeDesktop ? SDL_GetDesktopDisplayMode(0, &screen->mode)
                                : SDL_GetDisplayMode(0, static_cast<int>(modeId), &screen->mode);
        if (found != 0) {
            delete screen;
            return nullptr;
        }
        width = screen->mode.w;
        height = screen->mode.h;
        depth = static_cast<int>(SDL_BITSPERPIXEL(screen->mode.format));
        return screen;
    }

    void closeScreen(DisplayScreen* screen) override { delete screen; }

    void* openWindow(const HostWindowRequest& request) override
    {
        if (!videoUp())
            return nullptr;
        // Set again for each window, because videoUp left a 24-bit depth buffer requested and this
        // window may want none.
        requestGLES30(request.depthBuffer);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        if (request.fullScreenSettings)
            flags |= SDL_WINDOW_BORDERLESS;
        // The desktop variant covers the screen at its current resolution; the other one switches
        // the display mode.
        if (request.screen)
            flags |= request.screen->likeDesktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        SDL_Window* window = SDL_CreateWindow(request.title.c_str(), request.left, request.top, request.innerWidth,
                                              request.innerHeight, flags);
        if (!window) {
            log(engineTag, std::string("window could not be opened: ") + SDL_GetError());
            return nullptr;
        }
        // A real full-screen window needs to be told its mode, since creation takes only a size
        // and flags. This includes the colour format and refresh rate of the chosen mode.
        if (request.screen && !request.screen->likeDesktop)
            SDL_SetWindowDisplayMode(window, &request.screen->mode);
        SDL_SetWindowMinimumSize(window, 100, 100);
        openedWindow = window;
        return window;
    }

    void windowInnerSize(void* window, int& width, int& height) override
    {
        // Measured in pixels of the GL drawable, which is what rendering needs; window coordinates
        // can differ from them on scaled displays.
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &width, &height);
    }

    void closeWindow(void* window) override
    {
        if (!window)
            return;
        // Cleared before the window is destroyed, so sdlDisplayWindow does not hand out a dead
        // pointer. Closing some other window leaves the record alone.
        if (window == openedWindow)
            openedWindow = nullptr;
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    }

    bool decodePicture(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width,
                       int& height) override
    {
        return decodePngToRgba(bytes, size, rgba, width, height);
    }

private:
    // The video subsystem and the GL driver are started once and stay for the whole run: SDL
    // would otherwise unload the driver with the last GL window, and a driver loaded again for
    // the next window costs time and leaves the driver's own allocations unaccounted.
    static bool videoUp()
    {
        static bool started = false;
        if (started)
            return true;
        // A failure leaves started false, so the next call tries again.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log(engineTag, std::string("video could not be started: ") + SDL_GetError());
            return false;
        }
        // Requested before the library is loaded, because the profile can decide which driver SDL
        // loads.
        requestGLES30();
        // A failure here is only logged and video still counts as started: the mode queries work
        // without GL.
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            log(engineTag, std::string("GL library could not be loaded: ") + SDL_GetError());
        started = true;
        return true;
    }
};

}  // namespace

SDL_Window* sdlDisplayWindow()
{
    return openedWindow;
}

CHostDisplay& defaultHostDisplay()
{
    static CSdlDisplay display;
    return display;
}
