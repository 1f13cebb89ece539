// Compiled as part of the game: SDL is the host's.
#include <SDL.h>
