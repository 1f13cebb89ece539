#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayScreen;

// What the host opens a window with. The window is made for an OpenGL ES 3.0 context.
struct HostWindowRequest
{
    std::string title;  // empty: no title
    int left = 0;
    int top = 0;
    int innerWidth = 0;
    int innerHeight = 0;
    DisplayScreen* screen = nullptr;  // the own screen (full screen), null for the desktop
    bool fullScreenSettings = false;  // borderless, no title bar (also when no own screen opened)
    bool depthBuffer = true;          // the window's GL surface has a depth buffer
};

// The host's display services. The port (Display.cpp) decides sizes, modes and placement.
class CHostDisplay
{
public:
    virtual ~CHostDisplay() = default;

    // Whether the windows opened here can reach a person. False when no video driver starts, or
    // when the one that starts draws nowhere (offscreen, dummy) although nobody chose it through
    // SDL_VIDEODRIVER: the program was started without a display. A chosen driver always counts.
    virtual bool displayFound() { return true; }
    // The desktop's size and depth; false when there is no desktop to ask.
    virtual bool desktopSize(int& width, int& height, int& depth) = 0;
    // A display mode of exactly that size, at least that depth; 0xFFFFFFFF when none fits.
    virtual uint32_t bestModeId(int width, int height, int depth) = 0;
    // A screen of the program's own: like the desktop, or in the given mode. Writes back its
    // size and depth; null when it cannot be opened.
    virtual DisplayScreen* openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth) = 0;
    virtual void closeScreen(DisplayScreen* screen) = 0;

    virtual void* openWindow(const HostWindowRequest& request) = 0;           // null on failure
    virtual void windowInnerSize(void* window, int& width, int& height) = 0;  // drawable pixels
    virtual void closeWindow(void* window) = 0;

    // Decodes a PNG held in memory to RGBA rows, top row first; false when it cannot.
    virtual bool decodePicture(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width,
                               int& height) = 0;
};

// The display host in use: the host's own unless a test installed another (null restores it).
CHostDisplay& hostDisplay();
void setHostDisplay(CHostDisplay* display);
CHostDisplay& defaultHostDisplay();
