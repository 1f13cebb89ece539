// Compiled as part of the renderer: the GUI lies above it, so its headers are not found.
#include "CGameScreen.h"
