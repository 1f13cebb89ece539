// Compiled as part of the game: GL is the renderer's.
#include <GLES3/gl3.h>
