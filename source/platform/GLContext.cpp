/*
 * Creates the GL context for the window, fills the function pointers from it and presents frames.
 * createGLContext tries Mesa first unless skipMesaFlag is set, then the OpenGL ES library; the
 * branch that succeeds decides how addresses are looked up and how the swap interval is applied.
 * The pointers must be filled before the splash picture is drawn, since that drawing already calls
 * through them. All functions share the one state record, which destroyGLContext clears for the
 * next creation.
 */
#include "GLContext.h"

#include "Display.h"
#include "GLFunctionTable.h"
#include "HostGL.h"
#include "Log.h"
#include "Tooltypes.h"

#include <cstring>
#include <string>

using namespace GLFunctionTable;

namespace {

CHostGL* installedGL = nullptr;

struct ContextState
{
    bool mesaOpen = false;  // the Mesa back end's library and interface
    void* mesaDrawable = nullptr;
    void* mesaContext = nullptr;
    bool oglesOpen = false;  // the OpenGL ES library's library and interface
    void* oglesContext = nullptr;
    void* sharedOglesContext = nullptr;  // nothing sets it
    void* hostWindow = nullptr;
    int vsyncMode = 1;         // Mesa applies it at the swap
    // The start value -1 equals neither 0 nor 1, so the first Mesa swap hands the interval to the
    // host.
    int appliedInterval = -1;  // the interval the host was last given on Mesa
};
ContextState state;

// The OpenGL ES version (or extension) from which an optional entry exists; entries that only
// desktop GL has are never present. Mesa hands out an address for any name, so the address alone
// says nothing.
struct Availability
{
    const char* name;
    int esVersion;          // 0: only through the extension
    const char* extension;  // null: none
};
// A name without a row here counts as present. An optional entry added to QV_GL_FUNCTIONS
// therefore needs a row too, or Mesa's address for it would be taken at face value.
const Availability optionalAvailability[] = {
    {"glShaderBinary", 20, nullptr},
    {"glSpecializeShaderARB", 0, "GL_ARB_gl_spirv"},
    {"glDrawBuffer", 0, nullptr},
    {"glReadBuffer", 30, nullptr},
    {"glGetError", 20, nullptr},
    {"glVertexAttribIPointer", 30, nullptr},
    {"glClientActiveTexture", 0, nullptr},
    {"glRenderbufferStorageMultisample", 30, nullptr},
    {"glFramebufferTexture1D", 0, nullptr},
    {"glFramebufferTexture3D", 0, nullptr},
    {"glTexImage2DMultisample", 0, nullptr},
    {"glTexStorage2D", 30, nullptr},
    {"glTexSubImage2D", 20, nullptr},
    {"glTexStorage2DMultisample", 31, nullptr},
    {"glBlitFramebuffer", 30, nullptr},
    {"glGenQueries", 30, nullptr},
    {"glBeginQuery", 30, nullptr},
    {"glEndQuery", 30, nullptr},
    {"glDeleteQueries", 30, nullptr},
    {"glGetQueryObjectuiv", 30, nullptr},
    {"glGetQueryObjectiv", 0, nullptr},
    {"glGetQueryObjectui64vEXT", 0, "GL_EXT_disjoint_timer_query"},
    {"glFinish", 20, nullptr},
    {"glFlush", 20, nullptr},
    {"glFenceSync", 30, nullptr},
    {"glClientWaitSync", 30, nullptr},
    {"glDeleteSync", 30, nullptr},
    {"glGetStringi", 30, nullptr},
    {"glGetInternalformativ", 30, nullptr},
    {"glBindVertexArray", 30, nullptr},
    {"glDeleteVertexArrays", 30, nullptr},
    {"glGenVertexArrays", 30, nullptr},
    {"glIsVertexArray", 30, nullptr},
    {"glDrawBuffers", 30, nullptr},
    {"glGetProgramiv", 20, nullptr},
    {"glPointSize", 0, nullptr},
    {"glReadPixels", 20, nullptr},
    {"glGetTexImage", 0, nullptr},
    {"glGetUniformBlockIndex", 30, nullptr},
    {"glUniformBlockBinding", 30, nullptr},
    {"glBindBufferBase", 30, nullptr},
    {"glGetProgramInfoLog", 20, nullptr},
};

bool presentInContext(CHostGL& host, const char* name)
{
    for (const Availability& entry : optionalAvailability) {
        if (std::strcmp(entry.name, name) != 0)
            continue;
        // On an ES 3.0 context glTexStorage2DMultisample (31) fails this test and, having no
        // extension, is absent. A version of 0 skips the test, so glGetQueryObjectui64vEXT depends
        // on its extension alone.
        if (entry.esVersion != 0 && host.esVersion() >= entry.esVersion)
            return true;
        return entry.extension && host.hasExtension(entry.extension);
    }
    return true;  // the required entries are all core OpenGL ES 2.0 and 3.0
}

// Also cleans up a half-made context, so each handle is tested. The context is made non-current
// before it is deleted, and the drawable it draws to goes last.
void releaseMesa(CHostGL& host)
{
    if (state.mesaContext) {
        host.releaseCurrent();
        host.deleteContext(state.mesaContext);
    }
    if (state.mesaDrawable)
        host.deleteDrawable(state.mesaDrawable);
    state.mesaContext = nullptr;
    state.mesaDrawable = nullptr;
    state.mesaOpen = false;
}

bool createMesaContext(CHostGL& host)
{
    // Set before the first call; each failure path clears it again through releaseMesa. That
    // matters because getGLProcAddress and swapGLBuffers test Mesa first and would otherwise
    // ignore the OpenGL ES branch.
    state.mesaOpen = true;
    int result = host.createDrawable(state.hostWindow, &state.mesaDrawable);
    log(engineTag, "MesaCreateWindowDrawable res: " + std::to_string(static_cast<unsigned int>(result)));
    // The handle decides here, not the result code, which is only logged; for making the context
    // current there is no handle, so the code itself must be 0.
    if (!state.mesaDrawable) {
        releaseMesa(host);
        return false;
    }
    result = host.createContext(state.mesaDrawable, &state.mesaContext);
    log(engineTag, "MesaCreateContext res: " + std::to_string(static_cast<unsigned int>(result)));
    if (!state.mesaContext) {
        releaseMesa(host);
        return false;
    }
    result = host.makeCurrent(state.mesaContext, state.mesaDrawable);
    log(engineTag, "MesaMakeCurrent res: " + std::to_string(static_cast<unsigned int>(result)));
    if (result != 0) {
        releaseMesa(host);
        return false;
    }
    log(engineTag, "Mesa GL Renderer");
    return true;
}

bool createOglesContext(CHostGL& host)
{
    state.oglesOpen = true;
    int version = 0, revision = 0;
    state.oglesContext = host.createLibraryContext(state.hostWindow, 0, version, revision);
    if (!state.oglesContext)
        return false;
    // 1.18 is refused, 1.19 and 2.0 pass, and major version 0 is refused whatever its revision.
    if (version == 0 || (version == 1 && revision <= 18)) {
        log(engineTag, "ogles2.library 1.19 or newer required for Warp3DNova renderer");
        return false;
    }
    host.makeLibraryContextCurrent(state.oglesContext, state.hostWindow);
    log(engineTag, "OGLES 2 Renderer");
    return true;
}

bool fillFunctionTable()
{
// Expands to one lookup per list entry, in list order. A missing optional entry is stored as null
// and the walk goes on; a missing required entry ends it at once, leaving the later pointers as
// they were.
#define QV_GL_LOOKUP(required, name, result, parameters)                                                               \
    name = reinterpret_cast<name##Function>(getGLProcAddress(#name));                                                  \
    if ((required) && !name)                                                                                           \
        return false;
    QV_GL_FUNCTIONS(QV_GL_LOOKUP)
#undef QV_GL_LOOKUP
    return true;
}

// The splash picture fills the window's inner area, stretched, as soon as GL can draw it; it is
// presented once and stays until the game ends the splash.
void showSplashPicture(DisplayWindow* window)
{
    const SplashPicture* picture = pendingSplashPicture();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Without the blit function the window is only cleared to black and splashShownFlag keeps its
    // value, so it does not hold back later swaps.
    if (picture && glBlitFramebuffer) {
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture->pixels.data());
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // Only the draw side is bound to the window; the read side stays on the picture's
        // framebuffer, which makes the blit go from texture to window.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The picture's top row comes first; GL's first row is the bottom one.
        glBlitFramebuffer(0, 0, picture->width, picture->height, 0, window->innerHeight, window->innerWidth, 0,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // GL_FRAMEBUFFER resets the read and draw bindings together, before the objects are
        // deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        splashShownFlag = 1;
    }
    // The host is called directly because swapGLBuffers returns early once splashShownFlag is set.
    hostGL().swap(state.hostWindow);
    // The texture upload has copied the pixels and the blit is done, so the decoded picture can
    // go.
    releaseSplashPicture();
}

}  // namespace

CHostGL& hostGL()
{
    return installedGL ? *installedGL : defaultHostGL();
}

// The handles in state belong to the host that made them, so change it only while no context
// exists.
void setHostGL(CHostGL* gl)
{
    installedGL = gl;
}

bool initGLPlatform()
{
    return true;
}

// A false return can leave a context or an open flag in state, for instance when a required
// function is missing; destroyGLContext releases them.
bool createGLContext(DisplayWindow* window)
{
    CHostGL& host = hostGL();
    state.hostWindow = window ? window->hostWindow : nullptr;
    // A new context has not been given an interval yet, whatever the previous one had.
    state.appliedInterval = -1;
    // The short circuit keeps the two back ends apart: the second is tried only when Mesa is
    // skipped or has failed and cleaned up.
    bool live = (!skipMesaFlag && createMesaContext(host)) || createOglesContext(host);
    if (!live)
        return false;
    if (!fillFunctionTable())
        return false;
    if (window)
        showSplashPicture(window);
    return true;
}

void* getGLProcAddress(const char* name)
{
    CHostGL& host = hostGL();
    if (state.mesaOpen) {
        void* address = presentInContext(host, name) ? host.procAddress(name) : nullptr;
        if (!address)
            log(engineTag, std::string(name) + " not found (MESA)");
        return address;
    }
    if (state.oglesOpen) {
        void* address = presentInContext(host, name) ? host.procAddress(name) : nullptr;
        if (!address)
            log(engineTag, std::string(name) + " not found (OGLES2)");
        return address;
    }
    return nullptr;
}

void swapGLBuffers()
{
    if (splashShownFlag)
        return;
    CHostGL& host = hostGL();
    if (state.mesaOpen) {
        // Waiting for the vertical blank is the host's swap interval.
        int interval = state.vsyncMode != 0 ? 1 : 0;
        // The host is told only when the value changes, not at every frame.
        if (interval != state.appliedInterval) {
            host.setSwapInterval(interval);
            state.appliedInterval = interval;
        }
        host.swap(state.hostWindow);
    } else if (state.oglesOpen && state.oglesContext) {
        host.swap(state.hostWindow);
    }
}

void setGLSwapInterval(int mode)
{
    // On Mesa the mode is just stored, and any nonzero mode counts as interval 1 at the next swap.
    // The OpenGL ES branch passes it on at once and keeps no record of what was applied.
    state.vsyncMode = mode;
    if (state.oglesOpen && state.oglesContext)
        hostGL().setSwapInterval(mode != 0 ? 1 : 0);
}

// May be called after a failed creation or twice in a row, since each part is tested and then
// cleared. The function pointers keep their old addresses, so no GL call may follow until a
// context is created again.
void destroyGLContext()
{
    CHostGL& host = hostGL();
    if (state.mesaOpen)
        releaseMesa(host);
    if (state.sharedOglesContext) {
        host.deleteContext(state.sharedOglesContext);
        state.sharedOglesContext = nullptr;
    }
    if (state.oglesContext) {
        host.releaseCurrent();
        host.deleteContext(state.oglesContext);
        state.oglesContext = nullptr;
    }
    state.oglesOpen = false;
    state.hostWindow = nullptr;
}

bool mesaBackendLive()
{
    return state.mesaOpen;
}

bool oglesBackendLive()
{
    return state.oglesOpen;
}

bool glContextHasExtension(const char* name)
{
    // The flags are tested first, so the host is not asked before a back end has been opened.
    return (state.mesaOpen || state.oglesOpen) && name && hostGL().hasExtension(name);
}
