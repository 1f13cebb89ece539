/*
 * Sets up the ten shared named colours and does the in-place arithmetic on colours. The public
 * pointers are constant but the colours behind them can be written, so a change made through one
 * reaches every reader; whiteWithAlpha therefore works on a copy.
 */
#include "Color.h"

#include "MathH.h"

namespace {
// Constant-initialised, so readable from any start-up code.
Color whiteValue(1.0f, 1.0f, 1.0f, 1.0f);
Color blackValue(0.0f, 0.0f, 0.0f, 1.0f);
Color black25Value(0.0f, 0.0f, 0.0f, 0.25f);
Color black50Value(0.0f, 0.0f, 0.0f, 0.5f);
Color redValue(1.0f, 0.0f, 0.0f, 1.0f);
Color blueValue(0.0f, 0.0f, 1.0f, 1.0f);
Color greenValue(0.0f, 1.0f, 0.0f, 1.0f);
Color cyanValue(0.0f, 1.0f, 1.0f, 1.0f);
Color yellowValue(1.0f, 1.0f, 0.0f, 1.0f);
Color magentaValue(1.0f, 0.0f, 1.0f, 1.0f);
}  // namespace

Color* const Color::white = &whiteValue;
Color* const Color::black = &blackValue;
Color* const Color::black25 = &black25Value;
Color* const Color::black50 = &black50Value;
Color* const Color::red = &redValue;
Color* const Color::blue = &blueValue;
Color* const Color::green = &greenValue;
Color* const Color::cyan = &cyanValue;
Color* const Color::yellow = &yellowValue;
Color* const Color::magenta = &magentaValue;

// Alpha stays as it is, and a negative v darkens. Each channel saturates by itself, so the hue can
// shift: (0.9, 0.5, 0) plus 0.2 gives (1, 0.7, 0.2).
void Color::addBrightness(float v)
{
    r = MathH::clamp(r + v, 0.0f, 1.0f);
    g = MathH::clamp(g + v, 0.0f, 1.0f);
    b = MathH::clamp(b + v, 0.0f, 1.0f);
}

void Color::addAlpha(float v)
{
    a = MathH::clamp(a + v, 0.0f, 1.0f);
}

void Color::setAlpha(float v)
{
    a = MathH::clamp(v, 0.0f, 1.0f);
}

void Color::min(const Color& o)
{
    r = MathH::min(r, o.r);
    g = MathH::min(g, o.g);
    b = MathH::min(b, o.b);
    a = MathH::min(a, o.a);
}

void Color::max(const Color& o)
{
    r = MathH::max(r, o.r);
    g = MathH::max(g, o.g);
    b = MathH::max(b, o.b);
    a = MathH::max(a, o.a);
}

Color Color::whiteWithAlpha(const Color& colour, float alpha)
{
    Color result(*white);
    // With alpha 0.8 and colour.a 0.5 the result is (1, 1, 1, 0.5).
    result.setAlpha(MathH::min(alpha, colour.a));
    return result;
}
