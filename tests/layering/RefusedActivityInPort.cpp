// Compiled as part of the port: the port drives the activity through ActivityPort.h only.
#include "GameActivity.h"
