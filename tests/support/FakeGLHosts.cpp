/*
 * Lets GL start-up run without a screen: the display and context fakes record what is asked of
 * them and answer from settable fields. Their handles are mere addresses of the fake or its
 * members, and nothing here reads through them. HeadlessGL installs the fakes, HeadlessRenderer
 * builds a renderer on top, and the destructors undo this in reverse. Both fakes write to one
 * event list, so the order of window and context steps can be compared.
 */
#include "FakeGLHosts.h"

#include "Display.h"
#include "GLContext.h"

FakeHostDisplay::FakeHostDisplay() : screen(reinterpret_cast<DisplayScreen*>(&screenRecord)) {}

bool FakeHostDisplay::desktopSize(int& width, int& height, int& depth)
{
    width = desktopWidth;
    height = desktopHeight;
    depth = desktopDepth;
    return hasDesktop;
}

uint32_t FakeHostDisplay::bestModeId(int width, int height, int depth)
{
    bestModeAsked = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    return bestMode;
}

DisplayScreen* FakeHostDisplay::openScreen(bool likeDesktop, uint32_t modeId, int& width, int& height, int& depth)
{
    screenOpened = true;
    screenLikeDesktop = likeDesktop;
    screenMode = modeId;
    // The request is already recorded, so a refused screen can still be checked; the three sizes
    // keep the caller's values.
    if (!screenOpens)
        return nullptr;
    width = screenWidth;
    height = screenHeight;
    depth = screenDepth;
    return screen;
}

void FakeHostDisplay::closeScreen(DisplayScreen*)
{
    ++closedScreens;
}

void* FakeHostDisplay::openWindow(const HostWindowRequest& request)
{
    window = request;
    if (events)
        events->push_back("openWindow");
    return windowOpens ? this : nullptr;
}

void FakeHostDisplay::windowInnerSize(void*, int& width, int& height)
{
    width = window.innerWidth;
    height = window.innerHeight;
}

void FakeHostDisplay::closeWindow(void*)
{
    ++closedWindows;
    if (events)
        events->push_back("closeWindow");
}

bool FakeHostDisplay::decodePicture(const unsigned char*, uint32_t, std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (!pictureDecodes)
        return false;
    width = 2;
    height = 1;
    // Two pixels of four bytes each make 2 x 1 x 4 = 8 bytes, opaque white.
    rgba.assign(8, 255);
    return true;
}

int FakeHostGL::createDrawable(void* window, void** drawable)
{
    events.push_back("createDrawable");
    *drawable = window;
    // A null window gives the non-zero failure result; otherwise the window itself serves as the
    // drawable.
    return window ? 0 : 1;
}

int FakeHostGL::createContext(void*, void** context)
{
    events.push_back("createContext");
    *context = &contextRecord;
    return 0;
}

int FakeHostGL::makeCurrent(void*, void*)
{
    events.push_back("makeCurrent");
    return makeCurrentResult;
}

void* FakeHostGL::createLibraryContext(void*, int, int& version, int& revision)
{
    events.push_back("createLibraryContext");
    version = libraryVersion;
    revision = libraryRevision;
    return &contextRecord;
}

int FakeHostGL::makeLibraryContextCurrent(void*, void*)
{
    return 0;
}

void FakeHostGL::releaseCurrent()
{
    events.push_back("releaseCurrent");
}

void FakeHostGL::deleteContext(void*)
{
    events.push_back("deleteContext");
}

void FakeHostGL::deleteDrawable(void*)
{
    events.push_back("deleteDrawable");
}

void* FakeHostGL::procAddress(const char* name)
{
    // A name listed in missing looks like a function the context lacks, even if the recorder has
    // it.
    return missing.count(name) ? nullptr : gl.address(name);
}

HeadlessGL::HeadlessGL()
{
    gl.strings[GL_VENDOR] = "Mesa";
    gl.strings[GL_VERSION] = "OpenGL ES 3.0 Mesa";
    gl.integers[GL_MAX_TEXTURE_SIZE] = 4096;
    display.events = &context.events;
    setHostDisplay(&display);
    setHostGL(&context);
}

HeadlessGL::~HeadlessGL()
{
    // The context and window go while both hosts are still installed; removing the hosts first
    // would leave this teardown without the fakes.
    destroyGLContext();
    closeDisplay();
    splashShownFlag = 0;
    setHostGL(nullptr);
    setHostDisplay(nullptr);
}

#include "CEGL20Renderer.h"
#include "CStateRenderer.h"
#include "GameActivity.h"
#include "Tooltypes.h"

HeadlessRenderer::HeadlessRenderer(GameActivity* activity)
{
    windowedFlag = 1;
    renderer = new CEGL20Renderer(activity);
    ::renderer = renderer;
    gl.clear();
}

HeadlessRenderer::~HeadlessRenderer()
{
    ::renderer = nullptr;
    // The headless member outlives this body, so the renderer is deleted with the fake hosts still
    // in place.
    delete renderer;
}
