// Compiled as part of the renderer: the framework's activity lies above it, so its header is not
// found; what the renderer needs of the framework is CSurfaceListener.h.
#include "GameActivity.h"
