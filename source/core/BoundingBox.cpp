/*
 * Builds axis-aligned bounds from points, moves them by a matrix and answers overlap, plane, line
 * and ray queries. The bounds are kept twice: transform reads the local pair and writes the min
 * and max that the box tests use. Corners, centre and face planes come from transform alone, so
 * after a merge they match the grown box only once transform has run again.
 */
#include "BoundingBox.h"

#include "MathH.h"
#include "Matrix4.h"

#include <cmath>

namespace {
const float seed = 9999.0f;
}

BoundingBox::BoundingBox() : radius(0.0f), epsilon(1e-5) {}

BoundingBox::BoundingBox(const Vector3D& min, const Vector3D& max)
    : localMin(min), localMax(max), min(min), max(max), radius(0.0f), epsilon(1e-5)
{}

void BoundingBox::reset()
{
    localMin.setZero();
    localMax.setZero();
    min.setZero();
    max.setZero();
    centre.setZero();
    rotation.setZero();
    scratch.setZero();
    radius = 0.0f;
    epsilon = 1e-5;
}

bool BoundingBox::minMaxOfPoints(const float* xyz, int count, Vector3D& min, Vector3D& max)
{
    if (!xyz)
        return false;
    // The bounds start inverted so that the first point replaces both; this holds for coordinates
    // within plus or minus 9999. With fewer than three floats they stay inverted and the result is
    // false.
    min.set(seed, seed, seed);
    max.set(-seed, -seed, -seed);
    return extend(xyz, count, min, max);
}

bool BoundingBox::extend(const float* xyz, int count, Vector3D& min, Vector3D& max)
{
    bool any = false;
    // The count is in floats, not points: 7 floats give two triples and the last one is ignored.
    for (int i = 0; i + 3 <= count; i += 3) {
        const float* p = xyz + i;
        min.set(MathH::min(min.x, p[0]), MathH::min(min.y, p[1]), MathH::min(min.z, p[2]));
        max.set(MathH::max(max.x, p[0]), MathH::max(max.y, p[1]), MathH::max(max.z, p[2]));
        any = true;
    }
    return any;
}

BoundingBox* BoundingBox::createFromPoints(const float* xyz, int count)
{
    if (!xyz || count <= 0)
        return nullptr;
    Vector3D min, max;
    minMaxOfPoints(xyz, count, min, max);
    return new BoundingBox(min, max);
}

void BoundingBox::merge(const BoundingBox& other)
{
    // Growth goes into the local bounds too, because transform starts again from them and would
    // otherwise drop it.
    if (other.min.x < min.x)
        min.x = localMin.x = other.min.x;
    if (other.min.y < min.y)
        min.y = localMin.y = other.min.y;
    if (other.min.z < min.z)
        min.z = localMin.z = other.min.z;
    if (other.max.x > max.x)
        max.x = localMax.x = other.max.x;
    if (other.max.y > max.y)
        max.y = localMax.y = other.max.y;
    if (other.max.z > max.z)
        max.z = localMax.z = other.max.z;
}

void BoundingBox::transform(const Matrix4& m)
{
    // Starting from the local bounds keeps repeated calls from adding up: each matrix replaces the
    // one before.
    min = localMin;
    max = localMax;
    rotation.fromMatrix(m);

    float points[24] = {min.x, min.y, min.z, max.x, min.y, min.z, max.x, max.y, min.z, min.x, max.y, min.z,
                        min.x, min.y, max.z, max.x, min.y, max.z, max.x, max.y, max.z, min.x, max.y, max.z};
    m.transformPoints(points, 24);
    for (int i = 0; i < 8; ++i)
        corners[i].set(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);

    static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 3, 4, 7}, {1, 2, 5, 6}};
    double sum[3] = {0, 0, 0};
    for (int f = 0; f < 6; ++f) {
        Vector3D c;
        for (int k = 0; k < 4; ++k)
            c += corners[faces[f][k]];
        c *= 0.25f;
        faceCentres[f] = c;
        sum[0] += c.x;
        sum[1] += c.y;
        sum[2] += c.z;
    }
    centre.set(float(sum[0] / 6.0), float(sum[1] / 6.0), float(sum[2] / 6.0));

    for (int f = 0; f < 6; ++f) {
        Vector3D v;
        centre.subtract(faceCentres[f], v);
        // The length is read before normalize, which would leave it at 1.
        float length = v.length();
        v.normalize();
        planes[f].set(v.x, v.y, v.z, length);
    }

    // The corners are saved by now, so min and max can become the axis-aligned box around the
    // eight moved points.
    minMaxOfPoints(points, 24, min, max);
    float largest = MathH::max(MathH::max(radius, max.x - min.x), MathH::max(max.y - min.y, max.z - min.z));
    radius = 0.5f * largest;
}

bool BoundingBox::overlaps(const BoundingBox& o) const
{
    return max.x >= o.min.x && min.x <= o.max.x && max.y >= o.min.y && min.y <= o.max.y && max.z >= o.min.z &&
        min.z <= o.max.z;
}

bool BoundingBox::partlyOverlaps(const BoundingBox& o) const
{
    bool separated =
        max.x < o.min.x || min.x > o.max.x || max.y < o.min.y || min.y > o.max.y || max.z < o.min.z || min.z > o.max.z;
    if (separated)
        return false;
    // Limits may coincide, so an identical box counts as inside and gives false.
    bool inside = o.min.x >= min.x && o.max.x <= max.x && o.min.y >= min.y && o.max.y <= max.y && o.min.z >= min.z &&
        o.max.z <= max.z;
    return !inside;
}

int BoundingBox::classifyPlane(const Plane& p) const
{
    const Vector3D& n = p.normal;
    // Two corners picked by the signs of the normal decide for all eight. For a box from 0 to 1,
    // normal (0, 1, 0) and d -2, the nearest gives -2 and the farthest -1, so the result is 1.
    Vector3D nearest(n.x >= 0 ? min.x : max.x, n.y >= 0 ? min.y : max.y, n.z >= 0 ? min.z : max.z);
    Vector3D farthest(n.x >= 0 ? max.x : min.x, n.y >= 0 ? max.y : min.y, n.z >= 0 ? max.z : min.z);
    if (n.dot(nearest) + p.d > 0.0f)
        return 0;
    if (n.dot(farthest) + p.d < 0.0f)
        return 1;
    return 2;
}

Vector3D* BoundingBox::intersectLinePlane(const Vector3D& a, const Vector3D& b, const Plane& p) const
{
    Vector3D dir;
    b.subtract(a, dir);
    float den = p.normal.dot(dir);
    if (std::fabs(double(den)) <= epsilon)
        return nullptr;
    Vector3D p0;
    // A point on the plane; dividing by the squared length allows a normal that is not unit.
    // Normal (0, 2, 0) with d -4 gives (0, 2, 0).
    p.normal.scale(-p.d / p.normal.lengthSquared(), p0);
    Vector3D fromP0;
    a.subtract(p0, fromP0);
    float t = -p.normal.dot(fromP0) / den;
    Vector3D* result = new Vector3D;
    a.add(Vector3D(dir.x * t, dir.y * t, dir.z * t), *result);
    return result;
}

bool BoundingBox::intersectRaySphere(const Vector3D& dir, const Vector3D& origin, const Vector3D& centre, float radius,
                                     Vector3D* hit, float* distance, Vector3D* normal)
{
    float a = dir.lengthSquared();
    if (a == 0.0f)
        return false;  // a ray without a direction reaches nothing
    origin.subtract(centre, scratch);
    float b = dir.dot(scratch) * 2.0f;
    float c = centre.lengthSquared() + origin.lengthSquared() - 2.0f * origin.dot(centre) - radius * radius;
    float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    // The smaller root is the entry point; from inside the sphere it is negative, so there is no
    // hit. From (0, 0, -5) along (0, 0, 2) at a unit sphere around zero, a is 4, b -20 and c 24,
    // so t is 2 and the distance 4.
    float t = (-b - MathH::sqrt(discriminant)) / (2.0f * a);
    if (t <= 0.0f)
        return false;
    Vector3D at(origin.x + dir.x * t, origin.y + dir.y * t, origin.z + dir.z * t);
    if (distance)
        *distance = t * MathH::sqrt(a);
    if (hit)
        *hit = at;
    if (normal) {
        at.subtract(centre, *normal);
        if (radius != 0.0f)
            *normal *= 1.0f / radius;
    }
    return true;
}
