#pragma once

struct DisplayWindow;

// The GL context of the program's window and the filling of GLFunctionTable.
// Two back ends are tried in turn: "mesa" (the default) and the OpenGL ES library branch, which
// the tooltype renderer=ogles2 selects alone (skipMesaFlag, Tooltypes.h). Both give an OpenGL ES
// 3.0 context; messages go to the log under the engine tag.

bool initGLPlatform();                        // nothing to prepare here: true
bool createGLContext(DisplayWindow* window);  // false: no usable context (the caller gives up)
void* getGLProcAddress(const char* name);     // null, with a log line, when the back end lacks it
void swapGLBuffers();                         // presents nothing while the splash picture is shown
void setGLSwapInterval(int mode);             // OpenGL ES branch only; Mesa applies the mode at the swap
void destroyGLContext();

// Which back end is live: at most one of them after createGLContext.
bool mesaBackendLive();
bool oglesBackendLive();

// Whether the live context lists the extension (false without a context).
bool glContextHasExtension(const char* name);
