/*
 * Implements the out-of-line arithmetic of a three-float vector: length, cross product,
 * interpolation and rotation. The operations compute their results before storing them, so a
 * vector can be both input and output. xy and xz hand out one lazily created Vector2D that belongs
 * to the vector and is freed by its destructor.
 */
#include "Vector3D.h"

#include "MathH.h"

#include <cmath>

namespace {
// Constant-initialised, so readable from any start-up code, and never destroyed, so readable
// from any exit code too.
union SharedVector
{
    Vector3D value;
    constexpr SharedVector(float x, float y, float z) : value(x, y, z) {}
    ~SharedVector() {}
};
SharedVector zeroValue(0.0f, 0.0f, 0.0f);
SharedVector oneValue(1.0f, 1.0f, 1.0f);
}  // namespace

Vector3D* const Vector3D::zero = &zeroValue.value;
Vector3D* const Vector3D::one = &oneValue.value;

Vector3D::~Vector3D()
{
    delete view;
    view = nullptr;
}

float Vector3D::length() const
{
    return MathH::sqrt(x * x + y * y + z * z);
}

float Vector3D::distance(const Vector3D& o) const
{
    return MathH::sqrt(distanceSquared(o));
}

void Vector3D::cross(const Vector3D& o, Vector3D& out) const
{
    float cx = y * o.z - z * o.y;
    float cy = z * o.x - x * o.z;
    float cz = x * o.y - y * o.x;
    // Written only after all three are known, so out may be this or o.
    out.set(cx, cy, cz);
}

Vector3D* Vector3D::cross(const Vector3D& o) const
{
    // The caller owns the returned vector and must delete it.
    Vector3D* result = new Vector3D;
    cross(o, *result);
    return result;
}

Vector3D& Vector3D::normalize()
{
    float len = length();
    // Dividing by a zero length would give NaN.
    if (len == 0.0f) {
        setZero();
        return *this;
    }
    x /= len;
    y /= len;
    z /= len;
    return *this;
}

void Vector3D::lerp(const Vector3D& o, Vector3D& out, float t) const
{
    float u = 1.0f - t;
    out.set(x * u + o.x * t, y * u + o.y * t, z * u + o.z * t);
}

Vector3D& Vector3D::lerp(const Vector3D& o, float t)
{
    lerp(o, *this, t);
    return *this;
}

float Vector3D::angleXY(const Vector3D& o) const
{
    return Vector2D(x, y).angle(o);
}

Vector3D& Vector3D::rotateX(float angle)
{
    float s = MathH::sin(angle), c = MathH::cos(angle);
    // Both results need the old y and z. A quarter turn takes (0, 1, 0) to about (0, 0, 1).
    float ny = c * y - s * z;
    float nz = c * z + s * y;
    y = ny;
    z = nz;
    return *this;
}

Vector3D& Vector3D::rotateZ(float angle)
{
    float s = MathH::sin(angle), c = MathH::cos(angle);
    float nx = c * x - s * y;
    float ny = c * y + s * x;
    x = nx;
    y = ny;
    return *this;
}

Vector2D* Vector3D::xy()
{
    if (!view)
        view = new Vector2D;
    view->set(x, y);
    return view;
}

Vector2D* Vector3D::xz()
{
    // Shares its object with xy, so either call overwrites what the other returned.
    if (!view)
        view = new Vector2D;
    view->set(x, z);
    return view;
}
