// Compiled as part of the game: SDL is the host's, under whatever folder name it is asked for.
#include <SDL2/SDL.h>
