/*
 * Provides quaternion length, blending and conversion from axis and angle or to and from a matrix.
 * The conversions assume unit length but do not enforce it; nlerp and setNormalized end in
 * normalize, while plain lerp leaves the length as it falls.
 */
#include "Quaternion.h"

#include "MathH.h"
#include "Matrix4.h"
#include "Vector3D.h"

#include <cmath>

namespace {
// Constant-initialised, so readable from any start-up code.
Quaternion zeroValue(0.0f, 0.0f, 0.0f, 0.0f);
Quaternion oneValue(1.0f, 1.0f, 1.0f, 1.0f);
Quaternion unitXValue(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

// The pointers are const but their targets are not: a write through one changes the shared value.
Quaternion* const Quaternion::zero = &zeroValue;
Quaternion* const Quaternion::one = &oneValue;
Quaternion* const Quaternion::unitX = &unitXValue;

Quaternion::Quaternion(const Vector2D& v, float z, float w) : x(v.x), y(v.y), z(z), w(w) {}

Quaternion::Quaternion(const Vector3D& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

Quaternion& Quaternion::setNormalized(float nx, float ny, float nz, float nw)
{
    set(nx, ny, nz, nw);
    return normalize();
}

float Quaternion::length() const
{
    return MathH::sqrt(x * x + y * y + z * z + w * w);
}

Quaternion& Quaternion::normalize()
{
    float len = length();
    // A zero quaternion has no direction, so it stays zero instead of being divided by zero.
    if (len == 0.0f) {
        setZero();
        return *this;
    }
    x /= len;
    y /= len;
    z /= len;
    w /= len;
    return *this;
}

void Quaternion::lerp(const Quaternion& o, Quaternion& out, float t) const
{
    float u = 1.0f - t;
    out.set(x * u + o.x * t, y * u + o.y * t, z * u + o.z * t, w * u + o.w * t);
}

Quaternion& Quaternion::lerp(const Quaternion& o, float t)
{
    lerp(o, *this, t);
    return *this;
}

void Quaternion::nlerp(const Quaternion& o, Quaternion& out, float t) const
{
    // q and -q are the same rotation, so a negative dot product flips o to take the shorter way.
    // With o = -q and t = 0.5, the blend is 0.5q + 0.5q = q; unflipped it would be zero.
    float d = x * o.x + w * o.w + y * o.y + z * o.z;
    float u = 1.0f - t;
    float v = d < 0.0f ? -t : t;
    out.set(x * u + o.x * v, y * u + o.y * v, z * u + o.z * v, w * u + o.w * v);
    out.normalize();
}

Quaternion& Quaternion::fromAxisAngle(float ax, float ay, float az, float angle)
{
    // The angle is in radians and the axis must be a unit vector for a unit result.
    double h = double(angle) * 0.5;
    float s = float(std::sin(h));
    float c = float(std::cos(h));
    set(s * ax, s * ay, s * az, c);
    return *this;
}

void Quaternion::toMatrix(Matrix4& out) const
{
    float* m = out.m;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y - z * w);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + x * w);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z + y * w);
    m[9] = 2.0f * (y * z - x * w);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

Quaternion& Quaternion::fromMatrix(const Matrix4& matrix)
{
    const float* m = matrix.m;
    // For a pure rotation the trace is 4w^2 - 1, so a positive one means w is large enough to
    // divide by.
    float t = m[0] + m[5] + m[10];
    if (t > 0.0f) {
        float s = 2.0f * MathH::sqrt(t + 1.0f);
        w = s / 4.0f;
        x = (m[6] - m[9]) / s;
        y = (m[8] - m[2]) / s;
        z = (m[1] - m[4]) / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // Otherwise the largest diagonal element picks the component to solve first, keeping s
        // well away from zero. A half turn about x has diagonal 1, -1, -1: s = 2 * sqrt(4) = 4, x
        // = 1 and w = 0.
        float s = 2.0f * MathH::sqrt(1.0f + m[0] - m[5] - m[10]);
        x = s / 4.0f;
        w = (m[6] - m[9]) / s;
        y = (m[4] + m[1]) / s;
        z = (m[8] + m[2]) / s;
    } else if (m[5] > m[10]) {
        float s = 2.0f * MathH::sqrt(1.0f + m[5] - m[0] - m[10]);
        y = s / 4.0f;
        w = (m[8] - m[2]) / s;
        x = (m[4] + m[1]) / s;
        z = (m[9] + m[6]) / s;
    } else {
        float s = 2.0f * MathH::sqrt(1.0f + m[10] - m[0] - m[5]);
        z = s / 4.0f;
        w = (m[1] - m[4]) / s;
        x = (m[8] + m[2]) / s;
        y = (m[9] + m[6]) / s;
    }
    return *this;
}
