#pragma once

#include "HostDisplay.h"
#include "HostGL.h"
#include "RecordingGL.h"

#include <set>
#include <string>
#include <vector>

// A desktop without a screen: windows "open" at the asked size; records what the port asks.
class FakeHostDisplay : public CHostDisplay
{
public:
    bool hasDesktop = true;
    int desktopWidth = 1920, desktopHeight = 1080, desktopDepth = 32;
    uint32_t bestMode = 0xFFFFFFFFu;
    int screenWidth = 1600, screenHeight = 900, screenDepth = 16;
    bool screenOpens = true;
    bool windowOpens = true;
    bool pictureDecodes = false;  // the splash picture: a 2 x 1 white picture when set

    std::string bestModeAsked;
    bool screenOpened = false;
    bool screenLikeDesktop = false;
    uint32_t screenMode = 0;
    HostWindowRequest window;
    int closedWindows = 0, closedScreens = 0;
    std::vector<std::string>* events = nullptr;  // "openWindow", "closeWindow" when set
    DisplayScreen* const screen;

    FakeHostDisplay();
    bool desktopSize(int& width, int& height, int& depth) override;
    uint32_t bestModeId(int width, int height, int depth) override;
    DisplayScreen* openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth) override;
    void closeScreen(DisplayScreen* screen) override;
    void* openWindow(const HostWindowRequest& request) override;
    void windowInnerSize(void* window, int& width, int& height) override;
    void closeWindow(void* window) override;
    bool decodePicture(const unsigned char* bytes, uint32_t size, std::vector<uint8_t>& rgba, int& width,
                       int& height) override;

private:
    int screenRecord = 0;
};

// A context provider that succeeds unless told otherwise and hands out the recorder's functions.
class FakeHostGL : public CHostGL
{
public:
    explicit FakeHostGL(RecordingGL& gl) : gl(gl) {}

    int makeCurrentResult = 0;
    int libraryVersion = 3, libraryRevision = 19;
    int contextVersion = 30;
    std::set<std::string> missing;  // names the context does not give
    std::vector<std::string> events;
    int swaps = 0;
    std::vector<int> intervals;

    int createDrawable(void* window, void** drawable) override;
    int createContext(void* drawable, void** context) override;
    int makeCurrent(void* context, void* drawable) override;
    void* createLibraryContext(void* window, int swapInterval, int& version, int& revision) override;
    int makeLibraryContextCurrent(void* context, void* window) override;
    void releaseCurrent() override;
    void deleteContext(void* context) override;
    void deleteDrawable(void* drawable) override;
    void* procAddress(const char* name) override;
    int esVersion() override { return contextVersion; }
    bool hasExtension(const char*) override { return false; }
    void swap(void*) override { ++swaps; }
    void setSwapInterval(int interval) override { intervals.push_back(interval); }

private:
    RecordingGL& gl;
    int contextRecord = 0;
};

// Installs a recording GL table behind fake display and context hosts for its lifetime, so the
// renderer starts up completely without a display. The GL strings name a Mesa OpenGL ES 3.0.
class HeadlessGL
{
public:
    HeadlessGL();
    ~HeadlessGL();

    RecordingGL gl;
    FakeHostDisplay display;
    FakeHostGL context{gl};
};

class CEGL20Renderer;
class GameActivity;

// A GL renderer started on a HeadlessGL for the given activity and published as the renderer;
// the recorded calls of its start-up are cleared.
class HeadlessRenderer
{
public:
    explicit HeadlessRenderer(GameActivity* activity);
    ~HeadlessRenderer();

    HeadlessGL headless;
    RecordingGL& gl = headless.gl;
    CEGL20Renderer* renderer = nullptr;
};
