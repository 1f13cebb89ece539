/*
 * Exercises the maths helpers with tables of hand-worked cases, backed by seeded random loops
 * where a property must hold over a whole range. The tests share only the constant pi and can run
 * in any order. They pin down edge behaviour that callers could come to depend on: which
 * comparisons are strict, how ties and wrapped angles resolve, and what happens to an output when
 * there is no result. The rotation test also uses Matrix4 as an independent reference for the
 * quaternion conversion.
 */
#include "MathH.h"
#include "Matrix4.h"
#include "Quaternion.h"
#include "Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
const float pi = 3.14159265f;
}

TEST(MathH, ByteOrderAndSigns)
{
    EXPECT_EQ(MathH::swap16(0x1122), 0x2211);
    EXPECT_EQ(MathH::swap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(MathH::swap64(0x1122334455667788ull), 0x8877665544332211ull);
    // The stored form is big-endian whatever the host is.
    uint64_t stored = MathH::toBigEndian64(0x0102030405060708ull);
    unsigned char bytes[8];
    // Copying the raw bytes shows their order in memory, which comparing integers could not
    // reveal.
    std::memcpy(bytes, &stored, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], i + 1);

    // 1e-7 is under one float step above 1, so the sum rounds to about 1 + 1.19e-7. That gap
    // already counts as different, while 5e-8 in the next check still counts as equal.
    EXPECT_FALSE(MathH::isEqual(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(MathH::isEqual(0.0f, 5e-8f));
    EXPECT_TRUE(MathH::isEqual(2.0f, 2.0f));
    // -0.0 compares equal to 0.0, so a plain "less than zero" test would fail here; the sign
    // itself has to be examined.
    EXPECT_TRUE(MathH::isNegative(-0.0));
    EXPECT_TRUE(MathH::isNegative(-3.0));
    EXPECT_FALSE(MathH::isNegative(0.0));
    struct SignCase
    {
        // The result has the size of a and the sign of b, with a zero b counting as positive. For
        // a = 0 either signed zero would pass, as the two compare equal.
        double a, b, result;
    } signs[] = {{2, -1, -2}, {-2, 1, 2}, {2, 3, 2}, {-2, -3, -2}, {2, 0, 2}, {0, -1, 0}};
    for (const SignCase& c : signs)
        EXPECT_EQ(MathH::matchSign(c.a, c.b), c.result) << c.a << " " << c.b;
    EXPECT_EQ(MathH::abs(-2.5f), 2.5f);
    EXPECT_EQ(MathH::abs(-2.5), 2.5);
}

TEST(MathH, Angles)
{
    EXPECT_FLOAT_EQ(MathH::toRadians(180), pi);
    EXPECT_FLOAT_EQ(MathH::toDegrees(pi / 2), 90);
    struct NearestCase
    {
        // The first angle is shifted by whole turns until it lies within half a turn of the
        // second: -90 near 200 becomes 270, which is 70 away instead of 290.
        float a, b, result;
    } nearest[] = {{350, 10, -10}, {10, 350, 370}, {-90, 0, -90}, {-90, 200, 270}, {45, 40, 45}};
    for (const NearestCase& c : nearest)
        EXPECT_NEAR(MathH::nearestAngleDegrees(c.a, c.b), c.result, 1e-3f) << c.a << " near " << c.b;

    // The direction (0, -1) lies at -pi/2, which is wrapped up to 3 * pi / 2 so that the result is
    // not negative.
    EXPECT_FLOAT_EQ(MathH::angle360(Vector2D(0, -1)), 3 * pi / 2);
    EXPECT_FLOAT_EQ(MathH::angle360(Vector2D(1, 0)), 0);
    EXPECT_EQ(MathH::angleOf(Vector2D(0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(MathH::angleOf(Vector2D(0, 3)), pi / 2);
    EXPECT_FLOAT_EQ(MathH::angleOfDegrees(Vector2D(-2, 0)), 180);

    struct HeadingCase
    {
        Vector2D v;
        // Heading 0 points along -y and grows towards +x. The result is the equivalent angle
        // closest to ref: (-1, 0) is -90 near 0 but 270 near 200. For (0, 1) near 0, both 180 and
        // -180 are equally close and -180 is expected.
        float ref, result;
    } headings[] = {{{0, -1}, 0, 0},   {{1, 0}, 0, 90},   {{0, 1}, 0, -180},
                    {{0, 1}, 90, 180}, {{-1, 0}, 0, -90}, {{-1, 0}, 200, 270}};
    for (const HeadingCase& c : headings)
        EXPECT_NEAR(MathH::headingDegrees(c.v, c.ref), c.result, 1e-4f) << c.v.x << "," << c.v.y << " ref " << c.ref;
}

TEST(MathH, RotateTowardsReachesItsTarget)
{
    struct Case
    {
        // Turning takes the shorter way, across zero if need be: from 10 towards 350 by 5 gives 5.
        // A step larger than the gap lands on the target, as from 350 to 10 by 50.
        float target, current, step, result;
    } cases[] = {
        {350, 10, 5, 5},  {12, 10, 5, 12},   {10, 10, 5, 10},    {100, 10, 5, 15},
        {10, 100, 5, 95}, {10, 350, 50, 10}, {350, 10, 50, 350},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathH::rotateTowardsDegrees(c.target, c.current, c.step), c.result)
            << c.target << " from " << c.current << " by " << c.step;

    // Whatever the step, turning settles on the target and stays there.
    std::mt19937 random(9);
    std::uniform_real_distribution<float> angle(-720, 720), step(0.5f, 170);
    for (int i = 0; i < 500; ++i) {
        float target = angle(random), current = angle(random), s = step(random);
        // fmod keeps the sign of its argument, so a full turn is added and the remainder taken
        // again: -30 stays -30, becomes 330, and stays 330. This matches the 0..360 range in which
        // results are expected.
        float wrapped = std::fmod(std::fmod(target, 360.0f) + 360.0f, 360.0f);
        // The longest way is 180 degrees, which takes 360 turns at the smallest step of 0.5, so
        // 400 leaves some room for the first wrap and for rounding.
        for (int turn = 0; turn < 400 && current != wrapped; ++turn)
            current = MathH::rotateTowardsDegrees(target, current, s);
        EXPECT_NEAR(current, wrapped, 1e-3f) << target << " by " << s;
        EXPECT_NEAR(MathH::rotateTowardsDegrees(target, current, s), wrapped, 1e-3f);
    }
    float radians = 0.1f;
    // The short way from 0.1 to 6.2 runs backwards through zero and is only about 0.18 long. The
    // first step therefore arrives, and the remaining ones check that the angle does not drift off
    // again.
    for (int turn = 0; turn < 100; ++turn)
        radians = MathH::rotateTowards(6.2f, radians, 1.0f);
    EXPECT_FLOAT_EQ(radians, 6.2f);
}

TEST(MathH, ApproachClampAndMove)
{
    struct Case
    {
        // The step shrinks the magnitude without crossing zero: -1 moves to -0.75, while 0.05 with
        // a step of 0.1 stops at 0.
        float a, step, result;
    } approaches[] = {{0.05f, 0.1f, 0}, {-1, 0.25f, -0.75f}, {0, 1, 0}, {2, 0.5f, 1.5f}, {-0.1f, 0.5f, 0}};
    for (const Case& c : approaches)
        EXPECT_FLOAT_EQ(MathH::approachZero(c.a, c.step), c.result);

    struct AroundCase
    {
        // b is limited to the band from a - c to a + c: around 10 with 3, 20 becomes 13 and 0
        // becomes 7, while 11 passes unchanged.
        float a, b, c, result;
    } arounds[] = {{10, 0, 3, 7}, {10, 20, 3, 13}, {10, 11, 3, 11}, {10, 10, 3, 10}, {10, 7, 3, 7}};
    for (const AroundCase& c : arounds)
        EXPECT_FLOAT_EQ(MathH::clampAround(c.a, c.b, c.c), c.result);

    EXPECT_EQ(MathH::clamp(5, 10, 0), 0.0f);  // the maximum wins when min > max
    EXPECT_EQ(MathH::clamp(-1, 0, 1), 0.0f);
    EXPECT_EQ(MathH::clamp(0.5f, 0, 1), 0.5f);
    const float range[2] = {0, 1};
    EXPECT_EQ(MathH::clampToRange(range, 1.5f), 1.0f);
    EXPECT_EQ(MathH::clampToRange(range, -0.5f), 0.0f);
    EXPECT_EQ(MathH::max(3, 4), 4);
    EXPECT_EQ(MathH::min(-3LL, 4LL), -3LL);
    // The largest unsigned 64-bit value would turn into -1 as a signed number and lose against 1,
    // so the comparison has to stay unsigned.
    EXPECT_EQ(MathH::max(18446744073709551615ull, 1ull), 18446744073709551615ull);
    EXPECT_EQ(MathH::min(2.5f, -1.0f), -1.0f);

    // Each axis moves by its own step and stops at the target: y would go from 10 to -10 with a
    // step of 20 but ends at 0.
    Vector3D* moved = MathH::moveTowards(Vector3D(0, 10, 5), Vector3D(3, 0, 5), Vector3D(1, 20, 1));
    EXPECT_TRUE(*moved == Vector3D(1, 0, 5));
    moved = MathH::moveTowards(Vector3D(0, 10, 5), Vector3D(3, 0, 5), 2.0f);
    EXPECT_TRUE(*moved == Vector3D(2, 8, 5));
    Vector2D* flat = MathH::moveTowards(Vector2D(0, 0), Vector2D(-1, 5), Vector2D(3, 3));
    EXPECT_TRUE(*flat == Vector2D(-1, 3));
    // A single step applies to each axis separately, not along the straight line, so both
    // coordinates move by 0.5 although the distances are 1 and 5.
    flat = MathH::moveTowards(Vector2D(0, 0), Vector2D(-1, 5), 0.5f);
    EXPECT_TRUE(*flat == Vector2D(-0.5f, 0.5f));
}

TEST(MathH, RoundingAndInterpolation)
{
    struct Case
    {
        // Halves round away from zero, so -2.5 gives -3. The last case lies beyond the 32-bit
        // integer range, where going through an int would fail.
        double x, result;
    } rounds[] = {{-2.5, -3}, {2.5, 3}, {0, 0}, {2.4, 2}, {-2.4, -2}, {1e10 + 0.5, 1e10 + 1}};
    for (const Case& c : rounds)
        EXPECT_EQ(MathH::round(c.x), c.result) << c.x;
    Vector2D v(1.5f, -1.5f);
    MathH::round(v);
    EXPECT_TRUE(v == Vector2D(2, -2));
    EXPECT_TRUE(*MathH::round(Vector3D(0.49f, -0.5f, 7.5f)) == Vector3D(0, -1, 8));
    EXPECT_EQ(MathH::floor(-1.5), -2.0);
    EXPECT_EQ(MathH::ceil(-1.5), -1.0);

    EXPECT_FLOAT_EQ(MathH::smoothstep(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(MathH::smoothstep(0, 1, 2), 1);
    EXPECT_FLOAT_EQ(MathH::smoothstep(0, 1, -1), 0);
    // t = 0.5 / 2 = 0.25, and t * t * (3 - 2 * t) = 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(MathH::smoothstep(0, 2, 0.5f), 0.15625f);
    // Neither direction is clamped: 2 + (4 - 2) * 1.5 = 5 lies past the end, and the inverse
    // returns 1.5 for it.
    EXPECT_FLOAT_EQ(MathH::lerp(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(MathH::inverseLerp(2, 4, 5), 1.5f);
}

TEST(MathH, RotationsAndPolarVectors)
{
    Vector2D v(1, 0);
    // Both new coordinates need the old x and y. Storing x first and then reading it for y would
    // give (0, 0) instead of (0, 1).
    MathH::rotateVector(v, v, pi / 2);  // in place
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    Vector3D w(1, 0, 7);
    // This overload takes sine before cosine, so 1 and 0 mean a quarter turn. z passes through
    // unchanged.
    MathH::rotateVector(w, w, 1.0f, 0.0f);
    EXPECT_TRUE(w == Vector3D(0, 1, 7));

    float x = 1, y = 0;
    // The point is turned about the origin first, giving (0, 1), and (5, 5) is added afterwards.
    // The last two arguments are thus an offset, not a pivot.
    MathH::rotatePoint(x, y, 90, 5, 5);
    EXPECT_NEAR(x, 5, 1e-6f);
    EXPECT_NEAR(y, 6, 1e-6f);

    Vector2D around;
    MathH::rotateAroundPivot(Vector2D(3, 2), Vector2D(2, 2), around, pi);
    EXPECT_NEAR(around.x, 1, 1e-6f);
    EXPECT_NEAR(around.y, 2, 1e-6f);

    // The starting values show that all three components are overwritten, z with 0.
    Vector3D polar(9, 9, 9);
    MathH::fromPolar(polar, pi / 2, 2);
    EXPECT_NEAR(polar.x, 0, 1e-6f);
    EXPECT_NEAR(polar.y, 2, 1e-6f);
    EXPECT_EQ(polar.z, 0.0f);
    Vector2D fromSinCos;
    MathH::fromSinCos(fromSinCos, 0.6f, 0.8f, 10);
    EXPECT_TRUE(fromSinCos == Vector2D(8, 6));
}

TEST(MathH, TwoDimensionalTests)
{
    struct SegmentCase
    {
        // A hit needs the crossing to lie on both segments, ends included. Parallel segments count
        // as a miss even if they overlap on one line.
        Vector2D p1, p2, p3, p4;
        bool hit;
        Vector2D at;
    } segments[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}}, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},  // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},                                                  // collinear
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true, {1, 1}},  // meeting at an end
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},    // the lines cross beyond the first segment
    };
    for (const SegmentCase& c : segments) {
        Vector2D at(-7, -7);
        EXPECT_EQ(MathH::segmentIntersection(c.p1, c.p2, c.p3, c.p4, &at), c.hit);
        if (c.hit) {
            EXPECT_NEAR(at.x, c.at.x, 1e-6f);
            EXPECT_NEAR(at.y, c.at.y, 1e-6f);
        }
        EXPECT_EQ(MathH::segmentIntersection(c.p1, c.p2, c.p3, c.p4, nullptr), c.hit);
    }

    struct CircleCase
    {
        // The contact is the rectangle's point nearest the centre, and its distance must be
        // strictly below the radius. For (12, 12) the nearest corner is sqrt(8) = 2.83 away, so
        // radius 3 hits and 2.8 misses.
        float cx, cy, radius;
        bool hit;
        Vector2D contact;
    } circles[] = {
        {5, 5, 1, true, {5, 5}},      // centre inside
        {12, 5, 3, true, {10, 5}},    // right of the rectangle
        {13, 5, 3, false, {}},        // touching only
        {12, 12, 3, true, {10, 10}},  // near a corner
        {12, 12, 2.8f, false, {}},   {-1, 3, 2, true, {0, 3}},
    };
    for (const CircleCase& c : circles) {
        Vector2D contact(-1, -1);
        EXPECT_EQ(MathH::circleIntersectsRect(&contact, 0, 0, 10, 10, c.cx, c.cy, c.radius), c.hit)
            << c.cx << "," << c.cy;
        // A miss must leave the caller's contact point as it was.
        EXPECT_TRUE(contact == (c.hit ? c.contact : Vector2D(-1, -1)));
        EXPECT_EQ(MathH::circleIntersectsRect(nullptr, 0, 0, 10, 10, c.cx, c.cy, c.radius), c.hit);
    }

    struct RectCase
    {
        // Rectangles that merely share an edge do not overlap, as with x = 10 next to a width of
        // 10.
        float x, y, w, h;
        bool overlap;
    } rects[] = {
        {5, 5, 10, 10, true}, {10, 0, 5, 5, false},   {0, 10, 5, 5, false},  {-5, -5, 5, 5, false},
        {2, 2, 1, 1, true},   {-5, -5, 30, 30, true}, {20, 20, 1, 1, false}, {9.5f, 9.5f, 1, 1, true},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(MathH::rectsOverlap(0, 0, 10, 10, c.x, c.y, c.w, c.h), c.overlap) << c.x << "," << c.y;
        // Swapping the two rectangles must not change the answer.
        EXPECT_EQ(MathH::rectsOverlap(c.x, c.y, c.w, c.h, 0, 0, 10, 10), c.overlap) << c.x << "," << c.y;
    }

    // The limit itself counts as within here, unlike the strict overlap checks: the 3-4-5 triangle
    // gives a distance of exactly 5.
    EXPECT_TRUE(MathH::pointsWithin(0, 0, 3, 4, 5));
    EXPECT_FALSE(MathH::pointsWithin(0, 0, 3, 4, 4.99f));
    // The second and fourth arguments act as half sizes around a centre: 1 + 1 = 2 exceeds a
    // distance of 1.5, but a distance of 2 only touches.
    EXPECT_TRUE(MathH::boxesOverlap(Vector3D(0, 0, 0), Vector3D(1, 1, 1), Vector3D(1.5f, 0, 0), Vector3D(1, 1, 1)));
    EXPECT_FALSE(MathH::boxesOverlap(Vector3D(0, 0, 0), Vector3D(1, 1, 1), Vector3D(2, 0, 0), Vector3D(1, 1, 1)));

    Vector2D clamped;
    MathH::clampToEllipse(Vector2D(10, 0), clamped, 2, 1);
    EXPECT_TRUE(clamped == Vector2D(2, 0));
    MathH::clampToEllipse(Vector2D(0.5f, 0.1f), clamped, 2, 1);
    EXPECT_TRUE(clamped == Vector2D(0.5f, 0.1f));
}

TEST(MathH, EulerAnglesAndQuaternions)
{
    Vector3D angles(9, 9, 9);
    MathH::quaternionToEuler(Quaternion(0, 0, 0, 1), angles);
    EXPECT_TRUE(angles == Vector3D(0, 0, 0));
    // The quaternion is not of unit length, and its pitch sits right at the pole, yet exactly a
    // quarter turn is expected.
    MathH::quaternionToEuler(Quaternion(0, 1, 0, 1), angles);
    EXPECT_EQ(angles.y, float(M_PI / 2));

    std::mt19937 random(17);
    // Pitch stays inside a quarter turn and the other angles inside half a turn. Beyond that,
    // several triples describe the same rotation and the way back could return another one.
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f), pitch(-1.5f, 1.5f);
    for (int i = 0; i < 200; ++i) {
        Vector3D in(angle(random), pitch(random), angle(random));
        Quaternion q;
        MathH::eulerToQuaternion(in, q);
        Vector3D back;
        MathH::quaternionToEuler(q, back);
        EXPECT_NEAR(back.x, in.x, 2e-4f);
        EXPECT_NEAR(back.y, in.y, 2e-4f);
        EXPECT_NEAR(back.z, in.z, 2e-4f);

        // About x first, then y, then z: R = Rz * Ry * Rx.
        Matrix4 expected, actual;
        // Each rotate multiplies on the right, so the calls run in the reverse of the order in
        // which the rotations act on a point.
        expected.rotate(MathH::toDegrees(in.z), 0, 0, 1);
        expected.rotate(MathH::toDegrees(in.y), 0, 1, 0);
        expected.rotate(MathH::toDegrees(in.x), 1, 0, 0);
        q.toMatrix(actual);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(actual.m[k], expected.m[k], 1e-5f) << k;
    }
}

TEST(MathH, TangentsFollowTheTextureMapping)
{
    // A unit quad in the x/y plane facing +z, as two triangles.
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const unsigned int indices[6] = {0, 1, 2, 0, 2, 3};
    struct Case
    {
        const char* name;
        float uv[8];
        float tangent[3];
        // The sign by which cross(normal, tangent) must be multiplied to point along growing v. In
        // the mirrored case, z cross -x gives -y while v grows along +y, hence -1. Without a
        // mapping the tangent is zero and the sign stays 1.
        float handedness;
    } cases[] = {
        {"u along x", {0, 0, 1, 0, 1, 1, 0, 1}, {1, 0, 0}, 1},
        {"u against x (mirrored)", {0, 0, -1, 0, -1, 1, 0, 1}, {-1, 0, 0}, -1},
        {"u along y, v against x (turned)", {0, 0, 0, -1, 1, -1, 1, 0}, {0, 1, 0}, 1},
        {"u along y, v along x (swapped)", {0, 0, 0, 1, 1, 1, 1, 0}, {0, 1, 0}, -1},
        {"v flipped", {0, 0, 1, 0, 1, -1, 0, -1}, {1, 0, 0}, -1},
        {"no mapping", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        std::vector<float> out;
        MathH::computeTangents(4, positions, c.uv, normals, 2, indices, out);
        // A fatal check, because the loop below would read past a shorter vector. Four floats are
        // stored per vertex.
        ASSERT_EQ(out.size(), 16u) << c.name;
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out[v * 4 + k], c.tangent[k], 1e-6f) << c.name << " vertex " << v;
            EXPECT_EQ(out[v * 4 + 3], c.handedness) << c.name << " vertex " << v;
        }
    }

    // A triangle with an index past the vertices is left out rather than read.
    const unsigned int bad[6] = {0, 1, 2, 0, 2, 99};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    std::vector<float> out;
    MathH::computeTangents(4, positions, uv, normals, 2, bad, out);
    EXPECT_EQ(out.size(), 16u);
    // Vertex 0 still gets its tangent from the valid first triangle, although the bad one uses it
    // as well.
    EXPECT_NEAR(out[0], 1, 1e-6f);
    EXPECT_EQ(out[12], 0.0f);  // vertex 3 belongs only to the bad triangle
}
