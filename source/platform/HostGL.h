#pragma once

// The host's GL context provider: an OpenGL ES 3.0 context on the program's window.
// The port (GLContext.cpp) decides the order of the back ends, logs their messages and fills the
// function table; the host only makes, finds and presents. Result codes are 0 for success.
class CHostGL
{
public:
    virtual ~CHostGL() = default;

    // The Mesa back end: a drawable for the window, a context on it, then made current.
    virtual int createDrawable(void* hostWindow, void** drawable) = 0;
    virtual int createContext(void* drawable, void** context) = 0;
    virtual int makeCurrent(void* context, void* drawable) = 0;

    // The OpenGL ES library back end: one call makes the context on the window; the library's
    // version and revision numbers are reported through the out parameters.
    virtual void* createLibraryContext(void* hostWindow, int swapInterval, int& version, int& revision) = 0;
    virtual int makeLibraryContextCurrent(void* context, void* hostWindow) = 0;

    virtual void releaseCurrent() = 0;
    virtual void deleteContext(void* context) = 0;
    virtual void deleteDrawable(void* drawable) = 0;

    // Looks a GL function up in the current context (an address, or null). Mesa hands out
    // addresses for names it does not implement: presence is judged with the two calls below.
    virtual void* procAddress(const char* name) = 0;
    virtual int esVersion() = 0;  // OpenGL ES version of the current context: 30 for 3.0, 32 for 3.2
    virtual bool hasExtension(const char* name) = 0;

    virtual void swap(void* hostWindow) = 0;
    virtual void setSwapInterval(int interval) = 0;  // 0 off, 1 wait for the vertical blank
};

// The provider in use: the host's own unless a test installed another (null restores the host's).
CHostGL& hostGL();
void setHostGL(CHostGL* gl);
CHostGL& defaultHostGL();
