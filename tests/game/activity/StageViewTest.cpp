// The game's view as the built content sets it up: the camera of "customConfig.ini" shows the
// whole field in perspective on wide and on narrow screens, and the 3D texts of the HUD and the
// screens keep clear of each other, of the blocks and of the pause panel.
#include "BoundingBox.h"
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CCamera.h"
#include "CDigitFont.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLayoutObj.h"
#include "CObject.h"
#include "CPause.h"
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
    CScene* playfield = CScene::load("objects/playfield", false);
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

TEST_F(StageView, TextsKeepClearOfEachOtherTheBlocksAndThePausePanel)
{
    ASSERT_NE(archive, nullptr);
    game->readTuningFile("customConfig.ini");
    CDigitFont digits(game);
    game->digitFont = &digits;
    CHud hud(game);
    CPause pause(game);
    CGameOver gameOver(game);
    // What the HUD keeps for the whole run goes with the test.
    struct MessageObjects
    {
        CHud& hud;
        ~MessageObjects()
        {
            for (int m = 0; m < CHud::messageCount; ++m) {
                if (hud.messages[m] && isRealModel(hud.messages[m]->model))
                    hud.messages[m]->model->release();
                delete hud.messages[m];
                if (isRealModel(hud.shadowModels[m]))
                    hud.shadowModels[m]->release();
            }
        }
    } messageObjects{hud};
    ASSERT_NE(pause.root, nullptr);
    CLayoutObj* panel = pause.root->findChild("panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(pause.pauseText, nullptr);
    ASSERT_NE(gameOver.gameOverText, nullptr);
    // The numbers at their largest: the HUD's labels take their places from their texts.
    hud.setBalls(99);
    hud.addScore(9999999);
    hud.setLevel(99);

    for (const Surface& s : surfaces) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        viewAt(s.width, s.height);
        const Area blocks = project(corners(blocksMin, blocksMax));

        // Each message wherever its animation takes it: from one unit further back (where it
        // drops in from) to three (where it fades out to), tipped by up to 10 degrees about its
        // pivot, the top front edge of its box.
        struct Shown
        {
            const char* name;
            Area area;
            bool belowBlocks;
        };
        std::vector<Shown> messages;
        const char* const names[CHud::messageCount] = {
            "speed up", "speed down", "bonus time", "extra ball", "next stage", "10,000", "25,000", "welcome", "title"};
        for (int m = 0; m < CHud::messageCount; ++m) {
            CObject* object = hud.messages[m];
            ASSERT_NE(object, nullptr) << names[m];
            ASSERT_TRUE(isRealModel(object->model) && object->model->bounds) << names[m];
            const BoundingBox* box = object->model->bounds;
            const Vector3D at(object->startPosition.x, -object->startPosition.y, object->startPosition.z);
            const Vector3D &low = box->localMin, &high = box->localMax;
            Area area;
            for (float back : {0.0f, 1.0f, 2.0f, 3.0f})
                for (float tip : {-10.0f, 0.0f, 10.0f}) {
                    const float a = tip * 3.14159265f / 180.0f;
                    std::vector<Vector3D> points;
                    for (const Vector3D& c : corners(low, high)) {
                        const float dy = c.y - high.y, dz = c.z - low.z;
                        points.emplace_back(at.x + c.x, at.y + back + high.y + dy * std::cos(a) - dz * std::sin(a),
                                            at.z + low.z + dy * std::sin(a) + dz * std::cos(a));
                    }
                    area.add(project(points));
                }
            Vector3D restMin = low, restMax = high;
            restMin += at;
            restMax += at;
            EXPECT_TRUE(project(corners(restMin, restMax)).inside(0.0f)) << names[m] << " is cut off";
            messages.push_back({names[m], area, at.z + box->max.z < blocksMin.z});
        }
        for (size_t i = 0; i < messages.size(); ++i) {
            const Shown& a = messages[i];
            // Under the blocks a text is hidden by them; above them it must keep off their area.
            if (!a.belowBlocks) {
                EXPECT_FALSE(a.area.meets(blocks)) << a.name << " covers blocks";
            }
            for (size_t j = i + 1; j < messages.size(); ++j) {
                if (i == CHud::speedUpMessage && j == CHud::speedDownMessage)
                    continue;  // one timer: only one of the two shows
                EXPECT_FALSE(a.area.meets(messages[j].area)) << a.name << " meets " << messages[j].name;
            }
        }

        // The numbers stand beside the messages.
        ASSERT_TRUE(digits.glyphs['0'] && digits.glyphs['0']->bounds);
        const Vector3D digit = digits.glyphs['0']->bounds->localMax;
        const struct
        {
            const Vector3D& at;
            const CLayoutObj* label;
        } numbers[] = {{hud.ballsPos, hud.ballsLabel}, {hud.scorePos, hud.scoreLabel}, {hud.levelPos, hud.levelLabel}};
        for (const auto& n : numbers) {
            ASSERT_NE(n.label, nullptr);
            const Vector3D min = n.at, max(n.at.x + n.label->width + digit.x, n.at.y + digit.y, n.at.z + digit.z);
            const Area number = project(corners(min, max));
            EXPECT_TRUE(number.inside(0.0f));
            for (const Shown& m : messages) {
                if (!m.belowBlocks) {
                    EXPECT_FALSE(number.meets(m.area)) << "a number meets " << m.name;
                }
            }
        }

        // Pause and game over in the middle, above the field; the pause text off the panel.
        for (CScene* text : {pause.pauseText, gameOver.gameOverText}) {
            ASSERT_NE(text->bounds, nullptr);
            Vector3D min = text->bounds->localMin, max = text->bounds->localMax;
            min += text->position;
            max += text->position;
            const Area area = project(corners(min, max));
            EXPECT_TRUE(area.inside(0.0f));
            EXPECT_FALSE(area.meets(blocks));
        }
        Vector3D pauseMin = pause.pauseText->bounds->localMin, pauseMax = pause.pauseText->bounds->localMax;
        pauseMin += pause.pauseText->position;
        pauseMax += pause.pauseText->position;
        EXPECT_FALSE(
            project(corners(pauseMin, pauseMax)).meets(onSurface(panel->x, panel->y, panel->width, panel->height)));
    }
}

}  // namespace
