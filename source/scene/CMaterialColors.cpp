/*
 * Copies four colours into separately allocated float arrays, so that they outlive the Color
 * objects passed in, and frees each with the delete[] that matches its new[].
 */
#include "CMaterialColors.h"

#include "Color.h"

namespace {

float* copyColour(const Color& c)
{
    return new float[4]{c.r, c.g, c.b, c.a};
}

}  // namespace

CMaterialColors::CMaterialColors(const Color& first, const Color& second, const Color& third, const Color& fourth,
                                 float shininess)
    : colour0(copyColour(first)), colour1(copyColour(second)), colour2(copyColour(third)), colour3(copyColour(fourth)),
      shininess(shininess)
{}

CMaterialColors::~CMaterialColors()
{
    delete[] colour0;
    delete[] colour1;
    delete[] colour2;
    delete[] colour3;
}
