/*
 * Builds, combines, inverts and applies 4x4 matrices for placement, cameras and projections.
 * Products are formed by multiplyElements in a local array and copied back, so a destination may
 * also be an operand; three-component points go through transformTriple. The inverse methods all
 * rest on the cofactor expansion in inverse. Conversions from and to quaternions are handed to
 * Quaternion, while rotate expands its own half-angle form.
 */
#include "Matrix4.h"

#include "MathH.h"
#include "Quaternion.h"
#include "Vector3D.h"

#include <cmath>
#include <cstring>

namespace {
// Constant-initialised, so readable from any start-up code.
Matrix4 identityValue;
// Halves x, y and z and adds 0.5: -1 gives -0.5 + 0.5 = 0, and 1 gives 1. The offsets sit in the w
// column, so this also works before the perspective divide.
Matrix4 shadowBiasValue(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);

const float identityElements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// out = a * b for column-major arrays; out must not alias a or b.
inline void multiplyElements(float* out, const float* a, const float* b)
{
    for (int col = 0; col < 4; ++col) {
        const float* bc = b + col * 4;
        for (int row = 0; row < 4; ++row)
            out[col * 4 + row] = a[row] * bc[0] + a[4 + row] * bc[1] + a[8 + row] * bc[2] + a[12 + row] * bc[3];
    }
}

inline void transformTriple(const float* m, float* p)
{
    // Saved first because each output needs all three inputs while p is overwritten. The bottom
    // row is not read: w counts as 1 and no resulting w is produced.
    float x = p[0], y = p[1], z = p[2];
    p[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
    p[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    p[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
}
}  // namespace

Matrix4* const Matrix4::identity = &identityValue;
Matrix4* const Matrix4::shadowBias = &shadowBiasValue;

// ---- construction and access ------------------------------------------------------------------

void Matrix4::set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
                  float m10, float m11, float m12, float m13, float m14, float m15)
{
    const float v[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    std::memcpy(m, v, sizeof m);
    changed = 1;
}

void Matrix4::setIdentity()
{
    std::memcpy(m, identityElements, sizeof m);
    changed = 1;
}

void Matrix4::copyFrom(const Matrix4& other)
{
    std::memmove(m, other.m, sizeof m);
    changed = 1;
}

void Matrix4::set(unsigned index, float value)
{
    if (index > 15)
        return;
    m[index] = value;
    changed = 1;
}

float Matrix4::get(unsigned index) const
{
    return index > 15 ? 0.0f : m[index];
}

void Matrix4::setTranslation(const Vector3D& t)
{
    setTranslation(t.x, t.y, t.z);
}

void Matrix4::setTranslation(float x, float y, float z)
{
    std::memcpy(m, identityElements, sizeof m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Matrix4::setScale(const Vector3D& s)
{
    setScale(s.x, s.y, s.z);
}

void Matrix4::setScale(float x, float y, float z)
{
    std::memset(m, 0, sizeof m);
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1.0f;
}

void Matrix4::setRotation(const Quaternion& q)
{
    q.toMatrix(*this);
}

Matrix4* Matrix4::createOrtho(float left, float right, float bottom, float top, float near, float far)
{
    Matrix4* result = new Matrix4;
    result->setOrtho(left, right, bottom, top, near, far);
    return result;
}

Matrix4* Matrix4::createPerspective(float fov, float aspect, float near, float far)
{
    Matrix4* result = new Matrix4;
    result->setPerspective(fov, aspect, near, far);
    return result;
}

// ---- products and transforms ------------------------------------------------------------------

void Matrix4::multiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    float result[16];
    multiplyElements(result, a.m, b.m);
    std::memcpy(out.m, result, sizeof result);
    out.changed = 1;
}

// The offset is carried through the first three columns: after scale(2, 2, 2) on an identity,
// translate(3, 0, 0) puts 2 * 3 = 6 in m[12]. Row 3 takes part, so projections work too.
void Matrix4::translate(float x, float y, float z)
{
    // this * T changes only the translation column.
    for (int row = 0; row < 4; ++row)
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    changed = 1;
}

void Matrix4::translate(const Vector3D& t)
{
    translate(t.x, t.y, t.z);
}

void Matrix4::scale(float x, float y, float z)
{
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
    changed = 1;
}

void Matrix4::scale(const Vector3D& s)
{
    scale(s.x, s.y, s.z);
}

void Matrix4::rotate(float angle, float x, float y, float z)
{
    if (angle == 0.0f)
        return;
    // Forms the quaternion (axis * sin h, cos h) and expands it as Quaternion::toMatrix does. For
    // 90 degrees about z, qz = qw = 0.7071, so r[0] = 0, r[1] = 1 and r[4] = -1: the x axis turns
    // to y.
    float h = MathH::toRadians(angle) * 0.5f;
    float s = std::sin(h);
    double qx = double(s * x), qy = double(s * y), qz = double(s * z), qw = double(std::cos(h));
    float r[16];
    r[0] = float(1.0 - 2.0 * (qy * qy + qz * qz));
    r[1] = float(2.0 * (qx * qy + qz * qw));
    r[2] = float(2.0 * (qx * qz - qy * qw));
    r[3] = 0.0f;
    r[4] = float(2.0 * (qx * qy - qz * qw));
    r[5] = float(1.0 - 2.0 * (qx * qx + qz * qz));
    r[6] = float(2.0 * (qy * qz + qx * qw));
    r[7] = 0.0f;
    r[8] = float(2.0 * (qx * qz + qy * qw));
    r[9] = float(2.0 * (qy * qz - qx * qw));
    r[10] = float(1.0 - 2.0 * (qx * qx + qy * qy));
    r[11] = 0.0f;
    r[12] = r[13] = r[14] = 0.0f;
    r[15] = 1.0f;
    float result[16];
    multiplyElements(result, m, r);
    std::memcpy(m, result, sizeof result);
    changed = 1;
}

void Matrix4::transpose()
{
    for (int col = 0; col < 4; ++col)
        for (int row = col + 1; row < 4; ++row) {
            float t = m[col * 4 + row];
            m[col * 4 + row] = m[row * 4 + col];
            m[row * 4 + col] = t;
        }
    changed = 1;
}

void Matrix4::setTransposed(const Matrix4& src)
{
    float result[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            result[col * 4 + row] = src.m[row * 4 + col];
    std::memcpy(m, result, sizeof result);
    changed = 1;
}

bool Matrix4::inverse(Matrix4& out, const Matrix4& src)
{
    const float* a = src.m;
    float inv[16];
    // inv receives the adjugate, the transposed signed 3x3 cofactors. It is complete before out is
    // touched, which lets out be src and leaves out as it was on failure.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
        a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
        a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
        a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
        a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
        a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
        a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
        a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
        a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
        a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
        a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
        a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
        a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
        a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
        a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
        a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
        a[8] * a[2] * a[5];

    // Row 0 of the adjugate times column 0 of src is the determinant. For diag(2, 4, 5, 1), inv[0]
    // = 20 and det = 2 * 20 = 40, so out.m[0] becomes 20 / 40 = 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0f)
        return false;
    float r = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out.m[i] = inv[i] * r;
    out.changed = 1;
    return true;
}

bool Matrix4::invert()
{
    return inverse(*this, *this);
}

void Matrix4::getInverseRotation(Matrix4& out) const
{
    // With translation and bottom row reset on a copy, the 4x4 inverse reduces to that of the 3x3
    // block. Any scale in the block is inverted too, and out may be this matrix.
    Matrix4 rotation(*this);
    rotation.m[3] = rotation.m[7] = rotation.m[11] = 0.0f;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    rotation.m[15] = 1.0f;
    inverse(out, rotation);
    out.changed = 1;
}

void Matrix4::getInverseTranslation(Matrix4& out) const
{
    // Starts as an identity, so a singular matrix yields a zero translation. A scale of 2 with
    // translation (5, 0, 0) gives -5 / 2 = -2.5 in x; a matrix from setLookAt gives the eye
    // position.
    Matrix4 inv;
    inverse(inv, *this);
    out.setTranslation(inv.m[12], inv.m[13], inv.m[14]);
    out.changed = 1;
}

void Matrix4::transform(Vector3D& v) const
{
    float p[3] = {v.x, v.y, v.z};
    transformTriple(m, p);
    v.set(p[0], p[1], p[2]);
}

void Matrix4::transform(Quaternion& v) const
{
    float x = v.x, y = v.y, z = v.z, w = v.w;
    v.x = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    v.y = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    v.z = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
    v.w = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
}

void Matrix4::transformPoint(float* array, int offset) const
{
    transformTriple(m, array + offset);
}

void Matrix4::transformPoints(float* array, int count) const
{
    // count is in floats, not points: with 8, the triples at 0 and 3 are transformed and the last
    // two floats stay as they are.
    for (int i = 0; i + 3 <= count; i += 3)
        transformTriple(m, array + i);
}

void Matrix4::transformPoints(const float* src, float* dst, int count) const
{
    if (count <= 0)
        return;
    // memmove lets src and dst overlap; a trailing partial triple is copied but not transformed.
    std::memmove(dst, src, size_t(count) * sizeof(float));
    transformPoints(dst, count);
}

void Matrix4::transformPoints(const std::vector<float>& in, std::vector<float>& out) const
{
    // Fixed before anything is appended, so in and out may be the same vector. One or two floats
    // beyond the last whole triple are dropped.
    size_t triples = in.size() / 3;
    out.reserve(out.size() + triples * 3);
    for (size_t i = 0; i < triples; ++i) {
        float p[3] = {in[i * 3], in[i * 3 + 1], in[i * 3 + 2]};
        transformTriple(m, p);
        out.insert(out.end(), p, p + 3);
    }
}

void Matrix4::getRotation(Vector3D& out) const
{
    // The formulas fit a rotation Rz * Ry * Rx, where m[2] is minus the sine of the turn about y.
    // A common positive scale cancels. At 90 degrees about y, m[0], m[1], m[6] and m[10] vanish,
    // leaving out.x and out.y undetermined.
    out.x = std::atan2(m[6], m[10]);
    out.y = std::atan2(m[1], m[0]);
    out.z = std::atan2(-m[2], float(std::sqrt(double(m[6]) * m[6] + double(m[10]) * m[10])));
}

void Matrix4::getRotationDegrees(Vector3D& out) const
{
    getRotation(out);
    out.x = MathH::toDegrees(out.x);
    out.y = MathH::toDegrees(out.y);
    out.z = MathH::toDegrees(out.z);
}

void Matrix4::toQuaternion(const Matrix4& matrix, Quaternion& out)
{
    out.fromMatrix(matrix);
}

// ---- view and projection ----------------------------------------------------------------------

void Matrix4::setOrtho(float left, float right, float bottom, float top, float near, float far)
{
    std::memset(m, 0, sizeof m);
    // With left 0 and right 800, m[0] = 0.0025 and m[12] = -1, so x = 800 gives 2 - 1 = 1.
    // Opposite bounds must differ, as their difference is the divisor.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (far - near);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far + near) / (far - near);
    m[15] = 1.0f;
    changed = 1;
}

void Matrix4::setPerspective(float fov, float aspect, float near, float far)
{
    // The factor is pi / 360: it converts to radians and halves in one step. A fov of 90 gives
    // tan(45 degrees) = 1, so f = 1.
    float f = float(1.0 / std::tan(double(fov * 0.0087266462f)));
    std::memset(m, 0, sizeof m);
    m[0] = f / aspect;
    m[5] = f;
    // With near 1 and far 3, m[10] = -2 and m[14] = -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3
    // gives (6 - 3) / 3 = 1.
    m[10] = (near + far) / (near - far);
    // Makes clip w equal to -z, the distance ahead of the camera, so the perspective divide
    // shrinks what is farther away.
    m[11] = -1.0f;
    m[14] = 2.0f * near * far / (near - far);
    changed = 1;
}

void Matrix4::setLookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up, Matrix4& out)
{
    Vector3D f;
    eye.subtract(target, f);
    f.normalize();
    Vector3D s, u;
    // up need not be a unit vector or perpendicular to f, but if parallel to it s becomes zero. s
    // can be normalised after u is formed because its length does not affect u's direction.
    up.cross(f, s);
    f.cross(s, u);
    s.normalize();
    u.normalize();
    float* m = out.m;
    m[0] = s.x, m[4] = s.y, m[8] = s.z;
    m[1] = u.x, m[5] = u.y, m[9] = u.z;
    m[2] = f.x, m[6] = f.y, m[10] = f.z;
    m[3] = m[7] = m[11] = 0.0f;
    // The translation moves the eye to the origin: an eye at (0, 0, 5) looking at the origin gives
    // m[14] = -5, so the target lands in front at z = -5.
    m[12] = -s.dot(eye);
    m[13] = -u.dot(eye);
    m[14] = -f.dot(eye);
    m[15] = 1.0f;
    out.changed = 1;
}
