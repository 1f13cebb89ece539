#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's window (on the desktop, or full screen on a screen of its own) and the splash
// picture shown in it while the renderer and the game load.

struct DisplayScreen;  // a screen of the program's own (full-screen mode); the host's record

struct DisplayWindow
{
    void* hostWindow = nullptr;  // the host's window (an SDL window made for OpenGL ES 3.0)
    int innerWidth = 0;          // drawable size in pixels
    int innerHeight = 0;
    bool fullScreen = false;
};

extern DisplayWindow* displayWindow;  // the opened window, null before and after
extern DisplayScreen* pointerScreen;  // the own screen in full-screen mode, null in window mode
extern int16_t splashShownFlag;       // 1 while the splash picture is shown; swaps present nothing
extern std::string windowTitle;       // the window's title; the game sets its own name
// Whether the window's GL surface gets a depth buffer (24 bits). A program that draws its 3D into
// render targets of its own turns it off: at 1920 x 1080 it is 8 MB that nothing reads.
extern bool windowDepthBuffer;
extern int64_t referenceFramePeriod;  // the display's frame period in nanoseconds (60 Hz until known)

// Reads the display's frame period into referenceFramePeriod; unchanged when the host knows none.
void queryRefreshPeriod();

// Opens the window. width, height and depth are in and out (the opened inner size, and the
// screen's depth in full screen); x and y place the window only in full-screen mode; a desktop
// window is centred. monitor is not used. Null when no window opens.
DisplayWindow* openDisplay(bool fullscreen, const std::string& title, int x, int y, int& width, int& height, int& depth,
                           int monitor);

// Closes the window and the own screen, when present, and drops a splash picture not yet shown.
void closeDisplay();

// The built-in splash picture: a PNG compiled into the program.
const unsigned char* splashPictureData();
uint32_t splashPictureSize();

// The splash picture decoded by openDisplay, waiting for the GL context to show it: RGBA rows,
// top row first. Null when there is none (not decodable, already shown, or the display closed).
struct SplashPicture
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};
const SplashPicture* pendingSplashPicture();
void releaseSplashPicture();
