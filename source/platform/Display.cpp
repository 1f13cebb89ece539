/*
 * Opens and closes the program's single window and, for full screen, the screen under it. The
 * host's work goes through hostDisplay(), while this code settles the size, the position and the
 * screen mode. openDisplay starts from the desktop size, lets the tooltypes override it, decodes
 * the splash picture and records the result in displayWindow and pointerScreen. The picture waits
 * in pendingSplash until it is released after being shown, or until closeDisplay drops it.
 */
#include "Display.h"

#include "HostDisplay.h"
#include "HostWindow.h"
#include "Tooltypes.h"

DisplayWindow* displayWindow = nullptr;
DisplayScreen* pointerScreen = nullptr;
int16_t splashShownFlag = 0;
std::string windowTitle;
bool windowDepthBuffer = true;
// 1,000,000,000 ns / 60 = 16,666,666, rounded down.
int64_t referenceFramePeriod = 16666666;

void queryRefreshPeriod()
{
    int64_t period = hostWindow().framePeriod();
    if (period > 0)
        referenceFramePeriod = period;
}

namespace {

CHostDisplay* installedDisplay = nullptr;
SplashPicture* pendingSplash = nullptr;

constexpr uint32_t noDisplayMode = 0xFFFFFFFFu;

// Leaves pendingSplash null unless the decoded pixels match the size they claim. A 320 x 200
// picture must have exactly 320 * 200 * 4 = 256,000 bytes, because the GL upload later reads that
// many without asking the vector.
void prepareSplashPicture(CHostDisplay& host)
{
    releaseSplashPicture();
    if (splashPictureSize() <= 10)
        return;
    SplashPicture* picture = new SplashPicture;
    if (host.decodePicture(splashPictureData(), splashPictureSize(), picture->pixels, picture->width,
                           picture->height) &&
        picture->width > 0 && picture->height > 0 &&
        picture->pixels.size() == static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4)
        pendingSplash = picture;
    else
        delete picture;
}

// The screen for full-screen mode: like the desktop, or in a mode chosen by the tooltypes.
DisplayScreen* openOwnScreen(CHostDisplay& host, int desktopWidth, int desktopHeight, int desktopDepth, int& width,
                             int& height, int& depth)
{
    // An explicit mode id wins over any requested size or depth. With no id, no depth and an
    // incomplete size, the screen copies the desktop.
    bool likeDesktop = false;
    uint32_t mode = noDisplayMode;
    bool completeSize = requestedScreenWidth != 0 && requestedScreenHeight != 0;
    if (displayModeId != noDisplayMode) {
        mode = displayModeId;
    } else if (!completeSize && requestedScreenDepth == 0) {
        likeDesktop = true;
    } else if (completeSize && requestedScreenWidth == desktopWidth && requestedScreenHeight == desktopHeight &&
               desktopDepth > 8) {
        // A request for 1920 x 1080 on a 1920 x 1080 desktop of 24 bits needs no mode search; with
        // a desktop of 8 bits or less the search below is made.
        likeDesktop = true;
    } else {
        depth = requestedScreenDepth != 0 ? requestedScreenDepth : depth;
        mode = host.bestModeId(width, height, depth);
        // When the search finds nothing, the desktop's mode is the fallback.
        likeDesktop = mode == noDisplayMode;
    }

    // The host works on copies, so a failed opening leaves the caller's size and depth as they
    // were.
    int screenWidth = width, screenHeight = height, screenDepth = depth;
    DisplayScreen* screen = host.openScreen(likeDesktop, mode, screenWidth, screenHeight, screenDepth);
    if (screen) {
        width = screenWidth;
        height = screenHeight;
        depth = screenDepth;
    }
    return screen;
}

}  // namespace

CHostDisplay& hostDisplay()
{
    return installedDisplay ? *installedDisplay : defaultHostDisplay();
}

// Change the host only while nothing is open: closeDisplay hands the window and screen to
// whichever host is current then.
void setHostDisplay(CHostDisplay* display)
{
    installedDisplay = display;
}

DisplayWindow* openDisplay(bool fullscreen, const std::string& title, int x, int y, int& width, int& height, int& depth,
                           int monitor)
{
    (void)monitor;
    CHostDisplay& host = hostDisplay();

    int desktopWidth = 1280, desktopHeight = 720, desktopDepth = 24;
    if (!host.desktopSize(desktopWidth, desktopHeight, desktopDepth)) {
        // The defaults are set again so that nothing a failed query wrote is used.
        desktopWidth = 1280;
        desktopHeight = 720;
        desktopDepth = 24;
    }
    // One zero replaces both sides, so a half-given size is not mixed with the desktop's.
    if (width == 0 || height == 0) {
        width = desktopWidth;
        height = desktopHeight;
    }
    if (requestedScreenWidth != 0)
        width = requestedScreenWidth;
    if (requestedScreenHeight != 0)
        height = requestedScreenHeight;

    HostWindowRequest request;
    if (!fullscreen) {
        if (width > desktopWidth || height > desktopHeight) {
            // The tooltype size is limited here too: on a 1280 x 720 desktop, 1920 x 1080 becomes
            // 1024 x 576, centred at left 128, top 72.
            width = static_cast<int>(static_cast<float>(desktopWidth) * 0.8f);
            height = static_cast<int>(static_cast<float>(desktopHeight) * 0.8f);
        }
        prepareSplashPicture(host);
        request.title = title;
        request.left = (desktopWidth - width) / 2;
        request.top = (desktopHeight - height) / 2;
    } else {
        prepareSplashPicture(host);
        DisplayScreen* screen = openOwnScreen(host, desktopWidth, desktopHeight, desktopDepth, width, height, depth);
        pointerScreen = screen;
        request.screen = screen;
        request.left = x;
        request.top = y;
        request.fullScreenSettings = true;
    }
    request.innerWidth = width;
    request.innerHeight = height;
    request.depthBuffer = windowDepthBuffer;

    void* hostWindow = host.openWindow(request);
    if (!hostWindow) {
        // Nothing is left open for a caller that only closes what it got.
        if (pointerScreen)
            host.closeScreen(pointerScreen);
        pointerScreen = nullptr;
        releaseSplashPicture();
        return nullptr;
    }
    // The size that really opened replaces the requested one, for the caller and for
    // displayWindow.
    host.windowInnerSize(hostWindow, width, height);

    displayWindow = new DisplayWindow;
    displayWindow->hostWindow = hostWindow;
    displayWindow->innerWidth = width;
    displayWindow->innerHeight = height;
    displayWindow->fullScreen = fullscreen;
    return displayWindow;
}

void closeDisplay()
{
    CHostDisplay& host = hostDisplay();
    if (displayWindow) {
        // The window goes before the screen it stands on.
        host.closeWindow(displayWindow->hostWindow);
        delete displayWindow;
        displayWindow = nullptr;
    }
    if (pointerScreen) {
        host.closeScreen(pointerScreen);
        pointerScreen = nullptr;
    }
    releaseSplashPicture();
}

const SplashPicture* pendingSplashPicture()
{
    return pendingSplash;
}

void releaseSplashPicture()
{
    // Pointers handed out by pendingSplashPicture are invalid from here on.
    delete pendingSplash;
    pendingSplash = nullptr;
}
