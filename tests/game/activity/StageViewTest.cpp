// The game's view as the built content sets it up: the camera of "customConfig.ini" shows the
// whole field in perspective on wide and on narrow screens.
#include "BoundingBox.h"
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CCamera.h"
#include "CScene.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The field of a stage that fills the whole map (40 columns, 13 rows): block boxes span x from
// 0 to 39.9, y from -25.95 to 0 and z from -0.5 to 0.5.
const Vector3D blocksMin(0.0f, -25.95f, -0.5f), blocksMax(39.9f, 0.0f, 0.5f);

// A rectangle on the surface in fractions of its width and height, y down.
struct Area
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void add(float x, float y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void add(const Area& a)
    {
        add(a.left, a.top);
        add(a.right, a.bottom);
    }
    bool meets(const Area& a) const { return left < a.right && a.left < right && top < a.bottom && a.top < bottom; }
    bool inside(float margin) const
    {
        return left >= margin && top >= margin && right <= 1.0f - margin && bottom <= 1.0f - margin;
    }
};

std::vector<Vector3D> corners(const Vector3D& min, const Vector3D& max)
{
    std::vector<Vector3D> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    return points;
}

// The screens are on show: the camera looks as it does in play on a surface of that size.
class StageView : public ::testing::Test
{
protected:
    StageView()
        : archive(CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD)),
          previousArchive(currentArchive())
    {
        setCurrentArchive(archive);
        game->setArchive(archive);
    }
    ~StageView() override
    {
        game->camera = nullptr;
        game->digitFont = nullptr;
        game->pauseScreen = nullptr;
        game->gameOverScreen = nullptr;
        surfaceWidth = savedWidth;
        surfaceHeight = savedHeight;
        cameraEye = savedEye;
        cameraTarget = savedTarget;
        cameraBaseZ = savedBaseZ;
        game->setArchive(nullptr);
        setCurrentArchive(previousArchive);
        if (archive)
            CAssetArchive::close(archive);
    }

    void viewAt(int width, int height)
    {
        surfaceWidth = width;
        surfaceHeight = height;
        game->onSurfaceChanged(width, height);
        camera = std::make_unique<CCamera>(game->fov, float(width) / float(height), game->near, game->far);
        game->camera = camera.get();
        game->updateCameraView();
    }
    Area project(const std::vector<Vector3D>& points)
    {
        Area a;
        for (Vector3D p : points) {
            camera->projectToScreen(p);
            a.add(p.x / designWidth, p.y / designHeight);
        }
        return a;
    }
    // A rectangle of the design canvas on the surface, letterboxed as the screens are drawn.
    Area onSurface(float x, float y, float width, float height)
    {
        float scale = 1.0f;
        CQuadRect area;
        game->computeViewport(surfaceWidth, surfaceHeight, scale, area);
        Area a;
        for (float cx : {x, x + width})
            for (float cy : {y, y + height})
                a.add((area.x + cx / scale) / float(surfaceWidth), (area.y + cy / scale) / float(surfaceHeight));
        return a;
    }

    const int savedWidth = surfaceWidth, savedHeight = surfaceHeight;
    const Vector3D savedEye = cameraEye, savedTarget = cameraTarget;
    const float savedBaseZ = cameraBaseZ;
    ScreenTestGame fixture;
    MainActivity* game = fixture.game;
    CAssetArchive* archive;
    CAssetArchive* previousArchive;
    std::unique_ptr<CCamera> camera;
};

const struct Surface
{
    int width, height;
} surfaces[] = {{1920, 1080}, {1280, 720}, {1024, 768}, {1600, 1200}, {2560, 1080}};

TEST_F(StageView, TheWholeFieldIsInViewInPerspective)
{
    ASSERT_NE(archive, nullptr);
    game->readTuningFile("customConfig.ini");
    CScene* playfield = CScene::load(game, "objects/playfield", false);
    ASSERT_NE(playfield, nullptr);
    ASSERT_NE(playfield->bounds, nullptr);
    const Vector3D placed(-18.0f, 9.0f, 0.0f);  // where the loader puts the playfield
    Vector3D floorMin = playfield->bounds->min, floorMax = playfield->bounds->max;
    floorMin += placed;
    floorMax += placed;
    playfield->release();
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        viewAt(s.width, s.height);
        EXPECT_TRUE(project(corners(floorMin, floorMax)).inside(0.01f));
        EXPECT_TRUE(project(corners(blocksMin, blocksMax)).inside(0.01f));
        // Seen at a slant, not from straight above: the blocks show their sides, and the far end
        // of the field is narrower on the screen than the near end.
        const Vector3D middle((blocksMin.x + blocksMax.x) / 2, (blocksMin.y + blocksMax.y) / 2, 0.0f);
        Vector3D toEye = cameraEye;
        toEye -= middle;
        const float slant = std::atan2(std::hypot(toEye.x, toEye.y), toEye.z) * 180.0f / 3.14159265f;
        EXPECT_GE(slant, 25.0f);
        EXPECT_LE(slant, 60.0f);
        const Area farEdge = project({{floorMin.x, floorMax.y, 0.0f}, {floorMax.x, floorMax.y, 0.0f}});
        const Area nearEdge = project({{floorMin.x, floorMin.y, 0.0f}, {floorMax.x, floorMin.y, 0.0f}});
        EXPECT_LT(farEdge.right - farEdge.left, 0.95f * (nearEdge.right - nearEdge.left));
    }
    // On a screen as wide as the canvas the field fills the width.
    viewAt(1920, 1080);
    const Area field = project(corners(floorMin, floorMax));
    EXPECT_GE(field.right - field.left, 0.9f);

    // A camera shake rebuilds the view from the camera's angles: they must give the same view.
    const Matrix4 looking = *camera->getViewMatrix();
    camera->rotate(0.0f, 0.0f, 0.0f);
    const Matrix4& rebuilt = *camera->getViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rebuilt.m[i], looking.m[i], 1e-3f) << i;
}

}  // namespace
