#include "Frustum.h"

#include "BoundingBox.h"
#include "Vector3D.h"

#include <cmath>

Frustum::Frustum(const Matrix4* source) : source(source ? source : &matrix)
{
    extractPlanes();
}

Frustum::Frustum(const Frustum& other)
    : matrix(other.matrix), source(other.source == &other.matrix ? &matrix : other.source)
{
    for (int i = 0; i < 6; ++i)
        planes[i] = other.planes[i];
}

Frustum& Frustum::operator=(const Frustum& other)
{
    if (this != &other) {
        matrix.copyFrom(other.matrix);
        matrix.changed = other.matrix.changed;
        source = other.source == &other.matrix ? &matrix : other.source;
        for (int i = 0; i < 6; ++i)
            planes[i] = other.planes[i];
    }
    return *this;
}

void Frustum::setMatrix(const Matrix4* m)
{
    source = m ? m : &matrix;
    extractPlanes();
}

void Frustum::update(const Matrix4& a, const Matrix4& b)
{
    Matrix4::multiply(matrix, a, b);
    source = &matrix;
    extractPlanes();
}

void Frustum::extractPlanes()
{
    const float* m = source->m;
    // Row k of the column-major matrix is m[k], m[k + 4], m[k + 8], m[k + 12].
    auto row = [m](int k, int i) { return m[k + 4 * i]; };
    static const int rows[6] = {0, 0, 1, 1, 2, 2};
    static const float signs[6] = {-1, 1, 1, -1, -1, 1};
    for (int p = 0; p < 6; ++p) {
        float c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = row(3, i) + signs[p] * row(rows[p], i);
        float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        planes[p].set(c[0] / length, c[1] / length, c[2] / length, c[3] / length);
    }
}

namespace {
// The plane terms in one flat array, so the culling loops run without branches.
struct PlaneTerms
{
    float a[6], b[6], c[6], d[6];

    explicit PlaneTerms(const Plane* planes)
    {
        for (int i = 0; i < 6; ++i) {
            a[i] = planes[i].normal.x;
            b[i] = planes[i].normal.y;
            c[i] = planes[i].normal.z;
            d[i] = planes[i].d;
        }
    }

    int outcode(float x, float y, float z) const
    {
        int code = 0;
        for (int i = 0; i < 6; ++i)
            code |= int(a[i] * x + b[i] * y + c[i] * z + d[i] <= 0.0f) << i;
        return code;
    }
};
}  // namespace

int Frustum::outcode(const Vector3D& p) const
{
    return PlaneTerms(planes).outcode(p.x, p.y, p.z);
}

int Frustum::boxOutcode(const BoundingBox& box) const
{
    // Plane by plane over the eight corners: bit i of the AND of the corner codes is "every
    // corner behind plane i", bit i of the OR is "some corner behind plane i".
    float x[8], y[8], z[8];
    for (int k = 0; k < 8; ++k) {
        x[k] = box.corners[k].x;
        y[k] = box.corners[k].y;
        z[k] = box.corners[k].z;
    }
    int all = 0, any = 0;
    for (int i = 0; i < 6; ++i) {
        const Plane& plane = planes[i];
        const float a = plane.normal.x, b = plane.normal.y, c = plane.normal.z, d = plane.d;
        int behind = 0;
        for (int k = 0; k < 8; ++k)
            behind += a * x[k] + b * y[k] + c * z[k] + d <= 0.0f;
        any |= int(behind > 0) << i;
        all |= int(behind == 8) << i;
    }
    return all != 0 ? any : any | 0x80;
}
