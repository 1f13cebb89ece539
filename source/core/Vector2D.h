#pragma once

#include <utility>

class Vector3D;

// Two floats. In-place operations return the vector itself; the out forms write into a
// caller's vector. Angles are radians.
class Vector2D
{
public:
    float x;
    float y;

    constexpr Vector2D() : x(0.0f), y(0.0f) {}
    constexpr Vector2D(float x, float y) : x(x), y(y) {}
    constexpr Vector2D(const Vector2D& other) = default;
    explicit Vector2D(const Vector3D& v);  // x and y of v
    ~Vector2D() = default;

    Vector2D& operator=(const Vector2D& other)
    {
        if (this != &other) {
            x = other.x;
            y = other.y;
        }
        return *this;
    }

    void setZero() { x = y = 0.0f; }
    void set(float nx, float ny)
    {
        x = nx;
        y = ny;
    }

    Vector2D& operator+=(const Vector2D& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2D& operator-=(const Vector2D& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2D& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2D& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }  // s = 0 is the caller's fault

    void add(const Vector2D& o, Vector2D& out) const
    {
        out.x = x + o.x;
        out.y = y + o.y;
    }
    void subtract(const Vector2D& o, Vector2D& out) const
    {
        out.x = x - o.x;
        out.y = y - o.y;
    }
    void scale(float s, Vector2D& out) const
    {
        out.x = x * s;
        out.y = y * s;
    }
    void divide(float s, Vector2D& out) const
    {
        out.x = x / s;
        out.y = y / s;
    }
    Vector2D& addScaled(const Vector2D& o, float s)
    {
        x += o.x * s;
        y += o.y * s;
        return *this;
    }

    float length() const;  // exactly 0 for the zero vector
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vector2D& o) const;
    float distanceSquared(const Vector2D& o) const
    {
        float dx = x - o.x, dy = y - o.y;
        return dx * dx + dy * dy;
    }
    float dot(const Vector2D& o) const { return x * o.x + y * o.y; }
    Vector2D& normalize();  // a zero vector stays zero

    // Angle between the two vectors in [0, pi]; 0 when either is zero.
    float angle(const Vector2D& o) const;
    float angle(const Vector3D& o) const;  // against o's x and y

    bool operator==(const Vector2D& o) const { return x == o.x && y == o.y; }
    bool operator==(const std::pair<int, int>& p) const { return x == float(p.first) && y == float(p.second); }

    // (x, y, 0) in one shared vector, overwritten by the next call.
    Vector3D* toVector3D() const;

    static Vector2D* const zero;  // (0, 0), shared
};
