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
#include "CSceneNode.h"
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
    bool contains(const Area& a) const
    {
        return left <= a.left && a.right <= right && top <= a.top && a.bottom <= bottom;
    }
    bool inside(float margin) const
    {
        return left >= margin && top >= margin && right <= 1.0f - margin && bottom <= 1.0f - margin;
    }
};

const char* const messageNames[CHud::messageCount] = {
    "speed up", "speed down", "bonus time", "extra ball", "next stage", "10,000", "25,000", "welcome", "title"};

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
    Area boxArea(Vector3D min, Vector3D max, const Vector3D& at)
    {
        min += at;
        max += at;
        return project(corners(min, max));
    }
    // A message wherever its animation takes it: from one unit further back (where it drops in
    // from) to three (where it fades out to), tipped by up to 10 degrees about its pivot, the top
    // front edge of its box.
    Area messageArea(const CObject& object)
    {
        const BoundingBox* box = object.model->bounds;
        const Vector3D at(object.startPosition.x, -object.startPosition.y, object.startPosition.z);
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
        return area;
    }
    // A number of the HUD as the digit font draws it from its pen position: the boxes of its
    // glyphs, from the first one's left to past the last one's right.
    Area numberArea(const Vector3D& pen, float width, const BoundingBox& glyph)
    {
        Vector3D max = glyph.localMax;
        max.x += width;
        return boxArea(glyph.localMin, max, pen);
    }

    // A model as drawn at a place: the outline of all its vertices.
    Area drawnArea(const CScene& model, const Vector3D& at)
    {
        std::vector<Vector3D> points;
        for (const CSceneNode* node : model.nodes)
            for (int32_t i = 0; node->positions && i + 2 < node->positionCount; i += 3)
                points.emplace_back(at.x + node->positions[i], at.y + node->positions[i + 1],
                                    at.z + node->positions[i + 2]);
        return project(points);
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
    MessageObjects messageObjects{hud};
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

        // Each message wherever its animation takes it.
        struct Shown
        {
            const char* name;
            Area area;
            bool belowBlocks;
        };
        std::vector<Shown> messages;
        const char* const* names = messageNames;
        for (int m = 0; m < CHud::messageCount; ++m) {
            CObject* object = hud.messages[m];
            ASSERT_NE(object, nullptr) << names[m];
            ASSERT_TRUE(isRealModel(object->model) && object->model->bounds) << names[m];
            const BoundingBox* box = object->model->bounds;
            const Vector3D at(object->startPosition.x, -object->startPosition.y, object->startPosition.z);
            EXPECT_TRUE(boxArea(box->localMin, box->localMax, at).inside(0.0f)) << names[m] << " is cut off";
            messages.push_back({names[m], messageArea(*object), at.z + box->max.z < blocksMin.z});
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
        const struct
        {
            const Vector3D& at;
            const CLayoutObj* label;
        } numbers[] = {{hud.ballsPos, hud.ballsLabel}, {hud.scorePos, hud.scoreLabel}, {hud.levelPos, hud.levelLabel}};
        for (const auto& n : numbers) {
            ASSERT_NE(n.label, nullptr);
            const Area number = numberArea(n.at, n.label->width, *digits.glyphs['0']->bounds);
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

// The title shows whenever the field is quiet, most of a stage: it, and every other message,
// stands beyond the far rail, where it hides no block, no ball and none of the balls' paths.
TEST_F(StageView, TheTitleAndTheMessagesStandClearOfTheField)
{
    ASSERT_NE(archive, nullptr);
    game->readTuningFile("customConfig.ini");
    CHud hud(game);
    MessageObjects messageObjects{hud};
    for (int m = 0; m < CHud::messageCount; ++m)
        ASSERT_TRUE(hud.messages[m] && isRealModel(hud.messages[m]->model) && hud.messages[m]->model->bounds)
            << messageNames[m];
    // The field's rectangle: inside the rails' outer edges, from the floor up to the rails' covers
    // (above every block and ball).
    const Vector3D fieldMin(-9.05f, -26.83f, -1.6f), fieldMax(41.65f, 0.83f, 0.63f);
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        viewAt(s.width, s.height);
        const Area field = boxArea(fieldMin, fieldMax, Vector3D());
        for (int m = 0; m < CHud::messageCount; ++m)
            EXPECT_FALSE(messageArea(*hud.messages[m]).meets(field)) << messageNames[m];
    }
    // In the world, too, the title stands wholly beyond the far rail and above the floor.
    const CObject& title = *hud.messages[CHud::titleMessage];
    EXPECT_GT(-title.startPosition.y + title.model->bounds->localMin.y, fieldMax.y);
    EXPECT_GT(title.startPosition.z + title.model->bounds->localMin.z, fieldMax.z);
}

// The numbers read at a glance: on the screens most players see (1280 x 720 and 1920 x 1080)
// each is at least 3% of the height tall; on every screen each has its label before it on its
// row, and no line around the field (the frames of the world sets with their stripes, the rails
// and their covers, the glow strips) crosses a number or a label.
TEST_F(StageView, NumbersReadAtAGlanceWithTheirLabelsClearOfTheFrame)
{
    ASSERT_NE(archive, nullptr);
    game->readTuningFile("customConfig.ini");
    CDigitFont digits(game);
    game->digitFont = &digits;
    CHud hud(game);
    MessageObjects messageObjects{hud};
    hud.setBalls(99);
    hud.addScore(9999999);
    hud.setLevel(40);
    ASSERT_TRUE(digits.glyphs['0'] && digits.glyphs['0']->bounds);
    const BoundingBox& glyph = *digits.glyphs['0']->bounds;

    // What stands up from the floor around the field: every part of the world sets (tiles 42 to
    // 47, placed at the field's origin) and of the playfield models that rises above the floor;
    // the floors and the ground beyond lie below it.
    struct Part
    {
        std::string name;
        Vector3D min, max;
    };
    std::vector<Part> frame;
    const Vector3D fieldOrigin, playfieldPlace(-18.0f, 9.0f, 0.0f);
    const std::pair<std::string, const Vector3D&> models[] = {
        {"objects/42", fieldOrigin},           {"objects/43", fieldOrigin},
        {"objects/44", fieldOrigin},           {"objects/45", fieldOrigin},
        {"objects/46", fieldOrigin},           {"objects/47", fieldOrigin},
        {"objects/playfield", playfieldPlace}, {"objects/playfieldGlow", playfieldPlace}};
    for (const auto& [name, placed] : models) {
        CScene* scene = CScene::load(name, false);
        ASSERT_NE(scene, nullptr) << name;
        for (const CSceneNode* node : scene->nodes)
            if (node->bounds && node->bounds->localMax.z > -1.0f) {
                Vector3D min = node->bounds->localMin, max = node->bounds->localMax;
                min += placed;
                max += placed;
                frame.push_back({name + " " + node->name, min, max});
            }
        scene->release();
    }
    ASSERT_GE(frame.size(), 6u * 3u);  // of each world set at least its frame, stripe and rails

    const struct
    {
        const char* name;
        const Vector3D& pen;
        const CLayoutObj* number;
        const CScene* label;
    } numbers[] = {{"balls", hud.ballsPos, hud.ballsLabel, hud.numberLabels[CHud::ballsNumber]},
                   {"score", hud.scorePos, hud.scoreLabel, hud.numberLabels[CHud::scoreNumber]},
                   {"stage", hud.levelPos, hud.levelLabel, hud.numberLabels[CHud::stageNumber]}};
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        viewAt(s.width, s.height);
        const bool mostSeen = (s.width == 1280 && s.height == 720) || (s.width == 1920 && s.height == 1080);
        std::vector<Area> row;
        for (const auto& n : numbers) {
            ASSERT_NE(n.number, nullptr) << n.name;
            ASSERT_NE(n.label, nullptr) << n.name << " has no label";
            ASSERT_NE(n.label->bounds, nullptr) << n.name;
            const Area number = numberArea(n.pen, n.number->width, glyph);
            const Area label = boxArea(n.label->bounds->localMin, n.label->bounds->localMax, n.pen);
            if (mostSeen) {
                const Area zero = drawnArea(*digits.glyphs['0'], n.pen);
                EXPECT_GE(zero.bottom - zero.top, 0.03f) << n.name;
            }
            EXPECT_TRUE(number.inside(0.0f) && label.inside(0.0f)) << n.name;
            // The label reads first, on the number's row, and not much smaller than it.
            EXPECT_LE(label.right, number.left) << n.name;
            EXPECT_TRUE(label.top < number.bottom && number.top < label.bottom) << n.name;
            EXPECT_GE(label.bottom - label.top, 0.4f * (number.bottom - number.top)) << n.name;
            // A part that lies wholly behind a number is the board it stands on; one that meets it
            // otherwise runs through it.
            for (const Part& p : frame) {
                const Area line = boxArea(p.min, p.max, Vector3D());
                EXPECT_FALSE(number.meets(line) && !line.contains(number)) << p.name << " crosses the " << n.name;
                EXPECT_FALSE(label.meets(line) && !line.contains(label))
                    << p.name << " crosses the label of the " << n.name;
            }
            for (const Area& other : row)
                EXPECT_FALSE(other.meets(label) || other.meets(number)) << n.name << " meets the number before it";
            row.push_back(label);
            row.back().add(number);
        }
    }
}

}  // namespace
