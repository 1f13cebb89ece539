/*
 * Implements scalar, angle, rounding, geometry, tangent and random helpers on top of the C math
 * library. The two angle steppers share one routine that is told the size of a turn, the vector
 * moves share one per-component step, and the vector rotations end in the overloads that take a
 * ready sine and cosine. Between calls only the static result slots, the epsilon computed on first
 * use and the C generator's state persist.
 */
#include "MathH.h"

#include "CQuadRect.h"
#include "Quaternion.h"
#include "TextUtils.h"
#include "Vector3D.h"

#include <cmath>
#include <cstdlib>

namespace {

// Brings an angle into [0, turn).
float wrapAngle(float a, float turn)
{
    // One turn is added or removed per pass, so the cost grows with the distance from the range.
    // With a turn of 360, -30 becomes 330 and 360 becomes 0.
    while (a < 0.0f)
        a += turn;
    while (a >= turn)
        a -= turn;
    return a;
}

// The unit is set by turn and half, which lets radians and degrees share the code. From 10 towards
// 350 by 5 in degrees, d is 340 but only 20 remain, so the result steps down through zero: 5, 0,
// 355, then 350.
float rotateTowardsOn(float target, float current, float step, float turn, float half, float snap)
{
    // Equal inputs return before any wrapping, so the value comes back exactly as given.
    if (target == current)
        return target;
    float a = wrapAngle(target, turn);
    float b = wrapAngle(current, turn);
    float d = a - b;
    // A step that covers the rest of the way lands on the target; without this a step larger
    // than the remaining angle across the wrap would swing past it for ever.
    float remaining = std::fabs(d);
    if (remaining > half)
        remaining = turn - remaining;
    if (step >= remaining)
        return a;
    // The sign of d gives the direction only up to half a turn; beyond that the shorter way
    // crosses zero and runs against the sign. At exactly half a turn both branches step downwards.
    float next;
    if (d > 0.0f)
        next = d >= half ? b - step : b + step;
    else
        next = d >= -half ? b - step : b + step;
    next = wrapAngle(next, turn);
    // Near the target, a step that ends farther away than it began, as a negative step does, lands
    // on the target instead.
    if (std::fabs(d) < snap && std::fabs(a - next) > std::fabs(d))
        next = a;
    return next;
}

// The limit at t prevents overshoot for a non-negative s: from 3 towards 5 by 4 gives min(5, 7) =
// 5.
float moveComponent(float c, float t, float s)
{
    if (c > t)
        return MathH::max(t, c - s);
    if (c < t)
        return MathH::min(t, c + s);
    return c;
}

}  // namespace

// ---- byte order and signs ---------------------------------------------------------------------

uint16_t MathH::swap16(uint16_t v)
{
    return uint16_t((v >> 8) | (v << 8));
}

uint32_t MathH::swap32(uint32_t v)
{
    // Each mask keeps one middle byte after its shift: 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

uint64_t MathH::swap64(uint64_t v)
{
    // The halves trade places as well as being reversed inside; swapping each half where it stands
    // would leave the two words in the wrong order.
    return (uint64_t(swap32(uint32_t(v))) << 32) | swap32(uint32_t(v >> 32));
}

uint64_t MathH::toBigEndian64(uint64_t v)
{
    // Reversing twice restores the value, so the same call also converts from big-endian back to
    // host order.
    return isBigEndian() ? v : swap64(v);
}

// The tolerance is absolute. Between values of 0.5 and up, distinct floats lie at least 2^-24
// apart, so only exact equality passes there, while 1e-9 and 2e-9 count as equal.
bool MathH::isEqual(float a, float b)
{
    // The smallest power of two that still changes 1.0 when added, halved once more: 2^-24.
    static const float epsilon = [] {
        // volatile and the casts hold each sum to float precision; with wider intermediates the
        // loop would run on and give a smaller epsilon.
        volatile float e = 1.0f;
        while (float(1.0f + e) != 1.0f)
            e = e * 0.5f;
        return float(e);
    }();
    return std::fabs(a - b) < epsilon;
}

bool MathH::isNegative(double v)
{
    return mathSignBit(&v) != 0;
}

double MathH::matchSign(double a, double b)
{
    // A zero on either side leaves a alone: (3, -2) gives -3, but (3, 0) gives 3.
    if (a != 0.0 && b != 0.0 && ((a < 0.0) != (b < 0.0)))
        return -a;
    return a;
}

float MathH::abs(float v)
{
    return std::fabs(v);
}

double MathH::abs(double v)
{
    return std::fabs(v);
}

// ---- angles -----------------------------------------------------------------------------------

float MathH::toRadians(float degrees)
{
    return degrees * radiansPerDegree;
}

float MathH::toDegrees(float radians)
{
    return radians * degreesPerRadian;
}

// At most one turn is added and one removed, so the inputs should already be about a turn apart at
// most. The result may be negative: in degrees, 350 near 10 becomes -10.
float MathH::nearestAngle(float a, float b)
{
    float n = a < 0.0f ? a + twoPi : a;
    if (n - b >= pi)
        return n - twoPi;
    if (n - b <= -pi)
        return n + twoPi;
    return n;
}

float MathH::nearestAngleDegrees(float a, float b)
{
    return toDegrees(nearestAngle(toRadians(a), toRadians(b)));
}

float MathH::angle360(const Vector2D& v)
{
    float a = std::atan2(v.y, v.x);
    // atan2 gives -pi to pi, so one addition is enough. A tiny negative angle can round to exactly
    // twoPi, which the strict comparison below keeps.
    while (a < 0.0f)
        a += twoPi;
    while (a > twoPi)
        a -= twoPi;
    return a;
}

float MathH::angleOf(const Vector2D& v)
{
    // A zero vector has no direction, so it is settled before normalize.
    if (v.x == 0.0f && v.y == 0.0f)
        return 0.0f;
    Vector2D n(v);
    n.normalize();
    return std::atan2(n.y, n.x);
}

float MathH::angleOfDegrees(const Vector2D& v)
{
    return angleOf(v) * degreesPerRadian;
}

float MathH::headingDegrees(const Vector2D& v, float ref)
{
    Vector2D n(v);
    n.normalize();
    // Passing x first and -y second moves zero to the -y axis and makes +x read 90; (-1, 0) gives
    // -90, lifted to 270 below.
    float h = std::atan2(n.x, -n.y) * degreesPerRadian;
    if (h < 0.0f)
        h += 360.0f;
    // The result follows ref even outside 0 to 360, which avoids a jump at the wrap: heading 5
    // with ref 350 gives 365. Only one turn is corrected, so ref should be near that range.
    if (h - ref >= 180.0f)
        return h - 360.0f;
    if (h - ref <= -180.0f)
        return h + 360.0f;
    return h;
}

float MathH::rotateTowards(float target, float current, float step)
{
    return rotateTowardsOn(target, current, step, twoPi, pi, 0.3f);
}

float MathH::rotateTowardsDegrees(float target, float current, float step)
{
    return rotateTowardsOn(target, current, step, 360.0f, 180.0f, 18.0f);
}

// ---- approach and clamps ----------------------------------------------------------------------

float MathH::approachZero(float a, float step)
{
    // The sign is tested again after the step, so 0.3 with step 0.5 gives 0 and not -0.2. A NaN
    // fails both outer tests and also returns 0.
    if (a > 0.0f) {
        float r = a - step;
        return r < 0.0f ? 0.0f : r;
    }
    if (a < 0.0f) {
        float r = a + step;
        return r > 0.0f ? 0.0f : r;
    }
    return 0.0f;
}

// Here a is the centre, b the value and c the reach: (10, 15, 3) gives 13.
float MathH::clampAround(float a, float b, float c)
{
    if (b <= a - c)
        return a - c;
    if (b >= a + c)
        return a + c;
    if (b == a)
        return a;
    return b;
}

Vector3D* MathH::moveTowards(const Vector3D& current, const Vector3D& target, const Vector3D& step)
{
    // All components are computed before set writes the slot, so a previous result can be passed
    // back in as current. Each overload has its own slot.
    static Vector3D result;
    result.set(moveComponent(current.x, target.x, step.x), moveComponent(current.y, target.y, step.y),
               moveComponent(current.z, target.z, step.z));
    return &result;
}

Vector2D* MathH::moveTowards(const Vector2D& current, const Vector2D& target, const Vector2D& step)
{
    static Vector2D result;
    result.set(moveComponent(current.x, target.x, step.x), moveComponent(current.y, target.y, step.y));
    return &result;
}

// Each axis advances by the full step independently, so the path can bend: from (0, 0, 0) towards
// (10, 2, 0) by 1, y arrives after two calls and x after ten.
Vector3D* MathH::moveTowards(const Vector3D& current, const Vector3D& target, float step)
{
    static Vector3D result;
    result.set(moveComponent(current.x, target.x, step), moveComponent(current.y, target.y, step),
               moveComponent(current.z, target.z, step));
    return &result;
}

Vector2D* MathH::moveTowards(const Vector2D& current, const Vector2D& target, float step)
{
    static Vector2D result;
    result.set(moveComponent(current.x, target.x, step), moveComponent(current.y, target.y, step));
    return &result;
}

float MathH::clamp(float v, float min, float max)
{
    // A NaN fails both comparisons and passes through unclamped.
    if (v > max)
        return max;
    if (v < min)
        return min;
    return v;
}

float MathH::clampToRange(const float range[2], float v)
{
    if (v > range[1])
        return range[1];
    if (v < range[0])
        return range[0];
    return v;
}

float MathH::max(float a, float b)
{
    // When either operand is NaN the comparison is false and b is returned; the float min behaves
    // the same way.
    return a > b ? a : b;
}
float MathH::min(float a, float b)
{
    return a < b ? a : b;
}
int32_t MathH::max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}
int32_t MathH::min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
long long MathH::max(long long a, long long b)
{
    return a > b ? a : b;
}
long long MathH::min(long long a, long long b)
{
    return a < b ? a : b;
}
unsigned long long MathH::max(unsigned long long a, unsigned long long b)
{
    return a > b ? a : b;
}
unsigned long long MathH::min(unsigned long long a, unsigned long long b)
{
    return a < b ? a : b;
}

// ---- rounding and interpolation ---------------------------------------------------------------

double MathH::round(double x)
{
    if (x == 0.0)
        return 0.0;
    // Mirrors the positive branch so that halves move away from zero: -2.5 gives ceil(-3.0) = -3,
    // where floor(x + 0.5) would give -2.
    if (x < 0.0)
        return std::ceil(x - 0.5);
    return std::floor(x + 0.5);
}

double MathH::ceil(double x)
{
    return std::ceil(x);
}

double MathH::floor(double x)
{
    return std::floor(x);
}

void MathH::round(Vector2D& v)
{
    v.x = float(round(double(v.x)));
    v.y = float(round(double(v.y)));
}

Vector3D* MathH::round(const Vector3D& v)
{
    static Vector3D result;
    result.set(float(round(double(v.x))), float(round(double(v.y))), float(round(double(v.z))));
    return &result;
}

float MathH::lerp(float a, float b, float t)
{
    // t is not limited, so values outside 0 to 1 extrapolate: (10, 20, 1.5) gives 25.
    return a + (b - a) * t;
}

float MathH::inverseLerp(float a, float b, float v)
{
    // The inverse of lerp, also unclamped: (10, 20, 15) gives 0.5. a and b must differ, or the
    // division has no finite result.
    return (v - a) / (b - a);
}

float MathH::smoothstep(float a, float b, float v)
{
    // a may exceed b, which gives a falling ramp; they must not be equal. A t of 0.25 eases to
    // 0.0625 * 2.5 = 0.15625.
    float t = (v - a) / (b - a);
    if (t > 1.0f)
        return 1.0f;
    if (t < 0.0f)
        return 0.0f;
    return t * t * (3.0f - 2.0f * t);
}

// ---- 2D and 3D geometry -----------------------------------------------------------------------

void MathH::rotatePoint(float& x, float& y, float angleDegrees, float dx, float dy)
{
    float a = angleDegrees * pi / 180.0f;
    float s = sin(a), c = cos(a);
    // Both results need the old x and y, hence the temporaries. The turn is about the origin and
    // the shift follows: (1, 0) by 90 degrees with shift (5, 5) ends at (5, 6).
    float nx = c * x - s * y;
    float ny = c * y + s * x;
    x = nx + dx;
    y = ny + dy;
}

void MathH::rotateVector(const Vector2D& v, Vector2D& out, float angle)
{
    rotateVector(v, out, sin(angle), cos(angle));
}

void MathH::rotateVector(const Vector3D& v, Vector3D& out, float angle)
{
    rotateVector(v, out, sin(angle), cos(angle));
}

void MathH::rotateVector(const Vector2D& v, Vector2D& out, float s, float c)
{
    // Both sums are finished before out is written; rotateAroundPivot depends on this when it
    // passes offset as input and output.
    float nx = c * v.x - s * v.y;
    float ny = c * v.y + s * v.x;
    out.x = nx;
    out.y = ny;
}

void MathH::rotateVector(const Vector3D& v, Vector3D& out, float s, float c)
{
    float nx = c * v.x - s * v.y;
    float ny = c * v.y + s * v.x;
    // With a separate out, out.z keeps its earlier value and does not receive v.z.
    out.x = nx;
    out.y = ny;
}

void MathH::rotateAroundPivot(const Vector2D& p, const Vector2D& pivot, Vector2D& out, float angle)
{
    // (3, 1) about (1, 1) by a quarter turn: the offset (2, 0) becomes (0, 2), giving (1, 3).
    Vector2D offset(p.x - pivot.x, p.y - pivot.y);
    rotateVector(offset, offset, angle);
    out.set(pivot.x + offset.x, pivot.y + offset.y);
}

void MathH::fromPolar(Vector2D& out, float angle, float length)
{
    out.set(cos(angle) * length, sin(angle) * length);
}

void MathH::fromPolar(Vector3D& out, float angle, float length)
{
    out.set(cos(angle) * length, sin(angle) * length, 0.0f);
}

void MathH::fromSinCos(Vector2D& out, float s, float c, float length)
{
    out.set(c * length, s * length);
}

void MathH::fromSinCos(Vector3D& out, float s, float c, float length)
{
    out.set(c * length, s * length, 0.0f);
}

bool MathH::segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& p3, const Vector2D& p4,
                                Vector2D* out)
{
    float d1x = p2.x - p1.x, d1y = p2.y - p1.y;
    float d2x = p4.x - p3.x, d2y = p4.y - p3.y;
    float wx = p1.x - p3.x, wy = p1.y - p3.y;
    // den is the cross product of the two directions, zero when they are parallel. u is the
    // position along p3-p4 and t along p1-p2, end points included. For (0, 0)-(4, 0) and (1,
    // -1)-(1, 3), den is 16, u and t are both 0.25, and the point is (1, 0).
    float den = d1x * d2y - d1y * d2x;
    float u = (d1x * wy - d1y * wx) / den;
    if (!(u >= 0.0f && u <= 1.0f))  // also false for the non-finite quotient of parallel lines
        return false;
    float t = (d2x * wy - d2y * wx) / den;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    // On a miss out is left untouched, so callers must check the return value before reading it.
    if (out)
        out->set(p1.x + d1x * t, p1.y + d1y * t);
    return true;
}

bool MathH::segmentIntersectsRect(const Vector2D& p1, const Vector2D& p2, const CQuadRect& rect)
{
    const Vector2D topLeft(rect.x, rect.y), topRight(rect.x + rect.width, rect.y);
    const Vector2D bottomRight(rect.x + rect.width, rect.y + rect.height), bottomLeft(rect.x, rect.y + rect.height);
    // Only the outline is tested: a segment lying wholly inside the rectangle meets no edge and
    // gives false.
    return segmentIntersection(p1, p2, topLeft, topRight, nullptr) ||
        segmentIntersection(p1, p2, topRight, bottomRight, nullptr) ||
        segmentIntersection(p1, p2, bottomLeft, bottomRight, nullptr) ||
        segmentIntersection(p1, p2, topLeft, bottomLeft, nullptr);
}

bool MathH::circleIntersectsRect(Vector2D* contact, float rx, float ry, float rw, float rh, float cx, float cy,
                                 float radius)
{
    // Limits the centre to the rectangle on each axis, which yields the nearest point; a centre
    // inside is its own nearest point. For rectangle (0, 0, 10, 10) and centre (13, 14) that is
    // (10, 10), with squared distance 25: radius 6 hits, radius 5 only touches and misses.
    float nx = rx + rw < cx ? rx + rw : (rx <= cx ? cx : rx);
    float ny = ry + rh < cy ? ry + rh : (ry <= cy ? cy : ry);
    float dx = cx - nx, dy = cy - ny;
    bool hit = dx * dx + dy * dy < radius * radius;
    if (contact && hit)
        contact->set(nx, ny);
    return hit;
}

bool MathH::rectsOverlap(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2)
{
    return x1 < x2 + w2 && x2 < x1 + w1 && y1 < y2 + h2 && y2 < y1 + h1;
}

bool MathH::pointsWithin(float x1, float y1, float x2, float y2, float r)
{
    float dx = x1 - x2, dy = y1 - y2;
    // A distance of exactly r counts here, unlike in circleIntersectsRect.
    return sqrt(dx * dx + dy * dy) <= r;
}

bool MathH::boxesOverlap(const Vector3D& centreA, const Vector3D& halfA, const Vector3D& centreB, const Vector3D& halfB)
{
    // Boxes overlap only if their centres are closer than the summed half sizes on all three axes;
    // touching faces do not count.
    return std::fabs(centreA.x - centreB.x) < halfA.x + halfB.x &&
        std::fabs(centreA.y - centreB.y) < halfA.y + halfB.y && std::fabs(centreA.z - centreB.z) < halfA.z + halfB.z;
}

void MathH::clampToEllipse(const Vector2D& v, Vector2D& out, float a, float b)
{
    // Dividing by the radii turns the ellipse into a unit circle; normalizing and scaling back
    // gives the boundary point in v's direction. With radii 4 and 2, (8, 0) becomes (4, 0). Both
    // radii must be non-zero.
    Vector2D e(v.x / a, v.y / b);
    e.normalize();
    e.x *= a;
    e.y *= b;
    // The boundary value is taken only when v reaches beyond it, so inner points keep their place
    // and a zero v stays zero.
    float ox = std::fabs(v.x) > std::fabs(e.x) ? e.x : v.x;
    float oy = std::fabs(v.y) > std::fabs(e.y) ? e.y : v.y;
    out.set(ox, oy);
}

void MathH::quaternionToEuler(const Quaternion& q, Vector3D& out)
{
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double ax = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
    double s = 2.0 * (w * y - z * x);
    // Rounding can push s slightly past 1 in magnitude, where asin would return NaN; the angle is
    // pinned to a quarter turn with s's sign. The formulas expect a unit quaternion.
    double ay = std::fabs(s) >= 1.0 ? std::copysign(M_PI / 2.0, s) : std::asin(s);
    double az = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
    out.set(float(ax), float(ay), float(az));
}

void MathH::eulerToQuaternion(const Vector3D& angles, Quaternion& out)
{
    // Quaternions hold half angles. A quarter turn about x alone gives w = x = 0.7071, which
    // quaternionToEuler reads back as atan2(1, 0).
    double cx = std::cos(angles.x * 0.5), sx = std::sin(angles.x * 0.5);
    double cy = std::cos(angles.y * 0.5), sy = std::sin(angles.y * 0.5);
    double cz = std::cos(angles.z * 0.5), sz = std::sin(angles.z * 0.5);
    out.w = float(cx * cy * cz + sx * sy * sz);
    out.x = float(sx * cy * cz - cx * sy * sz);
    out.y = float(cx * sy * cz + sx * cy * sz);
    out.z = float(cx * cy * sz - sx * sy * cz);
}

void MathH::computeTangents(int vertexCount, const float* positions, const float* texCoords, const float* normals,
                            int triangleCount, const unsigned int* indices, std::vector<float>& out)
{
    if (vertexCount <= 0)
        return;
    // Directions are summed per vertex over its triangles first, then made perpendicular to the
    // normal in the second loop. The sums need Vector3D's default value to be zero.
    std::vector<Vector3D> sTangents(static_cast<size_t>(vertexCount));
    std::vector<Vector3D> tTangents(static_cast<size_t>(vertexCount));
    for (int tri = 0; tri < triangleCount; ++tri) {
        unsigned int i[3] = {indices[tri * 3], indices[tri * 3 + 1], indices[tri * 3 + 2]};
        if (i[0] >= unsigned(vertexCount) || i[1] >= unsigned(vertexCount) || i[2] >= unsigned(vertexCount))
            continue;  // an index from a bad file: the triangle is left out
        const float* pa = positions + i[0] * 3;
        const float* pb = positions + i[1] * 3;
        const float* pc = positions + i[2] * 3;
        const float* ta = texCoords + i[0] * 2;
        const float* tb = texCoords + i[1] * 2;
        const float* tc = texCoords + i[2] * 2;
        float s1 = tb[0] - ta[0], s2 = tc[0] - ta[0];
        float t1 = tb[1] - ta[1], t2 = tc[1] - ta[1];
        // Twice the signed triangle area in texture space, negative for mirrored mappings. For
        // texture corners (0, 0), (1, 0), (0, 1) it is 1, and sdir and tdir equal the edges e1 and
        // e2.
        float det = s1 * t2 - s2 * t1;
        if (det == 0.0f)
            continue;  // no texture mapping to follow: contributes nothing
        float r = 1.0f / det;
        Vector3D e1(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
        Vector3D e2(pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]);
        Vector3D sdir((t2 * e1.x - t1 * e2.x) * r, (t2 * e1.y - t1 * e2.y) * r, (t2 * e1.z - t1 * e2.z) * r);
        Vector3D tdir((s1 * e2.x - s2 * e1.x) * r, (s1 * e2.y - s2 * e1.y) * r, (s1 * e2.z - s2 * e1.z) * r);
        // A tiny det can overflow r, and one non-finite direction would spoil the sums of all
        // three vertices.
        if (!std::isfinite(sdir.lengthSquared()) || !std::isfinite(tdir.lengthSquared()))
            continue;
        for (unsigned int v : i) {
            sTangents[v] += sdir;
            tTangents[v] += tdir;
        }
    }
    // Existing contents of out are kept and the new values follow them.
    out.reserve(out.size() + size_t(vertexCount) * 4);
    for (int v = 0; v < vertexCount; ++v) {
        Vector3D n(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]);
        const Vector3D& t = sTangents[size_t(v)];
        // Removes the part of t along the normal, which must have unit length: normal (0, 0, 1)
        // and t (3, 0, 4) leave (3, 0, 0).
        float nt = n.dot(t);
        Vector3D tangent(t.x - n.x * nt, t.y - n.y * nt, t.z - n.z * nt);
        tangent.normalize();
        Vector3D bitangent;
        n.cross(tangent, bitangent);
        // Records whether the summed t direction opposes the cross product, as with mirrored
        // textures. A zero dot product, as for a vertex without triangles, counts as +1.
        float handedness = bitangent.dot(tTangents[size_t(v)]) < 0.0f ? -1.0f : 1.0f;
        out.push_back(tangent.x);
        out.push_back(tangent.y);
        out.push_back(tangent.z);
        out.push_back(handedness);
    }
}

// ---- the math library -------------------------------------------------------------------------

float MathH::sqrt(float v)
{
    return std::sqrt(v);
}

float MathH::sin(float v)
{
    return std::sin(v);
}

float MathH::cos(float v)
{
    return std::cos(v);
}

const float* mathAbsf(const float* v)
{
    static float result;
    // Assigned separately from the declaration, because a static's initialiser runs only once and
    // would freeze the first result.
    result = std::fabs(*v);
    return &result;
}

const float* mathAtan2f(const float* y, const float* x)
{
    static float result;
    result = std::atan2(*y, *x);
    return &result;
}

const double* mathCeil(const double* v)
{
    static double result;
    result = std::ceil(*v);
    return &result;
}

const double* mathFloor(const double* v)
{
    static double result;
    result = std::floor(*v);
    return &result;
}

const float* mathSinf(const float* v)
{
    static float result;
    result = std::sin(*v);
    return &result;
}

const float* mathCosf(const float* v)
{
    static float result;
    result = std::cos(*v);
    return &result;
}

const double* mathSin(const double* v)
{
    static double result;
    result = std::sin(*v);
    return &result;
}

const double* mathCos(const double* v)
{
    static double result;
    result = std::cos(*v);
    return &result;
}

const double* mathAsin(const double* v)
{
    static double result;
    result = std::asin(*v);
    return &result;
}

const float* mathSqrtf(const float* v)
{
    static float result;
    result = std::sqrt(*v);
    return &result;
}

int mathSignBit(const double* v)
{
    return std::signbit(*v) ? 1 : 0;
}

int MathH::randomInt(int min, int max)
{
    if (min >= max)
        return min;
    // The span max - min must fit in an int. For 3 and 7 the remainder is 0 to 3, giving 3 to 6.
    return min + std::rand() % (max - min);
}

int MathH::randomInt(int max)
{
    // Guards the remainder against division by zero. For a negative max the remainder is still
    // non-negative, since rand is.
    if (max == 0)
        return 0;
    return std::rand() % max;
}
