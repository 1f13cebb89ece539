/*
 * Creates OpenGL ES contexts on SDL windows and passes GL calls on to SDL. A drawable is the
 * window pointer itself, so the two are interchangeable in these methods. A context has to be
 * current before the version, the extensions or the swap interval are asked for or set; creating
 * one through SDL makes it current. The int results are 0 for success and 1 for failure.
 */
#include "HostGL.h"

#include "Log.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr unsigned int versionName = 0x1F02;  // GL_VERSION

void requestGLES30()
{
    // SDL's attributes are global and are read at context creation, so they are set again right
    // before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

// Both back ends are an SDL OpenGL ES 3.0 context on the window; the drawable is the window.
class CSdlGL : public CHostGL
{
public:
    int createDrawable(void* hostWindow, void** drawable) override
    {
        *drawable = hostWindow;
        return hostWindow ? 0 : 1;
    }

    int createContext(void* drawable, void** context) override
    {
        requestGLES30();
        *context = SDL_GL_CreateContext(static_cast<SDL_Window*>(drawable));
        if (*context)
            return 0;
        log(engineTag, std::string("GL context: ") + SDL_GetError());
        return 1;
    }

    int makeCurrent(void* context, void* drawable) override
    {
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(drawable), static_cast<SDL_GLContext>(context)) == 0 ? 0 : 1;
    }

    void* createLibraryContext(void* hostWindow, int swapInterval, int& version, int& revision) override
    {
        void* context = nullptr;
        if (createContext(hostWindow, &context) != 0)
            return nullptr;
        // This acts on the current context, which is the one just created.
        SDL_GL_SetSwapInterval(swapInterval);
        // The library's version: the context's OpenGL ES version (3.0 and later pass its check).
        int es = esVersion();
        version = es / 10;
        // ES 3.0 gives version 3, revision 19; ES 3.2 gives es = 32, so version 3, revision 21. An
        // unreadable version gives 0 and 19.
        revision = 19 + es % 10;
        return context;
    }

    int makeLibraryContextCurrent(void* context, void* hostWindow) override { return makeCurrent(context, hostWindow); }

    void releaseCurrent() override
    {
        // SDL wants a window even for releasing, so the current one is looked up; with none
        // current there is nothing to release.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window)
            SDL_GL_MakeCurrent(window, nullptr);
    }

    void deleteContext(void* context) override
    {
        if (context)
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }

    // The drawable is the window, which is closed through the display and must survive this call.
    void deleteDrawable(void*) override {}

    void* procAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    int esVersion() override
    {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time through SDL, so this code needs no GL library at link time.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const char* text = getString ? reinterpret_cast<const char*>(getString(versionName)) : nullptr;
        int major = 0, minor = 0;
        // Only text that begins with "OpenGL ES" and two numbers counts: "OpenGL ES 3.2" gives 32,
        // while a desktop GL string or no text at all gives 0.
        if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2)
            return 0;
        return major * 10 + minor;
    }

    bool hasExtension(const char* name) override { return SDL_GL_ExtensionSupported(name) == SDL_TRUE; }

    void swap(void* hostWindow) override { SDL_GL_SwapWindow(static_cast<SDL_Window*>(hostWindow)); }

    void setSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
};

}  // namespace

CHostGL& defaultHostGL()
{
    static CSdlGL gl;
    return gl;
}
