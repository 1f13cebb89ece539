/*
 * Keeps the fog's values and owns its colour array.
 */
#include "CFog.h"

CFog::CFog(float red, float green, float blue, float start, float end)
    : color(new float[4]{red, green, blue, 1.0f}), start(start), end(end)
{
}

CFog::~CFog()
{
    delete[] color;
}
