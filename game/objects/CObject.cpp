/*
 * Holds what level objects have in common: a box, a model with one matrix per node, and the tests
 * that push boxes and balls apart. Positions are kept in level coordinates and converted only when
 * updateTransform rebuilds the matrices, which draw then hands to the scene, so a move shows after
 * the next rebuild. The box tests go through the running game and report no contact without one.
 * The loaders at the end return a marker for a failed model, which isRealModel tells from a usable
 * one.
 */
#include "CObject.h"

#include "BoundingBox.h"
#include "CBall.h"
#include "CCamera.h"
#include "CPlayer.h"
#include "CScene.h"
#include "MainActivity.h"
#include "Matrix4.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const moveClip = "Armature|Move";

bool isZero(const Vector3D& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Half the largest edge of the model's box.
float boundingRadiusOf(const CScene* model)
{
    if (!model->bounds)
        return 0.0f;
    const Vector3D& lo = model->bounds->min;
    const Vector3D& hi = model->bounds->max;
    // Edges of 2, 4 and 3 give a radius of 2.
    return 0.5f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

Vector3D boxCentreOf(const CScene* model)
{
    if (!model->bounds)
        return Vector3D();
    const Vector3D& lo = model->bounds->min;
    const Vector3D& hi = model->bounds->max;
    return Vector3D((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
}

}  // namespace

// Null while the running activity is not the game's (the HUD's models also live in screens that
// tests run on other activities).
MainActivity* CObject::game()
{
    return dynamic_cast<MainActivity*>(handler);
}

bool CObject::modelIsAnimated(const CScene* m)
{
    return isRealModel(m) && !m->isStatic;
}

bool CObject::secondAxisIsY() const
{
    const MainActivity* g = game();
    // Picks the axis that is mirrored for drawing and that box tests push along beside x: y
    // without a game or in plane 1, otherwise z.
    return !g || g->playfieldPlane == 1;
}

CObject::CObject(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                 const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : tilePosition(tilePosition), startPosition(position), position(position), drawOffset(drawOffset),
      scale(1.0f, 1.0f, 1.0f), size(size), model(model), type(type), flags(flags), name(name)
{
    // The parameter hides the member of the same name; without "this" the pointer would refer to
    // the caller's vector and dangle.
    boxOrigin = &this->position;
    lastBuiltPosition = position;
    // Kept one unit off so that the position test in updateTransform can't take the new matrices
    // as already built.
    lastBuiltPosition.x += 1.0f;
    if (model) {
        radius = boundingRadiusOf(model);
        makeMatrices(model);
        workMatrix = new Matrix4();
        model->playAnimation(moveClip);
        model->restartAnimation();
    }
    centre = size;
    centre *= 0.5f;
    centre += position;
    active = true;
}

CObject::~CObject()
{
    for (Matrix4* m : meshMatrices)
        delete m;
    delete workMatrix;
}

void CObject::makeMatrices(CScene* forModel)
{
    // The order is opaque nodes first, then transparent ones; rebuildMatrices numbers its results
    // the same way.
    const size_t count = forModel->opaqueNodes.size() + forModel->transparentNodes.size();
    for (size_t i = 0; i < count; ++i)
        meshMatrices.push_back(new Matrix4());
}

int32_t CObject::hit(int32_t n)
{
    // Health isn't held at zero and nothing is removed here: 1 less 3 returns -2, and the caller
    // decides what follows.
    health -= n;
    return health;
}

bool CObject::update(float)
{
    return true;
}

void CObject::setModel(CScene* newModel)
{
    // Only the matrices belong to the object; the previous model is not released here.
    for (Matrix4* m : meshMatrices)
        delete m;
    meshMatrices.clear();
    model = newModel;
    if (newModel) {
        makeMatrices(newModel);
        // An object built without a model has no scratch matrix yet.
        if (!workMatrix)
            workMatrix = new Matrix4();
        newModel->playAnimation(moveClip);
        newModel->restartAnimation();
    }
    lastBuiltPosition = position;
    lastBuiltPosition.x += 1.0f;
}

void CObject::updateTransform()
{
    // Matrices are needed only for the frame's last update, so earlier updates in the same frame
    // skip the work.
    if (!lastUpdateOfFrame || !model)
        return;
    if (position == lastBuiltPosition && isZero(rotation) && isZero(scale) && isZero(pivotRotation))
        return;
    rebuildMatrices();
    lastBuiltPosition = position;
}

void CObject::rebuildMatrices()
{
    Matrix4& w = *workMatrix;
    const bool planeXY = secondAxisIsY();
    const bool pivotStep = flags != 0 || !isZero(pivotRotation);
    const Vector3D modelCentre = boxCentreOf(model);

    auto applyPivot = [&](const Vector3D& around) {
        // Moving to the pivot and back makes the mirroring and turning happen about that point.
        // Bits 4 and 2 have the values of CTiledTile's vertical and horizontal flip flags,
        // mirroring z and x.
        w.translate(around);
        if (flags & 4)
            w.scale(1.0f, 1.0f, -1.0f);
        if (flags & 2)
            w.scale(-1.0f, 1.0f, 1.0f);
        if (pivotRotation.x != 0.0f)
            w.rotate(pivotRotation.x, 1.0f, 0.0f, 0.0f);
        if (pivotRotation.y != 0.0f)
            w.rotate(pivotRotation.y, 0.0f, 1.0f, 0.0f);
        if (pivotRotation.z != 0.0f)
            w.rotate(pivotRotation.z, 0.0f, 0.0f, 1.0f);
        w.translate(-around.x, -around.y, -around.z);
    };
    auto place = [&]() {
        // The scratch matrix is restarted for each node, as the calls below accumulate in it.
        w.setIdentity();
        drawPosition = position;
        // The second axis runs the opposite way when drawn: a level y of 3 is drawn at -3, before
        // the draw offset is added.
        if (planeXY)
            drawPosition.y = -drawPosition.y;
        else
            drawPosition.z = -drawPosition.z;
        drawPosition += drawOffset;
        w.translate(drawPosition);
        w.rotate(rotation.y, 0.0f, 1.0f, 0.0f);
        w.rotate(rotation.z, 0.0f, 0.0f, 1.0f);
    };
    auto store = [&](size_t i, CSceneNode* node) {
        if (i >= meshMatrices.size())
            return;
        // A node with its own local transform has it applied before the object's; others take the
        // object's matrix as it is.
        if (node->local)
            Matrix4::multiply(*meshMatrices[i], w, *node->local);
        else
            *meshMatrices[i] = w;
    };

    size_t i = 0;
    for (CSceneNode* node : model->opaqueNodes) {
        place();
        if (pivotStep)
            applyPivot(pivot);
        w.scale(scale);
        store(i++, node);
    }
    for (CSceneNode* node : model->transparentNodes) {
        place();
        // Unlike opaque nodes, these pivot about the model's box centre and in unscaled model
        // units, with the scale applied outside the turn. Swapping the two steps shifts the result
        // unless the scale is 1.
        w.scale(scale);
        if (pivotStep)
            applyPivot(modelCentre);
        store(i++, node);
    }
}

void CObject::draw(int32_t pass, int32_t skipTransparent)
{
    // The alternative model takes precedence but is drawn with the matrices built from the main
    // model's nodes.
    CScene* drawn = isRealModel(altModel) ? altModel : model;
    if (!isRealModel(drawn))
        return;
    const bool opaqueOnly = skipTransparent != 0;
    // Only pass 0 culls and so finds out whether anything was visible; other passes draw
    // everything and mark the object visible.
    if (pass == 0) {
        // Without a game camera the pass draws unculled.
        MainActivity* g = game();
        Frustum* frustum = g && g->camera ? const_cast<Frustum*>(&g->camera->getFrustum()) : nullptr;
        visible = drawn->drawCulled(frustum, meshMatrices, opaqueOnly) > 0;
        return;
    }
    visible = true;
    drawn->drawWithMatrices(meshMatrices, opaqueOnly);
}

void CObject::drawSolidColor()
{
    if (isRealModel(model))
        model->drawSolidColorWithMatrices(meshMatrices);
}

// ---- box tests --------------------------------------------------------------------------

int32_t CObject::collideBoxes(const Vector3D& corner, const Vector3D& otherCorner, const Vector3D& otherSize,
                              bool write)
{
    MainActivity* g = game();
    if (!g || !g->boxesOverlap(corner, size, otherCorner, otherSize))
        return sideNone;
    const Vector3D r = g->pushOutOfBox(corner, size, otherCorner, otherSize, true, true);
    const bool planeXY = secondAxisIsY();
    const float ds = planeXY ? r.y - position.y : r.z - position.z;
    const float dx = r.x - position.x;
    // The axis with the smaller push wins, and a tie goes to the second axis. A push from x 10, z
    // 5 to x 9.2, z 4.7 moves z by 0.3 against 0.8 in x, so only z is written and the side is
    // sideMinusZ.
    if (ds != 0.0f && (dx == 0.0f || std::fabs(ds) <= std::fabs(dx))) {
        if (planeXY) {
            const int32_t side = r.y < position.y ? sideMinusY : sidePlusY;
            if (write)
                position.y = r.y;
            return side;
        }
        const int32_t side = r.z < position.z ? sideMinusZ : sidePlusZ;
        if (write)
            position.z = r.z;
        return side;
    }
    if (dx != 0.0f) {
        const int32_t side = position.x < r.x ? sidePlusX : sideMinusX;
        if (write)
            position.x = r.x;
        return side;
    }
    return sideNone;
}

int32_t CObject::sweptCollide(CObject* other)
{
    if (!other || other == this || other->opacity <= 0.0f)
        return sideNone;
    // Uses the other's box origin, so an enemy's extended strike box counts, and moves this object
    // out. Fully transparent objects don't collide.
    return collideBoxes(*boxOrigin, *other->boxOrigin, other->size, true);
}

int32_t CObject::collisionSide(CObject* other)
{
    if (!other || other == this || other->opacity <= 0.0f)
        return sideNone;
    // Only asks for the side: this object stays where it is, and the other is taken at its plain
    // position.
    return collideBoxes(*boxOrigin, other->position, other->size, false);
}

int32_t CObject::playerCollide(const Vector3D& paddleCorner, const Vector3D& paddleSize)
{
    return collideBoxes(*boxOrigin, paddleCorner, paddleSize, true);
}

int32_t CObject::playerCollide(CPlayer* player)
{
    return player ? playerCollide(player->basePosition, player->paddleSize) : sideNone;
}

bool CObject::ballOverlaps(CBall* ball)
{
    return ball && ballOverlaps(ball->position);
}

int32_t CObject::ballCollisionSide(CBall* ball)
{
    return ball ? ballCollisionSide(ball->position) : sideNone;
}

bool CObject::ballOverlaps(const Vector3D& ballCentre)
{
    MainActivity* g = game();
    return g && g->circleHitsBox(position, size, ballCentre, ballRadius);
}

int32_t CObject::ballCollisionSide(Vector3D& ballCentre)
{
    if (!ballOverlaps(ballCentre))
        return sideNone;
    // The game can't be null here, because ballOverlaps returns true only when there is one.
    const Vector3D v = game()->pushCircleOutOfBox(ballCentre, position, size, ballRadius);
    const float R = ballRadius;
    // Each distance runs from the ball's rim to one box edge, and the smallest names the side. For
    // a box from x 0 to 4 and y 0 to 2, radius 0.5 and a centre pushed to (2, -0.5), they are 0,
    // 3, 2.5 and 2.5, so sideMinusY. Equal distances keep the side tested first.
    const float a = std::fabs(v.y + R - position.y);
    const float b = std::fabs(v.y - R - (position.y + size.y));
    const float c = std::fabs(v.x + R - position.x);
    const float d = std::fabs(v.x - R - (position.x + size.x));
    float least = a;
    int32_t side = sideMinusY;
    if (b < least) {
        least = b;
        side = sidePlusY;
    }
    if (d < least) {
        least = d;
        side = sidePlusX;
    }
    if (c < least)
        side = sideMinusX;
    // The ball's z is left alone, since the circle test works in x and y.
    ballCentre.x = v.x;
    ballCentre.y = v.y;
    return side;
}

// ---- model loading ----------------------------------------------------------------------

CScene* loadObjectModel(const std::string& name)
{
    CScene* scene = CScene::load("objects/" + name, false);
    if (!scene)
        return noModel;
    // A scene without nodes has nothing to draw; it is released here because the caller gets only
    // the marker.
    if (scene->opaqueNodes.empty() && scene->transparentNodes.empty()) {
        scene->release();
        return noModel;
    }
    return scene;
}

CObject* loadObjectModelChecked(const std::string& name)
{
    CScene* model = loadObjectModel(name);
    // Here failure is a null pointer, not the marker. On success the caller receives a new object
    // at the origin, sized as the model's box: x from 1 to 5 gives width 4, and no bounds leave
    // the size at its default.
    if (!isRealModel(model))
        return nullptr;
    Vector3D size;
    if (model->bounds)
        model->bounds->max.subtract(model->bounds->min, size);
    return new CObject(-1, Vector2D(0.0f, 0.0f), Vector3D(), size, Vector3D(), model, "", 0);
}
