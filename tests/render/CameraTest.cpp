// The camera: its matrices, the rebuild from angles, the projection onto the design canvas and
// back, and the hand-over of its matrices to the activity.
#include "CCamera.h"
#include "GameActivity.h"
#include "Light.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The game's canvas and a surface of the same size.
class Camera : public ::testing::Test
{
protected:
    Camera()
    {
        savedDesign[0] = designWidth;
        savedDesign[1] = designHeight;
        savedSurface[0] = surfaceWidth;
        savedSurface[1] = surfaceHeight;
        designWidth = 1920.0f;
        designHeight = 1080.0f;
        surfaceWidth = 1920;
        surfaceHeight = 1080;
    }
    ~Camera() override
    {
        designWidth = savedDesign[0];
        designHeight = savedDesign[1];
        surfaceWidth = savedSurface[0];
        surfaceHeight = savedSurface[1];
    }

    float savedDesign[2];
    int32_t savedSurface[2];
};

void expectSame(const Matrix4& a, const Matrix4& b, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << what << " element " << i;
}

}  // namespace

TEST_F(Camera, WorldPointsLandOnTheDesignCanvas)
{
    // fov 90 and aspect 1 make the projection's scale 1: a point at view distance 10 and x = 5
    // sits at clip x 0.5, three quarters across the canvas. Depth with near 1 and far 200:
    // clip z = (-201/199 * -10 - 400/199) / 10 = 161/199, depth (1 + 161/199) / 2 = 180/199.
    CCamera square(90.0f, 1.0f, 1.0f, 200.0f);
    square.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    CCamera standard;
    standard.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    CCamera ortho(-10.0f, 10.0f, -5.0f, 5.0f, 1.0f, 100.0f);
    struct Case
    {
        const char* what;
        CCamera& camera;
        Vector3D point;
        float x, y, depth;
    } cases[] = {
        {"the target in the centre", standard, Vector3D(0, 0, 0), 960.0f, 540.0f, -1.0f},
        {"right of the centre", square, Vector3D(5, 0, 0), 1440.0f, 540.0f, 180.0f / 199.0f},
        {"above the centre: y grows downwards", square, Vector3D(0, 5, 0), 960.0f, 270.0f, 180.0f / 199.0f},
        // In the eye's plane nothing is divided: clip x = 5, so x = (5 + 1) / 2 * 1920.
        {"view z = 0: no divide", square, Vector3D(5, 0, 10), 5760.0f, 540.0f, -1.0f},
        // Orthographic: clip (0.5, 0.5) is still divided by -z = 2.
        {"orthographic, divided by -z", ortho, Vector3D(5, 2.5f, -2), 1200.0f, 405.0f, -1.0f},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3D& point = c.point;
        const Vector2D* onCanvas = c.camera.projectToScreen(point);
        EXPECT_NEAR(onCanvas->x, c.x, 0.01f);
        EXPECT_NEAR(onCanvas->y, c.y, 0.01f);
        Vector3D inPlace = c.point;
        c.camera.projectToScreen(inPlace);
        EXPECT_FLOAT_EQ(inPlace.x, onCanvas->x);
        EXPECT_FLOAT_EQ(inPlace.y, onCanvas->y);
        if (c.depth >= 0.0f) {
            EXPECT_NEAR(inPlace.z, c.depth, 1e-5f);
        }
        float triples[6] = {c.point.x, c.point.y, c.point.z, c.point.x, c.point.y, c.point.z};
        c.camera.projectToScreen(2, triples);
        for (int i : {0, 3}) {
            EXPECT_FLOAT_EQ(triples[i], inPlace.x);
            EXPECT_FLOAT_EQ(triples[i + 1], inPlace.y);
            EXPECT_FLOAT_EQ(triples[i + 2], inPlace.z);
        }
    }
}

TEST_F(Camera, UnprojectFindsThePointUnderAPixel)
{
    CCamera camera(90.0f, 1920.0f / 1080.0f, 1.0f, 200.0f);
    camera.lookAt(Vector3D(3, 4, 20), Vector3D(3, 4, 0), Vector3D(0, 1, 0));
    for (const Vector3D& world : {Vector3D(3, 4, 0), Vector3D(10, -2, 5), Vector3D(-30, 12, -40)}) {
        const Vector2D canvas = *camera.projectToScreen(world);
        const float distance = 20.0f - world.z;
        const Vector3D found = *camera.unproject(canvas, distance);
        EXPECT_NEAR(found.x, world.x, 1e-3f * distance);
        EXPECT_NEAR(found.y, world.y, 1e-3f * distance);
        EXPECT_NEAR(found.z, world.z, 1e-3f * distance);
    }
}

TEST_F(Camera, DepthConvertsBetweenBufferAndViewDistance)
{
    CCamera camera(60.0f, 1.0f, 2.0f, 100.0f);
    EXPECT_NEAR(camera.linearizeDepth(0.0), 2.0, 1e-9);
    EXPECT_NEAR(camera.linearizeDepth(1.0), 100.0, 1e-9);
    // Mid-buffer lies close to the near plane: 2 * 2 * 100 / (102 - 0) = 400 / 102.
    EXPECT_NEAR(camera.linearizeDepth(0.5), 400.0 / 102.0, 1e-9);
    EXPECT_NEAR(camera.depthFromLinear(2.0), 0.0, 1e-9);
    EXPECT_NEAR(camera.depthFromLinear(100.0), 1.0, 1e-9);
    for (double d : {0.1, 0.5, 0.97})
        EXPECT_NEAR(camera.depthFromLinear(camera.linearizeDepth(d)), d, 1e-9);
}

TEST_F(Camera, LookAtUpdatesCombinedAndFrustumAtOnce)
{
    CCamera camera;
    camera.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    Matrix4 product;
    Matrix4::multiply(product, *camera.getProjectionMatrix(), *camera.getViewMatrix());
    expectSame(camera.getCombinedMatrix(), product, "combined");
    EXPECT_EQ(camera.getFrustum().outcode(Vector3D(0, 0, 0)), 0) << "the target is inside";
    EXPECT_NE(camera.getFrustum().outcode(Vector3D(0, 0, 20)), 0) << "behind the eye is not";
    EXPECT_FLOAT_EQ(camera.getPosition().z, 10.0f);
    EXPECT_FLOAT_EQ(camera.getTarget().z, 0.0f);
    EXPECT_FLOAT_EQ(camera.getUp().y, 1.0f);
}

TEST_F(Camera, AspectRatioChangesOnlyWhenItDiffers)
{
    CCamera camera;
    camera.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    const Matrix4 before = *camera.getProjectionMatrix();
    EXPECT_FALSE(camera.setAspectRatio(1.7777778f));
    expectSame(*camera.getProjectionMatrix(), before, "unchanged");
    EXPECT_TRUE(camera.setAspectRatio(1.0f));
    EXPECT_NEAR(camera.getProjectionMatrix()->m[0], camera.getProjectionMatrix()->m[5], 1e-6f);
    Matrix4 product;
    Matrix4::multiply(product, *camera.getProjectionMatrix(), *camera.getViewMatrix());
    expectSame(camera.getCombinedMatrix(), product, "combined follows");

    // A camera made from matrices reads the default values for a new aspect.
    CCamera imported(*Matrix4::identity, *Matrix4::identity);
    EXPECT_TRUE(imported.setAspectRatio(2.0f));
    Matrix4 expected;
    expected.setPerspective(45.0f, 2.0f, 1.0f, 200.0f);
    expectSame(*imported.getProjectionMatrix(), expected, "defaults");
}

TEST_F(Camera, RotationAndMovesRebuildTheViewLazily)
{
    // rotate (0, 0, 0) still rebuilds the view, from the angles that lookAt stored, by the
    // rebuild's own composition; the target becomes the position.
    CCamera camera;
    camera.lookAt(Vector3D(1, 2, 3), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    camera.rotate(0, 0, 0);
    const Vector3D angles = camera.getRotation();
    Matrix4 expected;
    expected.rotate(angles.x, 1, 0, 0);
    expected.rotate(-angles.y, 0, 1, 0);
    expected.rotate(angles.z, 0, 0, 1);
    expected.translate(-1, -2, -3);
    expectSame(*camera.getViewMatrix(), expected, "rebuilt from the stored angles");
    EXPECT_FLOAT_EQ(camera.getTarget().x, 1.0f);
    EXPECT_FLOAT_EQ(camera.getTarget().z, 3.0f);

    // Forward with the identity view goes down -z; right along +x; up along +y.
    CCamera free;
    free.moveRelative(1, 0, 0);
    EXPECT_FLOAT_EQ(free.getPosition().z, -1.0f);
    CCamera strafing;
    strafing.reset();
    strafing.moveRelative(0, 2, 3);
    EXPECT_FLOAT_EQ(strafing.getPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(strafing.getPosition().y, 3.0f);

    // move shifts eye and target and the view, and marks the product for the next read.
    CCamera moving;
    moving.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    moving.move(5, 0, 0);
    EXPECT_FLOAT_EQ(moving.getTarget().x, 5.0f);
    const Vector2D* centre = moving.projectToScreen(Vector3D(5, 0, 0));
    EXPECT_NEAR(centre->x, 960.0f, 0.01f);
    moving.getViewMatrix();
    Matrix4 product;
    Matrix4::multiply(product, *moving.getProjectionMatrix(), *moving.getViewMatrix());
    expectSame(moving.getCombinedMatrix(), product, "combined after the move");
}

TEST_F(Camera, ACameraTakesALightsView)
{
    Light light(1.0f, 1.0f, 1.0f);
    light.setOrtho(10, 10, 100, 300);
    CCamera camera;
    camera.setFromLight(light);
    expectSame(*camera.getProjectionMatrix(), light.getProjection(), "projection");
    expectSame(*camera.getViewMatrix(), light.getViewMatrix(), "view");
}

TEST(CameraOnRenderer, SetCameraHandsItsMatricesToTheActivity)
{
    FakeWindow window;
    TestActivity activity;
    RecordingRenderer renderer(&activity, 1280, 720);
    CCamera camera;
    camera.lookAt(Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
    renderer.setCamera(&camera);
    EXPECT_EQ(renderer.getCamera(), &camera);
    EXPECT_EQ(renderer.getDrawingMode(), 0);
    expectSame(activity.projectionMatrix, *camera.getProjectionMatrix(), "projection");
    expectSame(activity.viewMatrix, *camera.getViewMatrix(), "view");

    // The camera changes its matrices in place: the same camera again still hands them over.
    camera.lookAt(Vector3D(4, 0, 10), Vector3D(4, 0, 0), Vector3D(0, 1, 0));
    camera.setPerspective(60.0f, 1.0f, 2.0f, 50.0f);
    renderer.begin2D();
    renderer.setCamera(&camera);
    expectSame(activity.projectionMatrix, *camera.getProjectionMatrix(), "new projection");
    expectSame(activity.viewMatrix, *camera.getViewMatrix(), "new view");
    renderer.setCamera(nullptr);
    EXPECT_EQ(renderer.getCamera(), &camera);
}
