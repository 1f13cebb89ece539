/*
 * Tests planes, bounding boxes and view frustums, partly with small cases worked out by hand and
 * partly with random input compared with a slower, independent calculation. For the frustum that
 * reference is bruteOutcode, which tests a point in clip space, while the frustum itself works
 * from planes taken out of the same matrix. Points too near a plane are skipped, since rounding
 * could put them on either side. The random generators have fixed seeds, so a failure repeats on
 * the next run.
 */
#include "BoundingBox.h"
#include "Frustum.h"
#include "Matrix4.h"
#include "Plane.h"
#include "Quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace {

// Compares each component by itself, so the tolerance limits the error per axis and not the
// distance between the two vectors.
void expectNear(const Vector3D& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The six clip conditions straight from the clip coordinates: bit i when the point is on or
// behind plane i (right, left, bottom, top, far, near). margin reports points too close to call.
int bruteOutcode(const Matrix4& m, const Vector3D& p, bool& tooClose)
{
    // The matrix is stored by columns, so row r of the product uses elements r, 4 + r, 8 + r and
    // 12 + r. Working in double keeps the reference more exact than the float code it judges.
    double c[4];
    for (int row = 0; row < 4; ++row)
        c[row] = double(m.m[row]) * p.x + double(m.m[4 + row]) * p.y + double(m.m[8 + row]) * p.z + m.m[12 + row];
    const double w = c[3];
    // A point is inside when -w < x, y, z < w, which gives two differences per axis. With the unit
    // cube and the point (2, 0, 0), w - x = -1 sets bit 0 and the other five stay positive. They
    // are not true distances, but only their sign goes into the code.
    const double distances[6] = {w - c[0], w + c[0], w + c[1], w - c[1], w - c[2], w + c[2]};
    int code = 0;
    for (int i = 0; i < 6; ++i) {
        // The flag is only ever set here, never cleared. The caller starts it at false and can
        // then gather it over several points, as the box test does with eight corners.
        if (std::fabs(distances[i]) < 1e-3)
            tooClose = true;
        if (distances[i] <= 0)
            code |= 1 << i;
    }
    return code;
}

Matrix4 perspectiveView()
{
    Matrix4 projection, view, combined;
    projection.setPerspective(60, 16.0f / 9.0f, 0.5f, 100);
    Matrix4::setLookAt(Vector3D(3, 4, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0), view);
    // The projection stands on the left, so a point goes through the view first and is then
    // projected.
    Matrix4::multiply(combined, projection, view);
    return combined;
}

BoundingBox boxAt(const Vector3D& centre, float half)
{
    BoundingBox box(Vector3D(centre.x - half, centre.y - half, centre.z - half),
                    Vector3D(centre.x + half, centre.y + half, centre.z + half));
    // The transform works out the corners, face centres and planes from the local box; the
    // identity leaves the box where it was built.
    box.transform(*Matrix4::identity);
    return box;
}

}  // namespace

TEST(Plane, DistanceClassifyAndPointsOnIt)
{
    Plane up;
    EXPECT_EQ(up.distance(Vector3D(0, 5, 0)), 5.0f);
    // classify gives 2 on the plane, 0 in front and 1 behind. It uses no tolerance: a height of
    // 1e-7 already counts as in front.
    EXPECT_EQ(up.classify(Vector3D(3, 0, -2)), 2);
    EXPECT_EQ(up.classify(Vector3D(0, 1e-7f, 0)), 0);
    EXPECT_EQ(up.classify(Vector3D(0, -1e-7f, 0)), 1);
    up.reset();
    EXPECT_TRUE(up.normal == Vector3D(0, 0, 0));
    // The distance is normal * point + d, so this plane lies at x = 2 and a point at x = 5 is 5 -
    // 2 = 3 away.
    up.set(1, 0, 0, -2);
    EXPECT_EQ(up.distance(Vector3D(5, 9, 9)), 3.0f);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    for (int i = 0; i < 200; ++i) {
        Vector3D p[3];
        for (Vector3D& v : p)
            v.set(coordinate(random), coordinate(random), coordinate(random));
        // createFromPoints returns a new plane that the caller must delete, hence the unique_ptr.
        std::unique_ptr<Plane> plane(Plane::createFromPoints(&p[0], &p[1], &p[2]));
        EXPECT_NEAR(plane->normal.length(), 1.0f, 1e-5f);
        // The points reach out to 50, so float error in d is larger here than in the normal, and
        // the tolerance is wider to match.
        for (const Vector3D& v : p)
            EXPECT_NEAR(plane->distance(v), 0.0f, 1e-3f);
    }
    Vector3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    std::unique_ptr<Plane> facing(Plane::createFromPoints(&a, &b, &c));
    expectNear(facing->normal, 0, 0, 1);  // counter-clockwise points face the viewer
    Vector3D d(2, 0, 0);
    std::unique_ptr<Plane> collinear(Plane::createFromPoints(&a, &b, &d));
    // Three points on one line span no plane. Their cross product has length zero, and the normal
    // must stay zero instead of being divided by that length.
    EXPECT_TRUE(collinear->normal == Vector3D(0, 0, 0));
}

TEST(BoundingBox, BuildingAndMerging)
{
    const float one[3] = {1, 2, 3};
    // The count is in floats, not points, so 3 means a single point and gives a box without
    // volume.
    std::unique_ptr<BoundingBox> box(BoundingBox::createFromPoints(one, 3));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->min == Vector3D(1, 2, 3));
    EXPECT_TRUE(box->max == Vector3D(1, 2, 3));
    EXPECT_TRUE(box->localMin == box->min);
    EXPECT_EQ(BoundingBox::createFromPoints(nullptr, 3), nullptr);
    EXPECT_EQ(BoundingBox::createFromPoints(one, 0), nullptr);

    const float points[7] = {1, -1, 0, -2, 5, 4, 100};  // the loose seventh float is no point
    Vector3D min, max;
    // Seven floats make two whole points, (1, -1, 0) and (-2, 5, 4); the 100 must not turn up in
    // the result.
    EXPECT_TRUE(BoundingBox::minMaxOfPoints(points, 7, min, max));
    EXPECT_TRUE(min == Vector3D(-2, -1, 0));
    EXPECT_TRUE(max == Vector3D(1, 5, 4));
    EXPECT_FALSE(BoundingBox::minMaxOfPoints(nullptr, 3, min, max));
    // Two floats are less than one point, so there is nothing to extend with and the call reports
    // false.
    EXPECT_FALSE(BoundingBox::extend(points, 2, min, max));
    const float far[3] = {20000, 0, 0};
    BoundingBox::minMaxOfPoints(far, 3, min, max);
    EXPECT_EQ(min.x, 9999.0f);  // beyond the seed on every vertex: the seed stays

    BoundingBox a(Vector3D(0, 0, 0), Vector3D(1, 1, 1));
    // Merging takes the smaller minimum and the larger maximum per axis: x runs from -1 to 1 and y
    // from 0 to 3, while z stays 0 to 1. The local box must follow, because a later transform
    // starts from it.
    a.merge(BoundingBox(Vector3D(-1, 0.5f, 0.5f), Vector3D(0.5f, 3, 0.5f)));
    EXPECT_TRUE(a.min == Vector3D(-1, 0, 0));
    EXPECT_TRUE(a.max == Vector3D(1, 3, 1));
    EXPECT_TRUE(a.localMin == a.min);
    EXPECT_TRUE(a.localMax == a.max);
}

TEST(BoundingBox, TransformKeepsCornersFacesAndRadius)
{
    BoundingBox box(Vector3D(-1, -2, -3), Vector3D(1, 2, 3));
    box.transform(*Matrix4::identity);
    EXPECT_TRUE(box.min == Vector3D(-1, -2, -3));
    EXPECT_TRUE(box.max == Vector3D(1, 2, 3));
    expectNear(box.centre, 0, 0, 0);
    // The radius is the largest half extent, here 3 along z. It is not the distance to a corner,
    // which would be about 3.74, so a sphere of this radius does not enclose the box.
    EXPECT_FLOAT_EQ(box.radius, 3);
    expectNear(box.corners[2], 1, 2, -3);
    expectNear(box.corners[7], -1, 2, 3);
    expectNear(box.faceCentres[0], 0, 0, -3);
    expectNear(box.faceCentres[5], 1, 0, 0);
    expectNear(box.planes[0].normal, 0, 0, 1);  // inward from the min z face
    // The plane passes through z = -3, where 1 * -3 + 3 = 0. Points inside the box have positive
    // distances.
    EXPECT_FLOAT_EQ(box.planes[0].d, 3);
    expectNear(box.planes[4].normal, 1, 0, 0);
    EXPECT_FLOAT_EQ(box.planes[4].d, 1);
    // Transforming again must give the same radius, not one built upon the earlier result.
    box.transform(*Matrix4::identity);
    EXPECT_FLOAT_EQ(box.radius, 3);

    Matrix4 m;
    // The rotation is added after the translation and so acts on a point first. A quarter turn
    // takes (x, y) to (-y, x): x from 0 to 2 and y from 0 to 1 become x from -1 to 0 and y from 0
    // to 2, and the move by 10 then gives 9 to 10.
    m.translate(10, 0, 0);
    m.rotate(90, 0, 0, 1);
    BoundingBox turned(Vector3D(0, 0, 0), Vector3D(2, 1, 1));
    turned.transform(m);
    expectNear(turned.min, 9, 0, 0);
    expectNear(turned.max, 10, 2, 1);
    expectNear(turned.centre, 9.5f, 1, 0.5f);
    EXPECT_TRUE(turned.localMax == Vector3D(2, 1, 1));
    // A turn by 90 degrees about z has the quaternion parts z = sin 45 and w = cos 45, both the
    // square root of 0.5.
    EXPECT_NEAR(turned.rotation.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turned.rotation.w, std::sqrt(0.5f), 1e-6f);
}

TEST(BoundingBox, OverlapsAndPlanes)
{
    BoundingBox unit(Vector3D(0, 0, 0), Vector3D(1, 1, 1));
    // partlyOverlaps is true when the boxes overlap and the other one is not wholly within this
    // one. It is therefore not symmetric: a box inside gives false, a box around it gives true.
    struct Case
    {
        Vector3D min, max;
        bool overlaps, partly;
    } cases[] = {
        {{1, 0, 0}, {2, 1, 1}, true, true},                           // touching on a face
        {{0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}, true, false},  // inside
        {{0, 0, 0}, {1, 1, 1}, true, false},                          // the same box
        {{0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, true, true},
        {{1.1f, 0, 0}, {2, 1, 1}, false, false},
        {{-1, -1, -1}, {2, 2, 2}, true, true},  // around it
    };
    for (const Case& c : cases) {
        BoundingBox other(c.min, c.max);
        EXPECT_EQ(unit.overlaps(other), c.overlaps) << c.min.x;
        EXPECT_EQ(unit.partlyOverlaps(other), c.partly) << c.min.x;
    }

    // The sides are numbered as in Plane::classify: 0 in front, 1 behind, 2 when the plane cuts or
    // touches the box. For the second plane, -x - 2 runs from -2 to -3 over the box, so the box is
    // behind.
    struct PlaneCase
    {
        Plane plane;
        int side;
    } planes[] = {
        {{1, 0, 0, 1}, 0},                          // x = -1: the box is in front
        {{-1, 0, 0, -2}, 1},                        // x = -2 facing -x: behind
        {{1, 0, 0, 0}, 2},                          // touching with its min x face
        {{0, 1, 0, -0.5f}, 2}, {{0, -1, 0, 1}, 2},  // touching with its max y face
    };
    for (const PlaneCase& c : planes)
        EXPECT_EQ(unit.classifyPlane(c.plane), c.side) << c.plane.normal.x << "," << c.plane.d;
}

TEST(BoundingBox, LineAndRayIntersections)
{
    BoundingBox box;
    // The normal has length 2 on purpose, as the result must not depend on a unit normal. From z =
    // -1 to z = 1 the plane values are -3 and 1, so the crossing lies at 3/4 of the way, z = 0.5.
    Plane half(0, 0, 2, -1);  // z = 0.5
    std::unique_ptr<Vector3D> at(box.intersectLinePlane(Vector3D(1, 1, -1), Vector3D(1, 1, 1), half));
    ASSERT_TRUE(at);
    expectNear(*at, 1, 1, 0.5f);
    std::unique_ptr<Vector3D> beyond(box.intersectLinePlane(Vector3D(0, 0, 2), Vector3D(0, 0, 3), half));
    ASSERT_TRUE(beyond);  // the whole line counts
    expectNear(*beyond, 0, 0, 0.5f);
    // This line runs parallel to the plane and never meets it, so there is no point to return.
    EXPECT_EQ(box.intersectLinePlane(Vector3D(0, 0, 0), Vector3D(1, 0, 0), half), nullptr);

    struct RayCase
    {
        Vector3D dir, origin;
        float radius;
        bool hit;
        Vector3D at, normal;
        // The distance is in world units along the ray: from z = -10 to the near side at z = -2 it
        // is 8, even when dir is four units long.
        float distance;
    } rays[] = {
        {{0, 0, 1}, {0, 0, -10}, 2, true, {0, 0, -2}, {0, 0, -1}, 8},
        {{0, 0, 4}, {0, 0, -10}, 2, true, {0, 0, -2}, {0, 0, -1}, 8},  // the length of dir does not matter
        {{0, 0, -1}, {0, 0, -10}, 2, false, {}, {}, 0},                // pointing away
        {{0, 1, 0}, {0, 0, -10}, 2, false, {}, {}, 0},                 // missing
        {{0, 0, 0}, {0, 0, -10}, 2, false, {}, {}, 0},                 // no direction
        {{0, 0, 1}, {0, 0, -10}, 0, true, {0, 0, 0}, {0, 0, 0}, 10},   // a point sphere
    };
    for (const RayCase& c : rays) {
        // The outputs start with values that no case expects, so a hit that leaves one of them
        // unwritten fails.
        Vector3D hit(7, 7, 7), normal(7, 7, 7);
        float distance = -1;
        EXPECT_EQ(box.intersectRaySphere(c.dir, c.origin, Vector3D(0, 0, 0), c.radius, &hit, &distance, &normal),
                  c.hit);
        if (!c.hit)
            continue;
        expectNear(hit, c.at.x, c.at.y, c.at.z);
        expectNear(normal, c.normal.x, c.normal.y, c.normal.z);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
    }
    // Each output pointer may be null when the caller only wants to know whether the ray hits.
    // This ray passes 0.5 beside the centre of a sphere of radius 1.
    EXPECT_TRUE(box.intersectRaySphere(Vector3D(1, 0, 0), Vector3D(-5, 0.5f, 0), Vector3D(0, 0, 0), 1, nullptr, nullptr,
                                       nullptr));
}

TEST(Frustum, PointOutcodesMatchTheClipConditions)
{
    Matrix4 cube;
    cube.setOrtho(-1, 1, -1, 1, -1, 1);
    Frustum frustum(&cube);
    EXPECT_EQ(frustum.outcode(Vector3D(0, 0, 0)), 0);
    EXPECT_EQ(frustum.outcode(Vector3D(2, 0, 0)), 0x01);
    EXPECT_EQ(frustum.outcode(Vector3D(-2, 0, 0)), 0x02);
    EXPECT_EQ(frustum.outcode(Vector3D(0, -2, 0)), 0x04);
    EXPECT_EQ(frustum.outcode(Vector3D(0, 2, 0)), 0x08);
    EXPECT_EQ(frustum.outcode(Vector3D(0, 0, -2)), 0x10);  // beyond far (view looks down -z)
    EXPECT_EQ(frustum.outcode(Vector3D(0, 0, 2)), 0x20);
    EXPECT_EQ(frustum.outcode(Vector3D(1, 0, 0)), 0x01);  // on the plane counts
    EXPECT_EQ(frustum.outcode(Vector3D(2, 2, 0)), 0x09);
    // hasBit takes the number of the bit, not a mask: 0x09 has bits 0 and 3, the right and the top
    // plane.
    EXPECT_EQ(Frustum::hasBit(0x09, 3), 1);
    EXPECT_EQ(Frustum::hasBit(0x09, 1), 0);

    Matrix4 perspective = perspectiveView();
    std::mt19937 random(23);
    std::uniform_real_distribution<float> coordinate(-60, 60);
    for (const Matrix4* source : {&cube, &perspective}) {
        // The frustum is given a pointer to the matrix, so the matrix has to stay alive while the
        // frustum uses it.
        frustum.setMatrix(source);
        int inside = 0;
        for (int i = 0; i < 5000; ++i) {
            // For the cube the coordinates shrink from 60 to 2 at most, so a fair share of the
            // points falls inside it.
            float scale = source == &cube ? 1.0f / 30 : 1.0f;
            Vector3D p(coordinate(random) * scale, coordinate(random) * scale, coordinate(random) * scale);
            bool tooClose = false;
            int expected = bruteOutcode(*source, p, tooClose);
            if (tooClose)
                continue;
            ASSERT_EQ(frustum.outcode(p), expected) << p.x << "," << p.y << "," << p.z;
            inside += expected == 0;
        }
        // Without this check the loop could pass with hardly a point inside the frustum, leaving
        // the code 0 untested.
        EXPECT_GT(inside, 50);
    }
}

TEST(Frustum, BoxOutcodesMatchTheirCorners)
{
    Matrix4 cube;
    cube.setOrtho(-1, 1, -1, 1, -1, 1);
    Frustum frustum(&cube);
    // The low six bits name the planes that at least one corner is on or behind. 0x80 is added
    // unless a single plane has all eight corners on or behind it, so 0x80 alone means wholly
    // inside.
    struct Case
    {
        Vector3D centre;
        float half;
        int code;
    } cases[] = {
        {{0, 0, 0}, 0.5f, 0x80},          // wholly inside
        {{0, 0, -3}, 0.5f, 0x10},         // beyond the far plane
        {{-1, 0, 0}, 0.5f, 0x80 | 0x02},  // straddling the left plane
        {{0, 0, 0}, 5, 0x80 | 0x3F},      // around the whole frustum
        {{3, 3, 0}, 0.5f, 0x09},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.boxOutcode(boxAt(c.centre, c.half)), c.code) << c.centre.x << "," << c.centre.z;

    Matrix4 perspective = perspectiveView();
    std::mt19937 random(29);
    std::uniform_real_distribution<float> coordinate(-40, 40), size(0.1f, 8);
    int outside = 0, visible = 0;
    for (const Matrix4* source : {&cube, &perspective}) {
        frustum.setMatrix(source);
        float scale = source == &cube ? 1.0f / 20 : 1.0f;
        for (int i = 0; i < 3000; ++i) {
            BoundingBox box =
                boxAt(Vector3D(coordinate(random) * scale, coordinate(random) * scale, coordinate(random) * scale),
                      size(random) * scale);
            // Brute force over the eight corners in clip space.
            bool tooClose = false;
            // all starts with the six bits set because it is narrowed by AND, any starts empty
            // because it grows by OR. A bit left in all means that one plane shuts out the whole
            // box.
            int all = 0x3F, any = 0;
            for (int k = 0; k < 8; ++k) {
                // The three bits of k choose max or min for x, y and z, which runs through the
                // eight corners.
                Vector3D corner(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                                k & 4 ? box.max.z : box.min.z);
                int code = bruteOutcode(*source, corner, tooClose);
                all &= code;
                any |= code;
            }
            if (tooClose)
                continue;
            // The test is cautious: a box near a frustum edge can lie outside and still count as
            // visible, because no single plane has all of its corners behind it.
            int expected = all ? any : (any | 0x80);
            ASSERT_EQ(frustum.boxOutcode(box), expected);
            EXPECT_EQ(Frustum::isVisible(expected) != 0, all == 0);
            (all ? outside : visible)++;
        }
    }
    // Both outcomes must turn up often, or the comparison above would prove only one branch.
    EXPECT_GT(outside, 100);
    EXPECT_GT(visible, 100);
}

TEST(Frustum, OwnMatrixAndCopies)
{
    Matrix4 projection, view;
    projection.setPerspective(70, 1.5f, 1, 50);
    Matrix4::setLookAt(Vector3D(0, 2, 8), Vector3D(0, 0, 0), Vector3D(0, 1, 0), view);
    Frustum updated;
    // update multiplies projection by view into the frustum's own matrix and points source at it,
    // so the two arguments are not needed afterwards.
    updated.update(projection, view);
    EXPECT_EQ(updated.source, &updated.matrix);
    Matrix4 combined;
    Matrix4::multiply(combined, projection, view);
    Frustum direct(&combined);
    // A frustum that built its matrix itself must have the same planes as one given the finished
    // product.
    for (int i = 0; i < 6; ++i) {
        expectNear(updated.planes[i].normal, direct.planes[i].normal.x, direct.planes[i].normal.y,
                   direct.planes[i].normal.z);
        EXPECT_NEAR(updated.planes[i].d, direct.planes[i].d, 1e-5f);
    }
    EXPECT_EQ(updated.outcode(Vector3D(0, 0, 0)), 0);

    Frustum copy(updated);
    // A copy has to point at its own matrix. With the pointer copied as it was, it would refer to
    // the original and dangle once that is gone.
    EXPECT_EQ(copy.source, &copy.matrix);
    Frustum assigned;
    assigned = direct;
    // An outside matrix is shared instead: source keeps pointing to combined, which neither
    // frustum owns.
    EXPECT_EQ(assigned.source, &combined);
    // Assigning over a frustum that used an outside matrix must switch it back to its own.
    assigned = updated;
    EXPECT_EQ(assigned.source, &assigned.matrix);
    EXPECT_EQ(assigned.outcode(Vector3D(0, 0, 100)), updated.outcode(Vector3D(0, 0, 100)));

    Frustum identity;  // reads its own identity matrix: the cube [-1, 1]
    EXPECT_EQ(identity.outcode(Vector3D(0.5f, 0.5f, 0.5f)), 0);
    // With the identity, clip z equals z, so a positive z lies towards far. The setOrtho cube
    // above flips z, and there a point at z = 2 is beyond near instead.
    EXPECT_EQ(identity.outcode(Vector3D(0, 0, 1.5f)), 0x10);
}
