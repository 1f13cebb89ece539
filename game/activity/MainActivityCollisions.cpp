/*
 * Tests and separates boxes and circles in the playfield plane. The public methods read
 * playfieldPlane once and reach the second axis through the helpers, so the same arithmetic serves
 * both planes. The two circle pushes share one contact step and differ only in which shape moves.
 * Nothing here changes the activity or the arguments: the corrected position is returned, and the
 * caller has to store it.
 */
#include "MainActivity.h"

#include "MathH.h"
#include "Vector2D.h"

namespace {

// The second axis of the playfield plane.
float& second(Vector3D& v, int32_t plane)
{
    return plane == 1 ? v.y : v.z;
}

float second(const Vector3D& v, int32_t plane)
{
    return plane == 1 ? v.y : v.z;
}

// x and the second axis set; the third axis 0.
Vector3D inPlane(float x, float s, int32_t plane)
{
    return plane == 1 ? Vector3D(x, s, 0.0f) : Vector3D(x, 0.0f, s);
}

// On a hit of the circle and the box: the box's nearest point c and the unit direction from the
// centre towards it scaled by the radius (zero for a centre inside the box).
bool contactAndReach(const Vector3D& corner, const Vector3D& size, const Vector3D& centre, float radius, int32_t plane,
                     Vector2D& c, Vector2D& reach)
{
    if (!MathH::circleIntersectsRect(&c, corner.x, second(corner, plane), size.x, second(size, plane), centre.x,
                                     second(centre, plane), radius))
        return false;
    // Both 2D vectors hold the second axis in y, whichever plane is in use.
    reach.set(c.x - centre.x, c.y - second(centre, plane));
    reach.normalize() *= radius;
    return true;
}

}  // namespace

bool MainActivity::boxesOverlap(const Vector3D& a, const Vector3D& sa, const Vector3D& b, const Vector3D& sb) const
{
    const int32_t p = playfieldPlane;
    if (a.x >= b.x + sb.x || second(a, p) >= second(b, p) + second(sb, p))
        return false;
    if (b.x >= a.x + sa.x || second(b, p) >= second(a, p) + second(sa, p))
        return false;
    return true;
}

bool MainActivity::circleHitsBox(const Vector3D& corner, const Vector3D& size, const Vector3D& centre,
                                 float radius) const
{
    const int32_t p = playfieldPlane;
    return MathH::circleIntersectsRect(nullptr, corner.x, second(corner, p), size.x, second(size, p), centre.x,
                                       second(centre, p), radius);
}

Vector3D MainActivity::pushCircleOutOfBox(const Vector3D& centre, const Vector3D& corner, const Vector3D& size,
                                          float radius) const
{
    const int32_t p = playfieldPlane;
    Vector2D c, d;
    if (!contactAndReach(corner, size, centre, radius, p, c, d))
        return centre;
    // Stepping back from the contact by the radius keeps the centre on its own side: centre (8,
    // 2), radius 3 and a box from (10, 0) sized (4, 4) give c (10, 2), d (3, 0) and the new centre
    // (7, 2).
    return inPlane(c.x - d.x, c.y - d.y, p);
}

Vector3D MainActivity::pushBoxFromCircle(const Vector3D& corner, const Vector3D& size, const Vector3D& centre,
                                         float radius) const
{
    const int32_t p = playfieldPlane;
    Vector2D c, d;
    if (!contactAndReach(corner, size, centre, radius, p, c, d))
        return corner;
    // The circle's rim in the direction of the contact. With centre x 8, radius 3 and contact x 10
    // the rim is at 11, so the corner moves by +1.
    const float edgeX = centre.x + d.x;
    const float edgeS = second(centre, p) + d.y;
    return inPlane(corner.x + (edgeX - c.x), second(corner, p) + (edgeS - c.y), p);
}

Vector3D MainActivity::pushOutOfBox(const Vector3D& m, const Vector3D& sm, const Vector3D& o, const Vector3D& so,
                                    bool alongX, bool alongSecond) const
{
    const int32_t p = playfieldPlane;
    Vector3D result(m);
    // Each axis is tested alone: an overlap on x moves the mover even when the boxes are apart on
    // the other axis, so callers choose the axes after their own hit test.
    if (alongX && o.x < m.x + sm.x && m.x < o.x + so.x) {
        const float pastLow = m.x + sm.x - o.x;
        const float pastHigh = o.x + so.x - m.x;
        // The shorter way out wins: a mover at 3, 4 wide, against an obstacle from 6 to 16 is 1
        // past the low side and 13 from the high one, so it lands at 1.999. A tie goes to the high
        // side here, to the low side on the second axis.
        result.x = pastLow >= pastHigh ? o.x + so.x + 0.001f : o.x - sm.x - 0.001f;
    }
    const float ms = second(m, p), sms = second(sm, p), os = second(o, p), sos = second(so, p);
    if (alongSecond && ms <= os + sos && os <= ms + sms) {
        const float pastLow = ms + sms - os;
        const float pastHigh = os + sos - ms;
        second(result, p) = pastHigh < pastLow ? os + sos + 0.001f : os - sms - 0.001f;
    }
    return result;
}
