#pragma once

#include "CObject.h"

#include <cstdint>
#include <string>

class CAction;
class CLevel;

// A creature on an enemy tile. It plays its own copy of its model's animations, walks in its
// direction, bounces off the level's objects and other enemies, turns back at the end of the
// object it stands on and dies with a dying animation, after which the level removes it. Its
// box can be resized by the XML file "<model base name>.properties" (element "size", attributes
// "width" and "height").
class CEnemy : public CObject
{
public:
    enum State : int32_t
    {
        stateMove = 0,
        stateShot = 1,
        stateIdle = 2,
        stateDying = 3,
        stateHit = 4,
    };

    // unused: the level always passes 0.
    CEnemy(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
           const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t unused = 0);
    ~CEnemy() override;

    void onTrigger() override {}
    bool isActive() override;
    void draw(int32_t pass, int32_t skipTransparent) override;
    void updateTransform() override;
    bool update(float dt) override;  // false once the dying clip has finished

    static void setLevel(CLevel* level);
    static CLevel* currentLevel();

    void die();
    int32_t collideWithLevel();  // bit 1 << side for every side met
    int32_t bounceOff(CObject* obstacle);
    bool probeEdge();  // true when nothing was found ahead

    void playMove(float blend);
    void playShot(float blend);
    void playIdle(float blend);
    void playDie(float blend);
    void playHit(float blend);
    void shoot();
    void reactToHit();
    void pickDirection();
    void resetMotion();

    Vector3D direction;
    Vector3D homePosition;
    float maxSpeed = 5.0f;
    float speed = 0.0f;
    CObject* floorObject = nullptr;  // not owned
    Vector3D givenSize;
    float strikeTime = 3.0f;
    float strikeHalf = 1.5f;
    int32_t state = stateMove;
    Vector3D* strikeOrigin = nullptr;  // owned
    CAction* action = nullptr;         // owned
    float strikeTimer = 0.0f;
    float jumpTimer = 0.0f;
    Vector3D baseSize;
    float resetSpeed = 5.0f;

private:
    void playOnce(const char* clip, int32_t newState, float blend);  // cross-fade, once, restart
    void readSizeFile();
    void strikeStep(float dt);
    void turnAway(int32_t side, Vector3D& dir);
};

// "objects/enemy_<n>" through loadObjectModel.
CScene* loadEnemyModel(int32_t n);
