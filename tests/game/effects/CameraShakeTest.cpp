// The camera shake's strength, decay and swing, and the scene light pool.
#include "CCamera.h"
#include "CCameraShake.h"
#include "SceneLights.h"

#include <gtest/gtest.h>

namespace {

// Exercises two separate effects. A shake gains strength with each start, loses it in update, and
// moves the camera only while enough strength is left; update also swings two phases back and
// forth, and gets the eye, target and up vectors defined here. Scene lights come from a fixed
// pool: adding takes a free entry, updating ages the active ones, and an entry returns to the pool
// at one second. The pool and its shader location are globals, so the fixture resets them around
// each light test.
const Vector3D eye(20.0f, -13.0f, 180.0f), target(20.0f, -13.0f, 0.0f), up(0.0f, 1.0f, 0.0f);

TEST(CameraShake, StartsAddUpToFullStrength)
{
    CCamera camera;
    CCameraShake shake(&camera);
    // Each start adds 0.3, and the fourth stops at 1.0 instead of reaching 1.2.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float strength : expected) {
        shake.start();
        EXPECT_NEAR(shake.strength, strength, 1e-6f);
        EXPECT_GE(shake.swingX.x, 0.010f);
        EXPECT_LT(shake.swingX.x, 0.030f);
        EXPECT_GE(shake.swingY.y, 5.0f);
        EXPECT_LT(shake.swingY.y, 20.0f);
        EXPECT_LT(shake.phaseX, shake.swingX.x);
        EXPECT_TRUE(shake.risingX && shake.risingY);
    }
}

TEST(CameraShake, OneStartNeverMovesTheCameraAndTwoShakeForAThirdOfASecond)
{
    CCamera camera;
    camera.lookAt(Vector3D(0.0f, 0.0f, 50.0f), Vector3D(), up);
    const Vector3D before = camera.getRotation();
    CCameraShake shake(&camera);
    shake.start();
    shake.update(0.01f, eye, target, up);
    EXPECT_EQ(camera.getRotation().x, before.x);
    EXPECT_EQ(camera.getRotation().y, before.y);

    // Clears what the first start left, so that the two starts below give 0.6 and not about 0.9.
    shake.strength = 0.0f;
    shake.start();
    shake.start();
    int shakingSteps = 0;
    for (int step = 0; step < 100; ++step) {  // 10 ms steps
        // Placing the camera afresh undoes the last step's shake, so the comparison below shows
        // whether this step alone moved it.
        camera.lookAt(Vector3D(0.0f, 0.0f, 50.0f), Vector3D(), up);
        const Vector3D placed = camera.getRotation();
        shake.update(0.01f, eye, target, up);
        if (camera.getRotation().x != placed.x || camera.getRotation().y != placed.y)
            ++shakingSteps;
    }
    // The camera moves while the strength falls from 0.6 to 0.3, about 30 steps at one per second.
    EXPECT_GE(shakingSteps, 28);
    EXPECT_LE(shakingSteps, 30);
    EXPECT_NEAR(shake.strength, -0.3f, 1e-4f);  // decays no further
}

TEST(CameraShake, SwingTurnsAtItsAmplitudeInTheSameStep)
{
    CCamera camera;
    CCameraShake shake(&camera);
    shake.strength = 1.0f;
    shake.maxStrength = 1.0f;
    // x is the amplitude and y the speed: 0.001 s at speed 10 moves the phase by 0.01.
    shake.swingX = Vector2D(0.02f, 10.0f);
    shake.swingY = Vector2D(0.02f, 10.0f);
    shake.phaseX = 0.015f;
    shake.phaseY = -0.015f;
    shake.risingX = true;
    shake.risingY = false;
    shake.update(0.001f, eye, target, up);  // 0.015 + 0.01 overshoots
    EXPECT_FLOAT_EQ(shake.phaseX, 0.02f);
    EXPECT_FALSE(shake.risingX);
    EXPECT_FLOAT_EQ(shake.phaseY, -0.02f);
    EXPECT_TRUE(shake.risingY);
    shake.update(0.001f, eye, target, up);
    EXPECT_FLOAT_EQ(shake.phaseX, 0.01f);
}

class SceneLights : public ::testing::Test
{
protected:
    SceneLights() { resetSceneLights(); }
    ~SceneLights() override
    {
        // Must come back to -1, or the test that expects no light without a location would find
        // one.
        sceneLightPositionLocation = -1;
        resetSceneLights();
    }
};

TEST_F(SceneLights, WithoutTheShaderLocationNothingIsTaken)
{
    EXPECT_EQ(addSceneLight(Vector3D(1.0f, 2.0f, 3.0f)), nullptr);
    updateSceneLights(5.0f);
    EXPECT_TRUE(activeSceneLights.empty());
}

TEST_F(SceneLights, TenEntriesInPoolOrderEachFreedAtOneSecond)
{
    sceneLightPositionLocation = 4;
    SceneLight* first = addSceneLight(Vector3D(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(first, &sceneLightPool[0]);
    EXPECT_EQ(first->y, 2.0f);
    // Ages the first light alone, so that it reaches one second while the nine added next are at
    // 0.5.
    updateSceneLights(0.5f);
    for (int i = 1; i < sceneLightCapacity; ++i)
        EXPECT_EQ(addSceneLight(Vector3D()), &sceneLightPool[i]);
    EXPECT_EQ(addSceneLight(Vector3D()), nullptr);  // the eleventh

    updateSceneLights(0.5f);  // the first is one second old
    EXPECT_TRUE(sceneLightPool[0].free);
    EXPECT_EQ(activeSceneLights.size(), 9u);
    EXPECT_EQ(addSceneLight(Vector3D()), &sceneLightPool[0]);
    EXPECT_EQ(activeSceneLights.back(), &sceneLightPool[0]);
}

}  // namespace
