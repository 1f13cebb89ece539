#pragma once

#include "Vector2D.h"
#include "Vector3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CBall;
class CPlayer;
class CScene;
class Matrix4;
class MainActivity;

// The marker that loadObjectModel returns for a model that was looked for and is absent: never
// a valid scene and never drawn. Null means a model that was never set.
CScene* const noModel = reinterpret_cast<CScene*>(static_cast<uintptr_t>(1));
inline bool isRealModel(const CScene* model)
{
    return model != nullptr && model != noModel;
}

// Everything placed in a level and drawn as a 3D model. The box spans from position to
// position + size; y is negated when the model is drawn. The object owns its per-node matrices,
// never its models.
class CObject
{
public:
    // Side codes of the box tests: the direction in which this object (or the ball) was moved.
    enum Side : int32_t
    {
        sideNone = 0,
        sidePlusX = 1,
        sideMinusX = 2,
        sideMinusZ = 3,
        sidePlusZ = 4,
        sidePlusY = 5,
        sideMinusY = 6,
    };

    // model may be null (never the no-model marker).
    CObject(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
            const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags);
    virtual ~CObject();

    virtual int32_t hit(int32_t n);  // health -= n; the new health
    virtual void onTrigger() {}
    virtual bool isActive() { return true; }
    // pass 0: camera pass, culled; otherwise a shadow pass. Transparent nodes only when
    // skipTransparent is 0.
    virtual void draw(int32_t pass, int32_t skipTransparent);
    virtual void updateTransform();  // on the last update of a frame step only
    virtual void drawSolidColor();
    virtual bool update(float dt);  // false: the object leaves the level
    virtual void reset() {}

    void setModel(CScene* newModel);

    // Box tests; each returns a side code.
    int32_t sweptCollide(CObject* other);   // moves this object out of other on the decided axis
    int32_t collisionSide(CObject* other);  // the same test against other's position, moves nothing
    // The paddle's box (its base position and paddle size); moves this object out of it.
    int32_t playerCollide(CPlayer* player);
    int32_t playerCollide(const Vector3D& paddleCorner, const Vector3D& paddleSize);
    // A ball of radius 0.4 around the ball's centre (x and the second axis).
    bool ballOverlaps(CBall* ball);
    bool ballOverlaps(const Vector3D& ballCentre);
    // The side a ball bounces off; the ball's x and y are corrected out of the box.
    int32_t ballCollisionSide(CBall* ball);
    int32_t ballCollisionSide(Vector3D& ballCentre);

    static constexpr float ballRadius = 0.4f;

    bool active = true;
    bool removable = true;
    bool solid = true;
    Vector2D tilePosition;
    int32_t points = 0;
    bool visible = false;
    int32_t health = 0;
    int32_t maxHealth = 0;
    Vector3D startPosition;
    // Working values of the subclasses' motion (moving blocks, debris, spinning bonus items).
    float motion[2] = {0.0f, 0.0f};
    int32_t moveAlongX = 0;  // a moving block travels along x, else along y
    int32_t bounded = 0;     // a moving block travels once, at most 1 (x) or 2 (y) from its anchor
    int32_t reversed = 0;    // a moving block has turned back at least once
    float aux[3] = {0.0f, 0.0f, 0.0f};
    Vector3D anchor;
    float opacity = 1.0f;    // 0 or less: no collision partner
    Vector3D rotation;       // degrees; only y and z are applied
    Vector3D pivotRotation;  // degrees about pivot, x then y then z
    Vector3D pivot;
    Vector3D position;              // box corner (smallest coordinates)
    Vector3D* boxOrigin = nullptr;  // the corner the box tests use; &position unless striking
    Vector3D lastBuiltPosition;
    Vector3D drawPosition;
    Vector3D drawOffset;
    Vector3D centre;
    Vector3D scale;
    std::vector<Matrix4*> meshMatrices;  // owned: opaque nodes, then transparent nodes
    Vector3D size;
    float radius = 0.0f;
    CScene* model = nullptr;     // not owned
    CScene* altModel = nullptr;  // not owned; drawn instead of model while real
    int32_t type = 0;
    bool nonBlocking = false;
    int32_t flags = 0;              // 2 mirror along x, 4 mirror along z, non-zero: pivot step
    Matrix4* workMatrix = nullptr;  // owned
    std::string name;

protected:
    static MainActivity* game();  // the running activity
    // Whether CScene::update has anything to advance in the model (loaded as animated).
    static bool modelIsAnimated(const CScene* m);
    bool secondAxisIsY() const;
    // Pushes the box at corner/size out of the other box and writes the decided axis into
    // position when write is set; the side code.
    int32_t collideBoxes(const Vector3D& corner, const Vector3D& otherCorner, const Vector3D& otherSize, bool write);
    void rebuildMatrices();
    void makeMatrices(CScene* forModel);
};

// "objects/" + name through the scene loader; the no-model marker when nothing loads or the
// scene has no mesh node. The scene is the caller's.
CScene* loadObjectModel(const std::string& name);
// A plain object (type -1, sized by the model's box) around loadObjectModel(name); null when
// the model is missing.
CObject* loadObjectModelChecked(const std::string& name);
