/*
 * Checks the 4x4 matrix against products, points and projections worked out independently. Small
 * helpers map a point through a matrix and compare the outcome within a tolerance; the tests build
 * a matrix, apply it and look at where known points land. Elements are stored column by column,
 * with the translation in 12 to 14, and transforms called in sequence multiply on the right.
 * Random inputs come from fixed seeds, so a failure repeats on the same standard library.
 */
#include "Matrix4.h"
#include "Quaternion.h"
#include "Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
const float pi = 3.14159265f;

// The generator is taken by reference so that successive calls continue one sequence. A copy would
// hand out the same matrix each time.
Matrix4 randomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> element(-2.0f, 2.0f);
    Matrix4 m;
    for (float& e : m.m)
        e = element(random);
    return m;
}

void expectMatrixNear(const Matrix4& a, const Matrix4& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// transform overwrites its argument, so the point is built locally. It counts as a position, which
// means that translation applies to it.
Vector3D mapped(const Matrix4& m, float x, float y, float z)
{
    Vector3D p(x, y, z);
    m.transform(p);
    return p;
}

// Passing a tolerance of 0 demands equality, which some callers use for results that must come out
// exact.
void expectNear(const Vector3D& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The clip-space point of (x, y, z, 1) after the perspective divide.
Vector3D projected(const Matrix4& m, float x, float y, float z)
{
    // The quaternion merely serves as a four-component vector here, since its transform also
    // yields w. The division below needs w to be non-zero; with a perspective matrix that rules
    // out points at z = 0.
    Quaternion p(x, y, z, 1);
    m.transform(p);
    return Vector3D(p.x / p.w, p.y / p.w, p.z / p.w);
}
}  // namespace

TEST(Matrix4, AccessAndTheChangedFlag)
{
    Matrix4 m;
    // A fresh matrix starts as the identity and already marked as changed.
    EXPECT_EQ(m.changed, 1);
    EXPECT_TRUE(std::equal(m.m, m.m + 16, Matrix4::identity->m));
    m.changed = 0;
    // Valid indices end at 15. Writing past them is ignored without raising the flag, and reading
    // there gives 0.
    m.set(16, 5.0f);
    EXPECT_EQ(m.changed, 0);
    EXPECT_EQ(m.get(16), 0.0f);
    m.set(13, 5.0f);
    EXPECT_EQ(m.changed, 1);
    EXPECT_EQ(m.get(13), 5.0f);

    // The set-ups that leave the flag alone.
    m.changed = 0;
    m.setTranslation(1, 2, 3);
    m.setScale(Vector3D(2, 3, 4));
    m.setRotation(Quaternion(0, 0, 0, 1));
    EXPECT_EQ(m.changed, 0);
    m.setTranslation(Vector3D(1, 2, 3));
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    m.setScale(2, 3, 4);
    const float scale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    // The earlier translation is gone as well, so setScale replaces the whole matrix instead of
    // adjusting its diagonal.
    EXPECT_TRUE(std::equal(m.m, m.m + 16, scale));

    Matrix4 built(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(built.get(i), float(i + 1));
    Matrix4 copy;
    // Cleared first, since construction sets the flag and would hide whether copyFrom does.
    copy.changed = 0;
    copy.copyFrom(built);
    EXPECT_EQ(copy.changed, 1);
    EXPECT_TRUE(std::equal(copy.m, copy.m + 16, built.m));
    copy.transpose();
    // Elements 1 and 4 mirror each other across the diagonal, so the original 2 and 5 have traded
    // places.
    EXPECT_EQ(copy.m[1], 5.0f);
    EXPECT_EQ(copy.m[4], 2.0f);
    Matrix4 transposed;
    transposed.setTransposed(built);
    EXPECT_TRUE(std::equal(copy.m, copy.m + 16, transposed.m));
    transposed.setTransposed(transposed);  // aliased
    EXPECT_TRUE(std::equal(transposed.m, transposed.m + 16, built.m));

    // Scales by 0.5 and then adds 0.5, taking the range -1..1 to 0..1: -1 becomes 0 and 1 becomes
    // 1.
    const float bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    EXPECT_TRUE(std::equal(bias, bias + 16, Matrix4::shadowBias->m));
    expectNear(mapped(*Matrix4::shadowBias, -1, -1, -1), 0, 0, 0);
    expectNear(mapped(*Matrix4::shadowBias, 1, 1, 1), 1, 1, 1);
}

TEST(Matrix4, MultiplyWithAliasedArguments)
{
    std::mt19937 random(1);
    for (int i = 0; i < 20; ++i) {
        Matrix4 a = randomMatrix(random), b = randomMatrix(random), separate;
        Matrix4::multiply(separate, a, b);
        // Hand-written column-major product.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += a.m[k * 4 + row] * b.m[col * 4 + k];
                EXPECT_NEAR(separate.m[col * 4 + row], sum, 1e-5f);
            }
        // Copies are overwritten so that a and b stay intact for the other cases. The output is in
        // turn the left operand, the right operand and both; writing results before all inputs are
        // read would spoil the later elements.
        Matrix4 intoA(a), intoB(b), square(a), squareSeparate;
        Matrix4::multiply(intoA, intoA, b);
        Matrix4::multiply(intoB, a, intoB);
        Matrix4::multiply(squareSeparate, a, a);
        Matrix4::multiply(square, square, square);
        EXPECT_TRUE(std::equal(intoA.m, intoA.m + 16, separate.m));
        EXPECT_TRUE(std::equal(intoB.m, intoB.m + 16, separate.m));
        EXPECT_TRUE(std::equal(square.m, square.m + 16, squareSeparate.m));
    }
}

TEST(Matrix4, PostMultipliedTransforms)
{
    Matrix4 m;
    m.translate(1, 2, 3);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);

    Matrix4 ts;
    ts.translate(1, 0, 0);
    ts.scale(2, 2, 2);
    // The scale acts first: 1 * 2 + 1 = 3. The other order would give (1 + 1) * 2 = 4.
    expectNear(mapped(ts, 1, 0, 0), 3, 0, 0);

    // translate then rotate then scale in call order is T * R * S.
    Matrix4 trs;
    trs.translate(Vector3D(10, 0, 0));
    trs.rotate(90, 0, 0, 1);
    trs.scale(Vector3D(2, 1, 1));
    // (1, 0, 0) is stretched to (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0).
    expectNear(mapped(trs, 1, 0, 0), 10, 2, 0);

    Matrix4 r;
    r.rotate(90, 0, 0, 1);
    expectNear(mapped(r, 1, 0, 0), 0, 1, 0, 1e-6f);
    Matrix4 untouched(ts);
    untouched.changed = 0;
    // Turning by zero must change neither the elements nor the flag.
    untouched.rotate(0, 0, 0, 1);
    EXPECT_EQ(untouched.changed, 0);
    EXPECT_TRUE(std::equal(untouched.m, untouched.m + 16, ts.m));

    // translate and scale agree with the full product.
    std::mt19937 random(3);
    // The base is fully random, bottom row included, so a shortcut that updates only the upper
    // three rows would differ from the full product.
    Matrix4 base = randomMatrix(random), viaTranslate(base), viaScale(base), t, s, expected;
    viaTranslate.translate(1.5f, -2, 0.25f);
    t.setTranslation(1.5f, -2, 0.25f);
    Matrix4::multiply(expected, base, t);
    expectMatrixNear(viaTranslate, expected, 1e-5f);
    viaScale.scale(3, -1, 0.5f);
    s.setScale(3, -1, 0.5f);
    Matrix4::multiply(expected, base, s);
    expectMatrixNear(viaScale, expected, 1e-6f);
}

TEST(Matrix4, InverseOfRandomMatricesAndTheSingularCase)
{
    std::mt19937 random(11);
    int inverted = 0;
    for (int i = 0; i < 200; ++i) {
        Matrix4 a = randomMatrix(random), inv;
        ASSERT_TRUE(Matrix4::inverse(inv, a));
        Matrix4 product;
        Matrix4::multiply(product, a, inv);
        // Ill-conditioned draws lose more digits; skip those rather than widen the tolerance.
        float largest = 0;
        for (float e : inv.m)
            largest = std::max(largest, std::fabs(e));
        if (largest > 50)
            continue;
        expectMatrixNear(product, *Matrix4::identity, 2e-4f);
        Matrix4 self(a);
        self.invert();
        EXPECT_TRUE(std::equal(self.m, self.m + 16, inv.m));
        ++inverted;
    }
    // Makes sure that skipping has not emptied the loop and left the test passing without checking
    // much.
    EXPECT_GT(inverted, 100);

    Matrix4 zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Matrix4 out(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    out.changed = 0;
    // A singular input must leave the output and its flag untouched, so the state before the call
    // is kept for comparison.
    Matrix4 before(out);
    EXPECT_FALSE(Matrix4::inverse(out, zero));
    EXPECT_TRUE(std::equal(out.m, out.m + 16, before.m));
    EXPECT_EQ(out.changed, 0);

    Matrix4 translation, inverse;
    translation.setTranslation(1, 2, 3);
    Matrix4::inverse(inverse, translation);
    expectNear(Vector3D(inverse.m[12], inverse.m[13], inverse.m[14]), -1, -2, -3, 0);

    // The rotation and translation parts of an inverse, taken separately.
    Matrix4 rigid, rotationOnly, translationOnly;
    // The inverse's translation is not simply (-4, -5, -6), because the opposite rotation is
    // applied to it too. That is why it is compared with the full inverse.
    rigid.translate(4, 5, 6);
    rigid.rotate(30, 0, 1, 0);
    rigid.getInverseRotation(rotationOnly);
    rigid.getInverseTranslation(translationOnly);
    Matrix4 full;
    Matrix4::inverse(full, rigid);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_NEAR(rotationOnly.m[i], full.m[i], 1e-6f);
    expectNear(Vector3D(rotationOnly.m[12], rotationOnly.m[13], rotationOnly.m[14]), 0, 0, 0, 0);
    expectNear(Vector3D(translationOnly.m[12], translationOnly.m[13], translationOnly.m[14]), full.m[12], full.m[13],
               full.m[14], 1e-5f);
    // The translation part carries no rotation: a 30 degree turn about y would show up in exactly
    // these two elements.
    EXPECT_EQ(translationOnly.m[0], 1.0f);
    EXPECT_EQ(translationOnly.m[2], 0.0f);
}

TEST(Matrix4, Projections)
{
    Matrix4 p;
    p.setPerspective(90, 1, 1, 100);
    EXPECT_NEAR(p.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-6f);
    // These two elements make w equal to -z, which is what shrinks distant points after the
    // divide.
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);

    // fov 60, aspect 2, near 0.5, far 50 by hand: f = 1 / tan(30 degrees) = sqrt(3).
    p.setPerspective(60, 2, 0.5f, 50);
    const float f = 1.7320508f;
    // Element 10 is -(far + near) / (far - near) = -50.5 / 49.5, and element 14 is -2 * far * near
    // / (far - near) = -50 / 49.5. The near plane then lands on depth -1 and the far plane on 1.
    const float expected[16] = {f / 2, 0, 0, 0, 0, f, 0, 0, 0, 0, -50.5f / 49.5f, -1, 0, 0, -50.0f / 49.5f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[i], expected[i], 1e-6f) << i;
    expectNear(projected(p, 0, 0, -0.5f), 0, 0, -1);
    expectNear(projected(p, 0, 0, -50), 0, 0, 1, 1e-4f);
    // The created matrix belongs to the caller, so it is deleted after the comparison.
    Matrix4* made = Matrix4::createPerspective(60, 2, 0.5f, 50);
    EXPECT_TRUE(std::equal(made->m, made->m + 16, p.m));
    delete made;

    Matrix4 o;
    // Bottom is 1080 and top is 0, so y grows downwards as on a screen and the origin lands in the
    // upper left corner, (-1, 1).
    o.setOrtho(0, 1920, 1080, 0, -1, 1);
    expectNear(mapped(o, 0, 0, 0), -1, 1, 0);
    expectNear(mapped(o, 1920, 1080, 0), 1, -1, 0);
    o.setOrtho(-2, 2, -1, 3, 1, 11);
    // Near and far are distances along -z: z = -1 maps to depth -1 and z = -11 to depth 1.
    expectNear(mapped(o, 2, 3, -1), 1, 1, -1);
    expectNear(mapped(o, -2, -1, -11), -1, -1, 1);
    Matrix4* ortho = Matrix4::createOrtho(-2, 2, -1, 3, 1, 11);
    EXPECT_TRUE(std::equal(ortho->m, ortho->m + 16, o.m));
    delete ortho;
}

TEST(Matrix4, LookAt)
{
    Matrix4 view;
    // Looking down -z with y up is already the default view, so the rotation part is the identity
    // and only the move by -5 remains.
    Matrix4::setLookAt(Vector3D(0, 0, 5), Vector3D(0, 0, 0), Vector3D(0, 1, 0), view);
    for (int i : {0, 5, 10})
        EXPECT_EQ(view.m[i], 1.0f);
    for (int i : {1, 2, 4, 6, 8, 9})
        EXPECT_EQ(view.m[i], 0.0f);
    EXPECT_EQ(view.m[14], -5.0f);

    // From the side: the target lies straight ahead (down -z), up stays up.
    Matrix4::setLookAt(Vector3D(5, 0, 0), Vector3D(0, 0, 0), Vector3D(0, 1, 0), view);
    expectNear(mapped(view, 0, 0, 0), 0, 0, -5);
    expectNear(mapped(view, 5, 1, 0), 0, 1, 0);
    expectNear(mapped(view, 5, 0, -1), 1, 0, 0);  // looking down -x, world -z is to the right

    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-10, 10);
    for (int i = 0; i < 50; ++i) {
        Vector3D eye(coordinate(random), coordinate(random), coordinate(random));
        Vector3D target(coordinate(random), coordinate(random), coordinate(random));
        Matrix4::setLookAt(eye, target, Vector3D(0, 1, 0), view);
        // Whatever the direction, the eye becomes the origin and the target lies on the -z axis at
        // its true distance.
        expectNear(mapped(view, eye.x, eye.y, eye.z), 0, 0, 0, 1e-4f);
        expectNear(mapped(view, target.x, target.y, target.z), 0, 0, -eye.distance(target), 1e-4f);
    }
}

TEST(Matrix4, PointArrays)
{
    Matrix4 m;
    m.translate(1, 2, 3);
    float points[7] = {0, 0, 0, 1, 1, 1, 42};
    // The count is in floats, not points. Two whole triples are transformed, and the leftover 42
    // stays as it is.
    m.transformPoints(points, 7);
    const float moved[7] = {1, 2, 3, 2, 3, 4, 42};
    EXPECT_TRUE(std::equal(points, points + 7, moved));

    float src[4] = {1, 1, 1, 9}, dst[4] = {};
    // With a separate destination the leftover value is copied across unchanged.
    m.transformPoints(src, dst, 4);
    const float copied[4] = {2, 3, 4, 9};
    EXPECT_TRUE(std::equal(dst, dst + 4, copied));

    float one[6] = {5, 5, 5, 0, 0, 0};
    // The index is a float offset: 3 selects the second point and leaves the first alone.
    m.transformPoint(one, 3);
    const float second[6] = {5, 5, 5, 1, 2, 3};
    EXPECT_TRUE(std::equal(one, one + 6, second));

    std::vector<float> out = {7};
    // This form appends to what the vector already holds and drops the incomplete triple, unlike
    // the array forms.
    m.transformPoints(std::vector<float>{0, 0, 0, 1, 0, 0, 5}, out);
    EXPECT_EQ(out, (std::vector<float>{7, 1, 2, 3, 2, 2, 3}));

    Matrix4 full(1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    Quaternion h(1, 1, 1, 2);
    // All four components take part: x = 1 + 3 * 2 = 7 and w = 2 * 1 + 1 * 2 = 4.
    full.transform(h);
    EXPECT_TRUE(h == Quaternion(7, 1, 1, 4));
}

TEST(Matrix4, RotationAnglesKeepTheirAxisOrder)
{
    struct Case
    {
        float ax, ay, az;
        Vector3D angles;  // out.x about x, out.y about z, out.z about y
    } cases[] = {
        {1, 0, 0, {0.7f, 0, 0}},
        {0, 0, 1, {0, 0.7f, 0}},
        {0, 1, 0, {0, 0, 0.7f}},
        {0, 1, 0, {0, 0, -1.2f}},
    };
    for (const Case& c : cases) {
        // Just one of the three angles is non-zero in each case, so their sum is the angle to turn
        // by.
        float a = c.angles.x + c.angles.y + c.angles.z;
        Matrix4 m;
        m.rotate(a * 180 / pi, c.ax, c.ay, c.az);
        Vector3D out;
        m.getRotation(out);
        expectNear(out, c.angles.x, c.angles.y, c.angles.z, 1e-5f);
        // The degree form must use the same order of components, with z's angle in y and y's angle
        // in z.
        m.getRotationDegrees(out);
        expectNear(out, c.angles.x * 180 / pi, c.angles.y * 180 / pi, c.angles.z * 180 / pi, 1e-3f);
    }
}
