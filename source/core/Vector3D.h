#pragma once

#include "Vector2D.h"

// Three floats and a 2D view of itself that is made on first use (xy, xz) and deleted with the
// vector. A copy never shares or copies the view; assignment keeps the target's own view.
class Vector3D
{
public:
    Vector2D* view;  // owned, created by xy or xz
    float x;
    float y;
    float z;

    constexpr Vector3D() : view(nullptr), x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3D(float x, float y, float z) : view(nullptr), x(x), y(y), z(z) {}
    constexpr explicit Vector3D(float v) : view(nullptr), x(v), y(v), z(v) {}
    constexpr explicit Vector3D(const Vector2D& v) : view(nullptr), x(v.x), y(v.y), z(0.0f) {}
    constexpr Vector3D(const Vector2D& v, float z) : view(nullptr), x(v.x), y(v.y), z(z) {}
    constexpr Vector3D(const Vector3D& o) : view(nullptr), x(o.x), y(o.y), z(o.z) {}
    ~Vector3D();

    Vector3D& operator=(const Vector3D& o)
    {
        if (this != &o) {
            x = o.x;
            y = o.y;
            z = o.z;
        }
        return *this;
    }
    Vector3D& assign(const Vector3D& o) { return *this = o; }

    void setZero() { x = y = z = 0.0f; }  // the view stays
    void set(float nx, float ny, float nz)
    {
        x = nx;
        y = ny;
        z = nz;
    }

    Vector3D& operator+=(const Vector3D& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3D& operator-=(const Vector3D& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3D& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3D& add(float ax, float ay, float az)
    {
        x += ax;
        y += ay;
        z += az;
        return *this;
    }

    void add(const Vector3D& o, Vector3D& out) const
    {
        out.x = x + o.x;
        out.y = y + o.y;
        out.z = z + o.z;
    }
    void subtract(const Vector3D& o, Vector3D& out) const
    {
        out.x = x - o.x;
        out.y = y - o.y;
        out.z = z - o.z;
    }
    void scale(float s, Vector3D& out) const
    {
        out.x = x * s;
        out.y = y * s;
        out.z = z * s;
    }

    Vector3D& addXY(const Vector2D& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector3D& scaleXY(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector3D& divideXY(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }  // s = 0 is the caller's fault
    void subtractXY(const Vector2D& v, Vector2D& out) const
    {
        out.x = x - v.x;
        out.y = y - v.y;
    }

    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vector3D& o) const;
    float distanceSquared(const Vector3D& o) const
    {
        float dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz;
    }
    float distanceSquaredXY(const Vector2D& v) const
    {
        float dx = x - v.x, dy = y - v.y;
        return dx * dx + dy * dy;
    }
    float dot(const Vector3D& o) const { return x * o.x + y * o.y + z * o.z; }
    void cross(const Vector3D& o, Vector3D& out) const;  // out may be this or o
    Vector3D* cross(const Vector3D& o) const;            // a new vector the caller deletes
    Vector3D& normalize();                               // a zero vector stays zero

    // this * (1 - t) + o * t, t not clamped
    void lerp(const Vector3D& o, Vector3D& out, float t) const;
    Vector3D& lerp(const Vector3D& o, float t);

    float angleXY(const Vector3D& o) const;  // angle of the x/y projections; 0 when one is zero

    Vector3D& rotateX(float angle);  // counter-clockwise seen from +x
    Vector3D& rotateZ(float angle);  // counter-clockwise seen from +z

    // The view refreshed to (x, y) or (x, z); both share one object that lives with the vector.
    Vector2D* xy();
    Vector2D* xz();

    bool operator==(const Vector3D& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3D& o) const { return !(*this == o); }

    static Vector3D* const zero;  // (0, 0, 0), shared
    static Vector3D* const one;   // (1, 1, 1), shared
};
