#include "CFog.h"

#include "Vector3D.h"

CFog::CFog(float red, float green, float blue, float start, float end)
    : color(new float[4]{red, green, blue, 1.0f}), start(start), end(end)
{}

CFog::CFog(const Vector3D& colour, float start, float end) : CFog(colour.x, colour.y, colour.z, start, end) {}

// The colour is black rather than unset: setFog uploads it whatever the mode.
CFog::CFog(float density, bool squared)
    : mode(squared ? exponentialSquaredMode : exponentialMode), color(new float[4]{0.0f, 0.0f, 0.0f, 1.0f}),
      density(density)
{}

CFog::~CFog()
{
    delete[] color;
}
