#include "CStageBackdrop.h"

#include "CCamera.h"
#include "CHud.h"
#include "CLevel.h"
#include "BoundingBox.h"
#include "CRenderTarget.h"
#include "CScene.h"
#include "CSceneNode.h"
#include "CStateRenderer.h"
#include "Light.h"
#include "MainActivity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The clip position of (x, y, z) under m (column-major).
void clipOf(const Matrix4& m, float x, float y, float z, float out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m.m[row] * x + m.m[4 + row] * y + m.m[8 + row] * z + m.m[12 + row];
}

// The rows of a target `height` rows high, counted from the bottom, that the points added take
// under a view, with two rows more each way: a view that moved by less than a pixel keeps the
// picture. None can be told once a point lies behind the eye.
class RowSpan
{
public:
    RowSpan(const Matrix4& viewProjection, int height) : viewProjection(viewProjection), height(height) {}

    void add(float x, float y, float z)
    {
        float clip[4];
        clipOf(viewProjection, x, y, z, clip);
        if (clip[3] <= 0.01f) {
            behindEye = true;
            return;
        }
        const float row = (0.5f * clip[1] / clip[3] + 0.5f) * static_cast<float>(height);
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
        any = true;
    }

    // False when no point was added, one lay behind the eye, or the rows fall outside the target.
    bool rows(int& first, int& count) const
    {
        first = std::max(0, static_cast<int>(std::floor(lowest)) - 2);
        const int last = std::min(height, static_cast<int>(std::ceil(highest)) + 2);
        count = last - first;
        return any && !behindEye && count > 0;
    }

private:
    const Matrix4& viewProjection;
    int height;
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    bool any = false, behindEye = false;
};

// A target of the scene target's kind, so that colour and depth copy across unchanged: a screen
// target for a scene target of that kind, unless it is multisampled.
CRenderTarget* targetLike(CStateRenderer* r, const CRenderTarget* scene, int width, int height, int samples)
{
    if (scene && scene->upsideDown && samples == 0)
        return r->createScreenTarget(width, height);
    return r->createRenderTarget(width, height, 1, true, samples, true);
}

}  // namespace

bool CStageBackdrop::KeptRows::put(CStateRenderer* r, CRenderTarget* scene) const
{
    return rows == 0 || r->copyRenderTargetRows(target, 0, scene, row, rows, true);
}

bool CStageBackdrop::KeptRows::keep(CStateRenderer* r, CRenderTarget* scene, int first, int count)
{
    valid = false;
    if (target && count != rows) {
        r->deleteRenderTarget(target);
        target = nullptr;
    }
    row = first;
    rows = count;
    if (count == 0)
        return valid = true;  // nothing to keep, and nothing to put back
    if (!target)
        target = targetLike(r, scene, scene->width, count, 0);
    valid = target && r->copyRenderTargetRows(scene, first, target, 0, count, true);
    return valid;
}

void CStageBackdrop::KeptRows::release(CStateRenderer* r)
{
    if (target && r)
        r->deleteRenderTarget(target);
    target = nullptr;
    row = rows = 0;
    valid = false;
}

CStageBackdrop::~CStageBackdrop()
{
    release();
}

float CStageBackdrop::sheetStep()
{
    return CLevel::flowSpeed / 20.0f;
}

void CStageBackdrop::release()
{
    if (target && renderer)
        renderer->deleteRenderTarget(target);
    if (sheetTarget && renderer)
        renderer->deleteRenderTarget(sheetTarget);
    if (bandTarget && renderer)
        renderer->deleteRenderTarget(bandTarget);
    blocks.release(renderer);
    numbers.release(renderer);
    target = nullptr;
    sheetTarget = nullptr;
    bandTarget = nullptr;
    bandRow = bandRows = 0;
    valid = false;
    sheetValid = false;
    sheetIn = false;
    copyRefused = false;
    sceneTarget = nullptr;
}

bool CStageBackdrop::sameView(const Matrix4& viewProjection, int pixelsWide, int pixelsHigh) const
{
    // The places of points around the field, in the target's pixels, under both views: a view
    // that moves none of them by a pixel shows the still picture as it was drawn.
    const float halfWidth = 0.5f * static_cast<float>(pixelsWide), halfHeight = 0.5f * static_cast<float>(pixelsHigh);
    for (float x : {-60.0f, -20.0f, 20.0f, 60.0f})
        for (float y : {-60.0f, -20.0f, 20.0f, 60.0f})
            for (float z : {-6.0f, 0.0f, 6.0f}) {
                float a[4], b[4];
                clipOf(drawnViewProjection, x, y, z, a);
                clipOf(viewProjection, x, y, z, b);
                if (a[3] <= 0.01f || b[3] <= 0.01f)
                    continue;  // behind the eye: it shows in neither
                const float dx = (a[0] / a[3] - b[0] / b[3]) * halfWidth;
                const float dy = (a[1] / a[3] - b[1] / b[3]) * halfHeight;
                if (std::fabs(dx) > 1.0f || std::fabs(dy) > 1.0f)
                    return false;
            }
    return true;
}

// Binds a kept picture for drawing, with the scene pass's state.
static void bindForDrawing(MainActivity& game, CStateRenderer* r, CRenderTarget* target)
{
    r->bindRenderTarget(target);
    r->setViewport(0, 0, target->width, target->height);
    r->setColorMask(1, 1, 1, 1);
    r->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    r->setCullMode(0);
    r->setCamera(game.camera);
    r->setViewport(0, 0, target->width, target->height);
    r->setDepthTest(true);
    r->setDepthMask(true);
}

// A part of the level, lit as the scene pass lights it: the shadow light made positional.
static void drawLit(MainActivity& game, void (CLevel::*drawPart)())
{
    Light* light = game.currentLevel->shadowLight;
    if (light)
        light->setPositional(true);
    (game.currentLevel->*drawPart)();
    if (light)
        light->setPositional(false);
}

void CStageBackdrop::draw(MainActivity& game, CStateRenderer* r, CRenderTarget* into)
{
    bindForDrawing(game, r, into);
    r->clearScreen();
    r->clearDepthBuffer();
    drawLit(game, &CLevel::drawStatic);
    // The glow along the rails is still too, and the frame adds it over what lies under it: it
    // is added to the picture here, as the frame would (no depth test, nor its depth written).
    // Its material turns the lighting off; what is drawn after it here finds it as it was.
    if (game.playfieldGlowModel) {
        const bool lit = r->isLightingEnabled();
        r->setDepthTest(false);
        game.playfieldGlowModel->draw();
        r->setDepthTest(true);
        r->setLightingEnabled(lit);
    }
    ++redraws;
}

bool CStageBackdrop::sheetDue() const
{
    if (!sheetValid)
        return true;
    // The flow is set back every flowWrap units: the way flowed is the shorter one around.
    float flowed = std::fabs(CLevel::flowClock - sheetFlow);
    flowed = std::min(flowed, CLevel::flowWrap - flowed);
    return flowed >= sheetStep();
}

void CStageBackdrop::drawSheet(MainActivity& game, CStateRenderer* r)
{
    bindForDrawing(game, r, sheetTarget);
    drawLit(game, &CLevel::drawFlowingSheet);
    sheetFlow = CLevel::flowClock;
    sheetValid = true;
    ++sheetRedraws;
}

void CStageBackdrop::findBand(const CLevel& level, const Matrix4& viewProjection)
{
    bandRow = 0;
    bandRows = height;
    CScene* sheet = level.sceneryMotion;
    if (!sheet || sheet->nodes.empty())
        return;
    // The parts are placed where the sheet is now; it slides along x from its start (flow 0) to
    // flowWrap past it.
    const float now = sheet->moved ? sheet->position.x : 0.0f;
    const float shifts[2] = {-now, CLevel::flowWrap - now};
    RowSpan span(viewProjection, height);
    for (CSceneNode* node : sheet->nodes) {
        Matrix4* matrix = node->worldMatrix();
        if (!node->bounds || !matrix)
            return;  // a part whose place cannot be told
        const Vector3D& low = node->bounds->localMin;
        const Vector3D& high = node->bounds->localMax;
        float points[24] = {low.x, low.y, low.z,  high.x, low.y, low.z,  high.x, high.y, low.z,  low.x, high.y, low.z,
                            low.x, low.y, high.z, high.x, low.y, high.z, high.x, high.y, high.z, low.x, high.y, high.z};
        matrix->transformPoints(points, 24);
        for (int i = 0; i < 8; ++i)
            for (float shift : shifts)
                span.add(points[i * 3] + shift, points[i * 3 + 1], points[i * 3 + 2]);
    }
    int first = 0, rows = 0;
    if (!span.rows(first, rows))
        return;  // a corner behind the eye: the rows cannot be told
    bandRow = first;
    bandRows = rows;
}

bool CStageBackdrop::drawWithSheet(MainActivity& game, CStateRenderer* r, const Matrix4& viewProjection)
{
    if (target) {
        draw(game, r, target);
        if (!r->copyRenderTarget(target, sheetTarget, true))
            return false;
    } else {
        draw(game, r, sheetTarget);
    }
    const int rows = bandRows;
    findBand(*game.currentLevel, viewProjection);
    if (bandTarget && rows != bandRows) {
        r->deleteRenderTarget(bandTarget);
        bandTarget = nullptr;
    }
    if (!bandTarget)
        bandTarget = targetLike(r, sceneTarget, width, bandRows, 0);
    return bandTarget && r->copyRenderTargetRows(sheetTarget, bandRow, bandTarget, 0, bandRows, true);
}

bool CStageBackdrop::restore(MainActivity& game, CRenderTarget* scene)
{
    CStateRenderer* r = renderer;
    blocksStay = false;
    if (!enabled || !r || !scene || scene->isMultisampled() || !game.currentLevel ||
        !game.currentLevel->hasWorldSet() || !game.camera) {
        release();
        return false;
    }
    // Multisampling asked of a plain scene target (where multisampled drawing costs too much to
    // do every frame): the still picture, drawn once, is drawn multisampled, and its resolve is
    // what each frame starts from.
    const int wantedSamples = ::multisampling > 1 && !scene->isMultisampled() ? ::multisampling : 0;
    const bool sheet = game.currentLevel->sceneryMotion != nullptr;
    if (scene != sceneTarget || scene->width != width || scene->height != height || wantedSamples != samples ||
        sheet != withSheet) {
        release();
        sceneTarget = scene;
        width = scene->width;
        height = scene->height;
        samples = wantedSamples;
        withSheet = sheet;
    }
    if (copyRefused)
        return false;
    if (sheet)
        return restoreWithSheet(game, r, scene);
    if (!target) {
        target = targetLike(r, sceneTarget, width, height, samples);
        if (!target)
            return refuse();
    }
    const Matrix4 viewProjection = cameraView(game);
    if (stillDue(game, viewProjection)) {
        draw(game, r, target);
        markDrawn(game, viewProjection);
    }
    sheetIn = false;
    r->bindRenderTarget(scene);
    if (!putStill(game, r, target, scene))
        return refuse();
    return true;
}

bool CStageBackdrop::restoreWithSheet(MainActivity& game, CStateRenderer* r, CRenderTarget* scene)
{
    sheetIn = false;
    if (!sheetTarget)
        sheetTarget = targetLike(r, sceneTarget, width, height, 0);
    // A multisampled still picture is drawn into a target of its own and resolved into the sheet's.
    if (samples > 0 && !target)
        target = targetLike(r, sceneTarget, width, height, samples);
    if (!sheetTarget || (samples > 0 && !target))
        return refuse();
    const Matrix4 viewProjection = cameraView(game);
    if (stillDue(game, viewProjection)) {
        if (!drawWithSheet(game, r, viewProjection))
            return refuse();
        markDrawn(game, viewProjection);
    }
    // The sheet over the still rows put back, when it has flowed far enough since.
    if (sheetDue()) {
        if (!r->copyRenderTargetRows(bandTarget, 0, sheetTarget, bandRow, bandRows, true))
            return refuse();
        drawSheet(game, r);
        // Kept rows over rows of the sheet keep it as it was: what they hold is drawn again.
        for (KeptRows* kept : {&blocks, &numbers})
            if (kept->overlaps(bandRow, bandRows))
                kept->valid = false;
    }
    r->bindRenderTarget(scene);
    if (!putStill(game, r, sheetTarget, scene))
        return refuse();
    sheetIn = true;
    return true;
}

bool CStageBackdrop::putStill(MainActivity& game, CStateRenderer* r, CRenderTarget* source, CRenderTarget* scene)
{
    stillSource = source;
    const bool changed = game.currentLevel->gatherStillBlocks();
    blocksStay = blocks.valid && !changed;
    if (!blocksStay || blocks.rows == 0)
        return r->copyRenderTarget(source, scene, true);
    // The rows of the kept blocks are copied in whole after this: the rest of the picture only.
    const int above = blocks.row + blocks.rows;
    return (blocks.row == 0 || r->copyRenderTargetRows(source, 0, scene, 0, blocks.row, true)) &&
        (above >= height || r->copyRenderTargetRows(source, above, scene, above, height - above, true));
}

bool CStageBackdrop::stillDue(const MainActivity& game, const Matrix4& viewProjection) const
{
    return !valid || level != game.currentLevel || !sameView(viewProjection, width, height);
}

void CStageBackdrop::markDrawn(const MainActivity& game, const Matrix4& viewProjection)
{
    valid = true;
    sheetValid = false;
    blocks.valid = false;
    numbers.valid = false;
    level = game.currentLevel;
    drawnViewProjection.copyFrom(viewProjection);
}

bool CStageBackdrop::findNumberRows(CHud& hud, const Matrix4& viewProjection, int& first, int& rows) const
{
    RowSpan span(viewProjection, height);
    bool boxed = true;
    hud.forEachNumberModel([&](CScene* model, Matrix4& drawing) {
        for (CSceneNode* node : model->nodes) {
            if (!node || !node->bounds) {
                boxed = false;
                continue;
            }
            // As the draw culls it: the box under the matrix that the model is drawn with.
            node->bounds->transform(drawing);
            for (const Vector3D& corner : node->bounds->corners)
                span.add(corner.x, corner.y, corner.z);
        }
    });
    return span.rows(first, rows) && boxed;
}

bool CStageBackdrop::findBlockRows(const CLevel& stage, const Matrix4& viewProjection, int& first, int& rows) const
{
    float low[3], high[3];
    if (!stage.stillBlocksBounds(low, high)) {
        first = rows = 0;
        return true;
    }
    RowSpan span(viewProjection, height);
    for (int corner = 0; corner < 8; ++corner)
        span.add(corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 4 ? high[2] : low[2]);
    return span.rows(first, rows);
}

Matrix4 CStageBackdrop::cameraView(const MainActivity& game)
{
    Matrix4 viewProjection;
    Matrix4::multiply(viewProjection, *game.camera->getProjectionMatrix(), *game.camera->getViewMatrix());
    return viewProjection;
}

bool CStageBackdrop::restoreBlocks(MainActivity& game, CRenderTarget* scene)
{
    CStateRenderer* r = renderer;
    CLevel* stage = game.currentLevel;
    if (!r || !stage || !valid || copyRefused || scene != sceneTarget || !game.camera)
        return false;
    if (blocksStay) {
        if (blocks.put(r, scene))
            return true;
        // Their rows were left out of the still picture's copy: it goes in whole, and the frame
        // draws the blocks itself.
        blocksStay = blocks.valid = false;
        r->copyRenderTarget(stillSource, scene, true);
        return false;
    }
    // Drawn into this frame, over nothing but the still picture yet; their rows are kept beside.
    drawLit(game, &CLevel::drawStillBlocks);
    ++blockRedraws;
    blocks.valid = false;
    // Numbers kept over rows of the blocks, where they were or are now, hold them as they were.
    if (numbers.overlaps(blocks.row, blocks.rows))
        numbers.valid = false;
    int first = 0, rows = 0;
    if (!findBlockRows(*stage, cameraView(game), first, rows))
        return true;  // drawn again next frame
    blocks.keep(r, scene, first, rows);
    if (numbers.overlaps(blocks.row, blocks.rows))
        numbers.valid = false;
    return true;
}

bool CStageBackdrop::restoreNumbers(MainActivity& game, CRenderTarget* scene)
{
    CStateRenderer* r = renderer;
    CHud* hud = game.hud;
    if (!r || !hud || !hud->active || !valid || copyRefused || scene != sceneTarget || !game.camera)
        return false;
    const std::string look = hud->numbersLook();
    if (numbers.valid && look == numbersLook)
        return numbers.put(r, scene);
    // Drawn into this frame, over the still picture and the blocks; their rows are kept beside.
    hud->drawNumbers();
    ++numberRedraws;
    numbers.valid = false;
    int first = 0, rows = 0;
    if (!findNumberRows(*hud, cameraView(game), first, rows))
        return true;  // drawn again next frame
    numbers.keep(r, scene, first, rows);
    numbersLook = look;
    return true;
}

bool CStageBackdrop::refuse()
{
    copyRefused = true;
    valid = false;
    sheetIn = false;
    return false;
}
