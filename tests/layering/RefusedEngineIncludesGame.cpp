// Compiled as part of the port: the game lies above every layer of the engine.
#include "MainActivity.h"
