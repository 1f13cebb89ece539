// Stands in front of the system's header for the libraries that must not use it.
#error "<SDL2/SDL.h>: SDL and EGL are for source/platform/host/ only (see the README's map of the tree)"
