/*
 * Checks the two- and three-dimensional vectors and the quaternions, including their conversion to
 * and from matrices. Expected values are small enough to work out by hand, and seeded random
 * inputs cover the rounding cases that hand-picked ones miss. Exact comparison is used where the
 * arithmetic is exact, tolerances where roots or angles are involved. Several tests also pin down
 * ownership: which results the caller deletes and which belong to the vector that gave them.
 */
#include "Matrix4.h"
#include "Quaternion.h"
#include "Vector2D.h"
#include "Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
const float pi = 3.14159265f;

// The tolerance is absolute, so callers widen it when larger components are involved.
void expectNear(const Vector3D& v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}
}  // namespace

TEST(Vectors, LengthsAndNormalisation)
{
    struct Case
    {
        Vector2D in;
        Vector2D normalised;
        float length;
    } cases[] = {
        {{0, 0}, {0, 0}, 0},
        {{3, 4}, {0.6f, 0.8f}, 5},
        {{-2, 0}, {-1, 0}, 2},
    };
    for (const Case& c : cases) {
        // Works on a copy, because normalize() changes the vector in place and the cases are
        // const.
        Vector2D v(c.in);
        EXPECT_FLOAT_EQ(v.length(), c.length);
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.normalised.x);
        EXPECT_FLOAT_EQ(v.y, c.normalised.y);
    }
    // 1e-30 squared is 1e-60, far below the smallest float, so the computed length is 0 and
    // dividing by it has to be avoided.
    Vector2D tiny(1e-30f, 1e-30f);  // the squares underflow: treated as zero
    tiny.normalize();
    EXPECT_TRUE(tiny == Vector2D(0, 0));
    EXPECT_EQ(Vector2D(0, 0).length(), 0.0f);
    EXPECT_EQ(Vector2D(1.5f, -2).distance(Vector2D(1.5f, -2)), 0.0f);
    EXPECT_FLOAT_EQ(Vector2D(1, 1).distance(Vector2D(4, 5)), 5.0f);

    Vector3D v3(0, 0, 0);
    v3.normalize();
    EXPECT_TRUE(v3 == Vector3D(0, 0, 0));
    Vector3D w(2, 3, 6);
    EXPECT_FLOAT_EQ(w.length(), 7.0f);
    w.normalize();
    expectNear(w, 2 / 7.0f, 3 / 7.0f, 6 / 7.0f);
    Quaternion q;
    q.normalize();
    EXPECT_TRUE(q == Quaternion(0, 0, 0, 0));
    // The length of (1, 1, 1, 1) is the root of 4, so each component is halved.
    q.setNormalized(1, 1, 1, 1);
    EXPECT_TRUE(q == Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(Vectors, AnglesAreFiniteForEveryPair)
{
    EXPECT_FLOAT_EQ(Vector2D(1, 0).angle(Vector2D(0, 1)), pi / 2);
    EXPECT_FLOAT_EQ(Vector2D(1, 0).angle(Vector2D(-3, 0)), pi);
    // A zero vector has no direction, and dividing by its length would give NaN; the agreed answer
    // is 0.
    EXPECT_EQ(Vector2D(0, 0).angle(Vector2D(1, 0)), 0.0f);
    EXPECT_EQ(Vector2D(1, 0).angle(Vector2D(0, 0)), 0.0f);
    // The z component is ignored, so (5, 0, 9) counts as (5, 0).
    EXPECT_FLOAT_EQ(Vector2D(0, 2).angle(Vector3D(5, 0, 9)), pi / 2);
    // The angle carries no sign: turning towards -y also gives plus a quarter turn.
    EXPECT_FLOAT_EQ(Vector3D(1, 0, 7).angleXY(Vector3D(0, -1, 0)), pi / 2);
    // Parallel and opposite vectors whose cosine rounds just past +-1.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    for (int i = 0; i < 2000; ++i) {
        Vector2D v(coordinate(random), coordinate(random));
        // The offset keeps the factor off zero, which would turn both scaled vectors into zero
        // vectors.
        float k = std::fabs(coordinate(random)) + 0.01f;
        Vector2D same(v.x * k, v.y * k), opposite(-v.x * k, -v.y * k);
        float a = v.angle(same), b = v.angle(opposite);
        // An arc cosine just outside -1 to 1 is NaN, so the cosine must be limited before it is
        // used.
        ASSERT_TRUE(std::isfinite(a) && std::isfinite(b)) << v.x << "," << v.y << " * " << k;
        // The arc cosine is steep near 1: a cosine too small by 6e-8 already gives an angle of
        // about 3.5e-4.
        EXPECT_NEAR(a, 0.0f, 1e-3f);
        EXPECT_NEAR(b, pi, 1e-3f);
    }
}

TEST(Vectors, ArithmeticCrossLerpAndRotation)
{
    Vector2D a(1, 2), b(3, -1), out;
    a.add(b, out);
    EXPECT_TRUE(out == Vector2D(4, 1));
    a.subtract(b, out);
    EXPECT_TRUE(out == Vector2D(-2, 3));
    a.scale(2, out);
    EXPECT_TRUE(out == Vector2D(2, 4));
    a.divide(2, out);
    EXPECT_TRUE(out == Vector2D(0.5f, 1));
    // Unlike the calls above, which write to out, this one changes a itself: (1, 2) + 2 * (3, -1)
    // = (7, 0).
    a.addScaled(b, 2);
    EXPECT_TRUE(a == Vector2D(7, 0));
    EXPECT_TRUE(a == std::make_pair(7, 0));
    EXPECT_FLOAT_EQ(Vector2D(1, 2).dot(Vector2D(3, 4)), 11);
    Vector3D* lifted = Vector2D(3, 4).toVector3D();
    expectNear(*lifted, 3, 4, 0);

    Vector3D x(1, 0, 0), y(0, 1, 0), z;
    x.cross(y, z);
    expectNear(z, 0, 0, 1);
    // The result must be complete before it is stored, or later components would be computed from
    // overwritten ones.
    x.cross(x, x);  // the output may be an operand
    expectNear(x, 0, 0, 0);
    // This form returns a new vector that the caller has to delete.
    Vector3D* made = Vector3D(0, 1, 0).cross(Vector3D(0, 0, 1));
    expectNear(*made, 1, 0, 0);
    delete made;

    Vector3D from(0, 10, -2), to(10, 0, 2), mid;
    // A quarter of the way: 0 + 0.25 * 10 = 2.5, 10 - 0.25 * 10 = 7.5 and -2 + 0.25 * 4 = -1.
    from.lerp(to, mid, 0.25f);
    expectNear(mid, 2.5f, 7.5f, -1);
    from.lerp(to, 1.0f);
    expectNear(from, 10, 0, 2);

    Vector3D r(1, 0, 5);
    r.rotateZ(pi / 2);
    expectNear(r, 0, 1, 5);
    // A quarter turn about x sends y to z and z to -y, so (0, 1, 5) becomes (0, -5, 1).
    r.rotateX(pi / 2);
    expectNear(r, 0, -5, 1, 1e-5f);

    Vector3D s(1, 2, 3);
    // Each call returns the vector for the next one, and z keeps its value: (1, 2), (2, 3), (4,
    // 6), (1, 1.5).
    s.addXY(Vector2D(1, 1)).scaleXY(2).divideXY(4);
    expectNear(s, 1, 1.5f, 3);
    Vector2D diff;
    s.subtractXY(Vector2D(1, 1), diff);
    EXPECT_TRUE(diff == Vector2D(0, 0.5f));
    EXPECT_FLOAT_EQ(s.distanceSquaredXY(Vector2D(0, 0)), 3.25f);
    EXPECT_FLOAT_EQ(Vector3D(1, 2, 3).distanceSquared(Vector3D(0, 0, 0)), 14);
}

TEST(Vectors, TheTwoDimensionalViewBelongsToItsVector)
{
    Vector3D v(1, 2, 3);
    Vector2D* first = v.xy();
    EXPECT_TRUE(*first == Vector2D(1, 2));
    // Both calls fill the same object, so the pointer obtained first now shows x and z. Values
    // needed later must be copied out before another view is requested.
    Vector2D* second = v.xz();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(*first == Vector2D(1, 3));

    Vector3D copy(v);
    // A copied pointer would tie two vectors to one view, so a copy starts without any.
    EXPECT_EQ(copy.view, nullptr);
    Vector3D target(9, 9, 9);
    Vector2D* targetView = target.xy();
    target = v;
    EXPECT_EQ(target.view, targetView);  // kept, never shared with the source
    EXPECT_NE(target.view, v.view);
    target = target;
    expectNear(target, 1, 2, 3);
    target.setZero();
    EXPECT_EQ(target.view, targetView);
}

TEST(Vectors, SharedConstants)
{
    EXPECT_TRUE(*Vector2D::zero == Vector2D(0, 0));
    EXPECT_TRUE(*Vector3D::zero == Vector3D(0, 0, 0));
    EXPECT_TRUE(*Vector3D::one == Vector3D(1, 1, 1));
    EXPECT_TRUE(*Quaternion::zero == Quaternion(0, 0, 0, 0));
    // All four components are 1 here, so this is not the identity rotation, which is (0, 0, 0, 1).
    EXPECT_TRUE(*Quaternion::one == Quaternion(1, 1, 1, 1));
    EXPECT_TRUE(*Quaternion::unitX == Quaternion(1, 0, 0, 0));
}

TEST(Quaternions, AxisAngleAndMatrices)
{
    Quaternion q;
    // A quaternion holds half the angle: the sine and cosine of 45 degrees are both 0.7071.
    q.fromAxisAngle(0, 0, 1, pi / 2);
    EXPECT_NEAR(q.x, 0, 1e-7f);
    EXPECT_NEAR(q.y, 0, 1e-7f);
    EXPECT_NEAR(q.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
    Matrix4 m;
    // Set to a known value first, so that any write to it by toMatrix() would show.
    m.changed = 0;
    q.toMatrix(m);
    EXPECT_EQ(m.changed, 0);
    Vector3D p(1, 0, 0);
    m.transform(p);
    expectNear(p, 0, 1, 0);

    // Filled with 5 so that a component left unwritten would show; the default matrix is the
    // identity.
    Quaternion fromIdentity(5, 5, 5, 5);
    fromIdentity.fromMatrix(Matrix4());
    EXPECT_TRUE(fromIdentity == Quaternion(0, 0, 0, 1));

    Matrix4 halfTurn;
    Quaternion::unitX->toMatrix(halfTurn);
    const float diag[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(halfTurn.m[i], diag[i]) << i;
}

TEST(Quaternions, MatrixRoundTripGivesTheSameRotation)
{
    std::mt19937 random(42);
    std::normal_distribution<float> normal;
    // Random rotations, plus half turns about each axis where the trace is lowest.
    std::vector<Quaternion> rotations = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0.6f, 0.8f, 0, 0}};
    for (int i = 0; i < 500; ++i) {
        Quaternion q(normal(random), normal(random), normal(random), normal(random));
        // The trace of a rotation is 4w² - 1, so a small w brings it near -1. Deriving the other
        // components by dividing by w would lose precision there.
        if (i % 5 == 0)
            q.w *= 0.01f;  // near half turns
        rotations.push_back(q.normalize());
    }
    for (const Quaternion& q : rotations) {
        Matrix4 m;
        q.toMatrix(m);
        Quaternion back;
        back.fromMatrix(m);
        // q and -q describe the same rotation, so the result is flipped to the side of the
        // original before comparing.
        float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 2e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 2e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 2e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 2e-5f);
        Quaternion viaMatrix;
        Matrix4::toQuaternion(m, viaMatrix);
        EXPECT_TRUE(viaMatrix == back);
    }
}

TEST(Quaternions, NlerpTakesTheShortWay)
{
    Quaternion q;
    q.fromAxisAngle(0, 1, 0, 0.8f);
    // This is the same rotation with all signs reversed. Blended halfway without a flip, the two
    // would cancel to zero.
    Quaternion minusQ(-q.x, -q.y, -q.z, -q.w), out;
    q.nlerp(minusQ, out, 0.5f);
    EXPECT_NEAR(out.y, q.y, 1e-6f);
    EXPECT_NEAR(out.w, q.w, 1e-6f);

    // From +10 degrees to the negated form of +50 degrees about z: the short way passes +30.
    Quaternion a, b;
    a.fromAxisAngle(0, 0, 1, 10 * pi / 180);
    b.fromAxisAngle(0, 0, 1, 50 * pi / 180);
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    a.nlerp(negB, out, 0.5f);
    Quaternion expected;
    expected.fromAxisAngle(0, 0, 1, 30 * pi / 180);
    EXPECT_NEAR(out.z, expected.z, 1e-5f);
    EXPECT_NEAR(out.w, expected.w, 1e-5f);
    EXPECT_NEAR(out.length(), 1.0f, 1e-6f);

    Quaternion plain;
    // The quaternions are 20 degrees apart, half the 40 degrees between the rotations, so their
    // midpoint has length cos 10°, about 0.985.
    a.lerp(b, plain, 0.5f);
    EXPECT_LT(plain.length(), 1.0f);  // lerp does not normalise
}
