#pragma once

#include <vector>

class Vector3D;
class Quaternion;

// A 4x4 float matrix in OpenGL's conventions: column vectors, column-major storage, view space
// looking down -z, clip z in [-1, 1]. Element k is row k % 4, column k / 4, so the translation
// is m[12], m[13], m[14]. Operations of the form "this = this * X" post-multiply: the newest
// transform applies first to a vertex, e.g.
//     M.setIdentity(); M.translate(t); M.rotate(a, 0, 0, 1); M.scale(s);   // M = T * R * S
// maps a point p to T * (R * (S * p)).
// changed is set by the operations that say so and cleared by no operation here; the renderer
// reads it to skip an upload.
class Matrix4
{
public:
    unsigned char changed;
    float m[16];

    constexpr Matrix4() : changed(1), m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                      float m9, float m10, float m11, float m12, float m13, float m14, float m15)
        : changed(1), m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
    {}

    // ---- construction and access (all set changed unless noted) ----
    void set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
             float m10, float m11, float m12, float m13, float m14, float m15);
    void setIdentity();
    void copyFrom(const Matrix4& other);
    void set(unsigned index, float value);  // an index above 15 is ignored
    float get(unsigned index) const;        // 0 for an index above 15
    float* data() { return m; }
    const float* data() const { return m; }
    void markChanged() { changed = 1; }
    // The next three leave changed alone.
    void setTranslation(const Vector3D& t);
    void setTranslation(float x, float y, float z);  // identity with that translation
    void setScale(const Vector3D& s);
    void setScale(float x, float y, float z);  // diag(x, y, z, 1)
    void setRotation(const Quaternion& q);     // rotation of q, no translation
    // New matrices the caller deletes.
    static Matrix4* createOrtho(float left, float right, float bottom, float top, float near, float far);
    static Matrix4* createPerspective(float fov, float aspect, float near, float far);

    // ---- products and transforms ----
    static void multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);  // out = a * b; out may be a or b
    void translate(float x, float y, float z);                               // this = this * T
    void translate(const Vector3D& t);
    void scale(float x, float y, float z);  // this = this * diag(x, y, z, 1)
    void scale(const Vector3D& s);
    // this = this * R, angle in degrees about the axis as given (only a unit axis gives a pure
    // rotation); an angle of exactly 0 changes nothing, the changed flag included.
    void rotate(float angle, float x, float y, float z);
    void transpose();
    void setTransposed(const Matrix4& src);
    // out = src^-1 (out may be src); a singular src leaves out untouched and returns false.
    static bool inverse(Matrix4& out, const Matrix4& src);
    bool invert();
    void getInverseRotation(Matrix4& out) const;                          // inverse of the upper-left 3x3 alone
    void getInverseTranslation(Matrix4& out) const;                       // identity with the translation of this^-1
    void transform(Vector3D& v) const;                                    // affine: this * (v, 1) without the divide
    void transform(Quaternion& v) const;                                  // full 4x4 product of (x, y, z, w)
    void transformPoint(float* array, int offset) const;                  // the triple at array[offset]
    void transformPoints(float* array, int count) const;                  // count / 3 whole triples
    void transformPoints(const float* src, float* dst, int count) const;  // copies, then as above
    void transformPoints(const std::vector<float>& in, std::vector<float>& out) const;  // appends
    // Angles of the rotation: x = atan2(m6, m10), y = atan2(m1, m0) (the turn about z),
    // z = atan2(-m2, sqrt(m6^2 + m10^2)) (the turn about y). The camera relies on this order.
    void getRotation(Vector3D& out) const;
    void getRotationDegrees(Vector3D& out) const;
    static void toQuaternion(const Matrix4& m, Quaternion& out);

    // ---- view and projection ----
    void setOrtho(float left, float right, float bottom, float top, float near, float far);
    void setPerspective(float fov, float aspect, float near, float far);  // vertical fov in degrees
    static void setLookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up, Matrix4& out);

    static Matrix4* const identity;
    static Matrix4* const shadowBias;  // maps clip [-1, 1] to texture [0, 1]
};
