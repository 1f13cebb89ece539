#include "Vector2D.h"

#include "MathH.h"
#include "Vector3D.h"

#include <cmath>

namespace {
Vector2D zeroValue(0.0f, 0.0f);  // constant-initialised: safe to read from any start-up code

// acos of the cosine between two vectors, guarded: rounding can push the quotient past +-1,
// and a zero vector has no direction.
float angleBetween(float ax, float ay, float bx, float by)
{
    float la = MathH::sqrt(ax * ax + ay * ay);
    float lb = MathH::sqrt(bx * bx + by * by);
    float lengths = la * lb;
    if (lengths == 0.0f)
        return 0.0f;
    float c = (ax * bx + ay * by) / lengths;
    if (c > 1.0f)
        c = 1.0f;
    else if (c < -1.0f)
        c = -1.0f;
    return std::acos(c);
}
}  // namespace

Vector2D* const Vector2D::zero = &zeroValue;

Vector2D::Vector2D(const Vector3D& v) : x(v.x), y(v.y) {}

float Vector2D::length() const
{
    float sq = x * x + y * y;
    return sq == 0.0f ? 0.0f : MathH::sqrt(sq);
}

float Vector2D::distance(const Vector2D& o) const
{
    float sq = distanceSquared(o);
    return sq == 0.0f ? 0.0f : MathH::sqrt(sq);
}

Vector2D& Vector2D::normalize()
{
    float sq = x * x + y * y;
    if (sq == 0.0f) {
        x = y = 0.0f;
        return *this;
    }
    float len = MathH::sqrt(sq);
    if (len == 0.0f) {
        x = y = 0.0f;
        return *this;
    }
    x /= len;
    y /= len;
    return *this;
}

float Vector2D::angle(const Vector2D& o) const
{
    return angleBetween(x, y, o.x, o.y);
}

float Vector2D::angle(const Vector3D& o) const
{
    return angleBetween(x, y, o.x, o.y);
}

Vector3D* Vector2D::toVector3D() const
{
    static Vector3D shared;
    shared.set(x, y, 0.0f);
    return &shared;
}
