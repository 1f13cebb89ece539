#pragma once

class Vector2D;
class Vector3D;
class Matrix4;

// Four floats: a rotation (x, y, z) = sin(angle/2) * axis, w = cos(angle/2), or a plain
// four-component vector (the homogeneous point of Matrix4::transform).
class Quaternion
{
public:
    float x;
    float y;
    float z;
    float w;

    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr explicit Quaternion(float v) : x(v), y(v), z(v), w(v) {}
    Quaternion(const Vector2D& v, float z, float w);
    Quaternion(const Vector3D& v, float w);
    constexpr Quaternion(const Quaternion& o) = default;

    Quaternion& operator=(const Quaternion& o)
    {
        if (this != &o) {
            x = o.x;
            y = o.y;
            z = o.z;
            w = o.w;
        }
        return *this;
    }
    Quaternion& set(const Quaternion& o) { return *this = o; }
    Quaternion& assign(const Quaternion& o) { return *this = o; }
    void set(float nx, float ny, float nz, float nw)
    {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
    }
    void setZero() { x = y = z = w = 0.0f; }
    Quaternion& setNormalized(float nx, float ny, float nz, float nw);

    float length() const;
    Quaternion& normalize();  // all four 0 for a zero length

    // Component-wise this * (1 - t) + o * t, not normalised, t not clamped.
    void lerp(const Quaternion& o, Quaternion& out, float t) const;
    Quaternion& lerp(const Quaternion& o, float t);
    // The same the short way round (o negated when the dot product is negative), normalised.
    void nlerp(const Quaternion& o, Quaternion& out, float t) const;

    // Rotation by angle (radians) about the axis as given (not normalised).
    Quaternion& fromAxisAngle(float ax, float ay, float az, float angle);
    void toMatrix(Matrix4& out) const;         // the rotation matrix; out's changed flag untouched
    Quaternion& fromMatrix(const Matrix4& m);  // from the rotation of m (its upper-left 3x3)

    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static Quaternion* const zero;   // (0, 0, 0, 0)
    static Quaternion* const one;    // (1, 1, 1, 1)
    static Quaternion* const unitX;  // (1, 0, 0, 0): a half turn about x, not the identity
};
