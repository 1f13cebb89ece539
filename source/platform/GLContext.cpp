#include "GLContext.h"

bool initGLPlatform() { return true; }
bool createGLContext(DisplayWindow*) { return false; }
void* getGLProcAddress(const char*) { return nullptr; }
void swapGLBuffers() {}
void setGLSwapInterval(int) {}
void destroyGLContext() {}
bool mesaBackendLive() { return false; }
bool oglesBackendLive() { return false; }
