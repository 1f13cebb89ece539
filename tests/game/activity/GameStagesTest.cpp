// The game's stage flow and difficulty, its tuning file, the camera distance by aspect, the scene
// target's size and the effects of a block hit.
#include "CCamera.h"
#include "CCameraShake.h"
#include "CHud.h"
#include "CMenuScreen.h"
#include "CParticle3D.h"
#include "CParticle3DSystem.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Calls single methods of a game built by ScreenTestGame, without its per-step update, and checks
// the fields and globals they leave behind. A test sets the inputs directly, such as the mode, the
// stage index or the surface size, makes the call and compares. Objects that a test hangs into the
// game by raw pointer belong to the test body and are gone before the fixture's destructor runs,
// so the destructor clears those pointers before the game itself is destroyed. It also puts back
// the camera globals, which outlive the game.
class GameStages : public ::testing::Test
{
protected:
    ~GameStages() override
    {
        game->hud = nullptr;
        game->menuScreen = nullptr;
        game->levelOrder.clear();
        game->cameraShake = nullptr;
        game->camera = nullptr;
        game->explosionBlockEffect = game->blockBurstEffect = nullptr;
        cameraEye = Vector3D(20.0f, -13.0f, 180.0f);
        cameraTarget = Vector3D(20.0f, -13.0f, 0.0f);
        cameraBaseZ = 180.0f;
    }

    // Must stay declared before game, which is initialised from it.
    ScreenTestGame fixture;
    MainActivity* game = fixture.game;
};

TEST_F(GameStages, DifficultyTuningByModeAndStage)
{
    std::unique_ptr<CMenuScreen> menu(new CMenuScreen(game));
    game->menuScreen = menu.get();
    struct Case
    {
        int mode, stage;
        int maxSpeed, danger, minSpeed;
        float step;
    };
    // In mode 1 the speeds rise once, between index 9 and 10, and index 40 adds nothing more. Mode
    // 2 has a further rise between 25 and 26, which lifts the maximum and danger speeds to 42 but
    // leaves the minimum at 26.
    const Case cases[] = {
        {0, 0, 40, 40, 25, 1.0f},  {0, 30, 40, 40, 25, 1.0f}, {1, 9, 40, 40, 25, 2.0f},  {1, 10, 41, 41, 26, 2.0f},
        {1, 40, 41, 41, 26, 2.0f}, {2, 9, 40, 40, 25, 2.0f},  {2, 25, 41, 41, 26, 2.0f}, {2, 26, 42, 42, 26, 2.0f},
    };
    // One game serves all the cases, so the tuning must start from its base values on each call:
    // after 41 for mode 1 at index 40, mode 2 at index 9 has to give 40 again.
    for (const Case& c : cases) {
        menu->mode = c.mode;
        game->currentLevelIndex = c.stage;
        game->applyDifficulty();
        EXPECT_EQ(maxBallSpeed, c.maxSpeed) << c.mode << "/" << c.stage;
        EXPECT_EQ(dangerSpeed, c.danger) << c.mode << "/" << c.stage;
        EXPECT_EQ(minBallSpeed, c.minSpeed) << c.mode << "/" << c.stage;
        EXPECT_EQ(speedStep, c.step) << c.mode << "/" << c.stage;
    }
}

TEST_F(GameStages, NextLevelAdvancesTheOrderAndFinishesAfterTheLast)
{
    std::unique_ptr<CMenuScreen> menu(new CMenuScreen(game));
    game->menuScreen = menu.get();
    menu->mode = 1;
    game->levelOrder.assign(11, nullptr);  // stand-ins: the flow only walks the order here
    // The last but one of eleven positions: the first call moves to index 10, and the second finds
    // no stage after it and leaves the index there.
    game->currentLevelIndex = 9;
    EXPECT_TRUE(game->nextLevel());
    EXPECT_EQ(game->currentLevelIndex, 10);
    EXPECT_EQ(maxBallSpeed, 40);  // tuned with the index of the stage just cleared
    EXPECT_FALSE(game->finished);

    EXPECT_FALSE(game->nextLevel());
    EXPECT_TRUE(game->finished);
    EXPECT_FLOAT_EQ(game->finishTimer, 2.0f);
    EXPECT_EQ(game->currentLevelIndex, 10);

    game->finished = false;
    game->levelOrder.assign(1, nullptr);
    game->currentLevelIndex = 0;
    EXPECT_FALSE(game->nextLevel());  // one stage: clearing it finishes
    game->levelOrder.clear();
    // Cleared again, so that the flag checked below can only come from the call with an empty
    // order.
    game->finished = false;
    EXPECT_FALSE(game->nextLevel());
    EXPECT_TRUE(game->finished);
}

TEST_F(GameStages, GameTimeText)
{
    // Fractions of a second are cut off, not rounded. The hours appear only from 3600 s on, and
    // then zero minutes are still written. 3725.9 is 3600 + 2 * 60 + 5.9, hence 1h 2m 5s.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0m 0s"}, {59.9f, "0m 59s"}, {61.0f, "1m 1s"}, {3600.0f, "1h 0m 0s"}, {3725.9f, "1h 2m 5s"}};
    for (const auto& c : cases) {
        game->gameTimer = c.first;
        EXPECT_EQ(game->formatGameTime(), c.second) << c.first;
    }
}

TEST_F(GameStages, GameEndKeepsOnlyStrictlyBetterScores)
{
    std::unique_ptr<CHud> hud(new CHud(game));
    game->hud = hud.get();
    game->highScore = 500;
    game->highLevel = 7;
    game->storedRecords[0].bestValue = 500;

    // Equal to the stored best, so it counts as the last score but must not replace level 7 with
    // 3.
    hud->score = 500;
    hud->level = 3;
    game->recordGameEnd();
    EXPECT_EQ(game->lastScore, 500);
    EXPECT_EQ(game->lastLevel, 3);
    EXPECT_EQ(game->highLevel, 7);
    EXPECT_EQ(game->storedRecords[0].bestValue, 500);

    hud->score = 900;
    hud->level = 2;
    game->recordGameEnd();  // the same game ends only once
    EXPECT_EQ(game->lastScore, 500);
    EXPECT_EQ(game->highScore, 500);

    game->gameEnded = false;  // a second game
    game->recordGameEnd();
    EXPECT_EQ(game->highScore, 900);
    EXPECT_EQ(game->highLevel, 2);  // the level of the best score
    EXPECT_EQ(game->storedRecords[0].bestValue, 900);
}

TEST_F(GameStages, TuningFileCameraElement)
{
    struct Case
    {
        const char* content;  // null: no file
        Vector3D eye, target;
        float baseZ, fov, nearPlane, farPlane;
    };
    // A missing file, a file without the cam element and unreadable text leave the values as they
    // were, and so does an absent attribute. The name of the root element does not matter. The
    // eye's z also sets cameraBaseZ: 250 in the third case changes both and nothing else.
    const Case cases[] = {
        {nullptr, {20, -13, 180}, {20, -13, 0}, 180, 10, 2, 500},
        {"<config/>", {20, -13, 180}, {20, -13, 0}, 180, 10, 2, 500},
        {"<config><cam z=\"250\"/></config>", {20, -13, 250}, {20, -13, 0}, 250, 10, 2, 500},
        {"<x><cam x=\"1\" y=\"2\" z=\"3\" lx=\"4\" ly=\"5\" lz=\"6\" near=\"0.5\" far=\"90\" fov=\"30\"/></x>",
         {1, 2, 3},
         {4, 5, 6},
         3,
         30,
         0.5f,
         90},
        {"not xml <", {20, -13, 180}, {20, -13, 0}, 180, 10, 2, 500},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "tuning" + std::to_string(n++) + ".ini";
        if (c.content)
            fixture.file(name, c.content);
        // The reader keeps what the file does not name, so without this reset the 250 of one case
        // would show up in the next.
        cameraEye = Vector3D(20.0f, -13.0f, 180.0f);
        cameraTarget = Vector3D(20.0f, -13.0f, 0.0f);
        cameraBaseZ = 180.0f;
        game->fov = 10.0f;
        game->near = 2.0f;
        game->far = 500.0f;
        game->readTuningFile(name);
        // A std::string must not be made from a null pointer.
        const std::string what = c.content ? c.content : "(none)";
        EXPECT_EQ(cameraEye.x, c.eye.x) << what;
        EXPECT_EQ(cameraEye.y, c.eye.y) << what;
        EXPECT_EQ(cameraEye.z, c.eye.z) << what;
        EXPECT_EQ(cameraTarget.x, c.target.x) << what;
        EXPECT_EQ(cameraTarget.y, c.target.y) << what;
        EXPECT_EQ(cameraTarget.z, c.target.z) << what;
        EXPECT_EQ(cameraBaseZ, c.baseZ) << what;
        EXPECT_EQ(game->fov, c.fov) << what;
        EXPECT_EQ(game->near, c.nearPlane) << what;
        EXPECT_EQ(game->far, c.farPlane) << what;
    }
}

TEST_F(GameStages, CameraMovesBackOnNarrowSurfaces)
{
    // Surfaces of 16:9 and wider keep the distance of 180. Below that the expected distance grows
    // by 135 per unit of aspect lost: 4:3 is 0.444 short, giving 180 + 60, and a square is 0.778
    // short, giving 180 + 105.
    const struct
    {
        int width, height;
        float eyeZ;
    } cases[] = {{1920, 1080, 180.0f}, {2560, 1080, 180.0f}, {1024, 768, 240.0f}, {1000, 1000, 285.0f}};
    for (const auto& c : cases) {
        surfaceWidth = c.width;
        surfaceHeight = c.height;
        game->updateCameraView();
        EXPECT_NEAR(cameraEye.z, c.eyeZ, 1e-3f) << c.width << "x" << c.height;
    }
}

TEST_F(GameStages, BackgroundRectanglesFollowTheVisibleArea)
{
    visibleDesignRegion = CQuadRect(100.0f, 20.0f, 1720.0f, 1040.0f);
    game->updateBackgroundRects();
    EXPECT_EQ(game->starfieldRect.x, 710.0f);
    EXPECT_EQ(game->starfieldRect.y, 360.0f);
    EXPECT_EQ(game->starfieldRect.width, 450.0f);
    EXPECT_EQ(game->starfieldSource.x, 640.0f);
    EXPECT_EQ(game->starBandSource.width, 1024.0f);
    EXPECT_EQ(game->starBandOriginX, 348.0f);
    EXPECT_EQ(game->starBands[2].x, 348.0f);
    // The second band of a pair lies one source width to the left of the first: 348 - 1024 = -676.
    EXPECT_EQ(game->starBands[3].x, 348.0f - 1024.0f);
    EXPECT_EQ(game->starBands[1].y, 360.0f);
    // This global outlives the test. A failed EXPECT does not end the test, so the line is reached
    // either way.
    visibleDesignRegion = CQuadRect(0.0f, 0.0f, 1920.0f, 1080.0f);
}

TEST_F(GameStages, SceneTargetSizeByRenderResolution)
{
    surfaceWidth = 1280;
    surfaceHeight = 720;
    // Settings 1 to 3 take a third, a half and two thirds of the surface, cut to whole pixels:
    // 1280 / 3 = 426.67 gives 426. Both 4 and 0 give the full size.
    const struct
    {
        int resolution, width, height;
    } cases[] = {{1, 426, 240}, {2, 640, 360}, {3, 853, 480}, {4, 1280, 720}, {0, 1280, 720}};
    for (const auto& c : cases) {
        game->renderResolution = c.resolution;
        game->createRenderTarget();
        EXPECT_EQ(game->renderTargetWidth, c.width) << c.resolution;
        EXPECT_EQ(game->renderTargetHeight, c.height) << c.resolution;
    }
}

TEST_F(GameStages, ExplosionShakesFiveTimesAndEmitsAtTheMirroredPlace)
{
    CCamera camera;
    CCameraShake shake(&camera);
    game->cameraShake = &shake;
    CParticle3DSystem explosion(game);
    CParticle3DSystem burst(game);
    game->explosionBlockEffect = &explosion;
    game->blockBurstEffect = &burst;

    game->blockHitEffects(Vector3D(-3.0f, 4.0f, 0.0f), true, nullptr);
    EXPECT_FLOAT_EQ(shake.strength, 1.0f);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(explosion.liveParticles().size(), 1u);
    const Vector3D& p = explosion.liveParticles().front()->position;
    // The place has y mirrored and is then shifted: -3 + 0.5 = -2.5, -4 - 1 = -5 and 0 + 1 = 1.
    EXPECT_FLOAT_EQ(p.x, -2.5f);
    EXPECT_FLOAT_EQ(p.y, -5.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    EXPECT_TRUE(burst.liveParticles().empty());

    // Zeroed so that the 0.3 below is the plain hit's own strength.
    shake.strength = 0.0f;
    game->blockHitEffects(Vector3D(-3.0f, 4.0f, 0.0f), false, nullptr);
    EXPECT_FLOAT_EQ(shake.strength, 0.3f);
    ASSERT_EQ(burst.liveParticles().size(), 1u);
    EXPECT_FLOAT_EQ(burst.liveParticles().front()->position.y, -5.0f);
}

}  // namespace
