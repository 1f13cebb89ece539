#pragma once

#include "Vector2D.h"
#include "Vector3D.h"

#include <list>
#include <vector>

class CBall;
class CLevel;
class CParticle3D;
class CScene;
class CStuff;
class CXmlWriter;
class TiXmlElement;
class GamePadState;
class MainActivity;
class TiXmlElement;
struct CBullet;

// The player's side of play: the paddle (with its character) at x = -4 moving across the field
// along y, the balls in play, the gun's bullets, the power-up timers and the ball speed.
//
// Paddle state = size + 5 x variant; sizes 0 tiny, 1 small, 2 normal, 3 big, 4 huge; variants
// 0 plain, 1 glue, 2 gun, 3 gun and glue.
class CPlayer final
{
public:
    static constexpr int stateCount = 20;
    static constexpr float paddleX = -4.0f;
    static constexpr float lossLine = -8.0f;  // a ball below this x is lost

    explicit CPlayer(MainActivity* activity);
    ~CPlayer();  // deletes the balls and bullet records; the models stay for the run
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    virtual void update(float dt);
    // Stores both values for this step when a current model exists; the second is the signed
    // steering axis, the first does not move the paddle.
    virtual void setMoveInput(const float* first, const float* second);

    bool loadModels();  // the twenty paddle models; false without a usable normal paddle
    void setPaddleState(int state);
    void removeGlue();
    void resetForLevel(CLevel* newLevel);
    void drawPaddle(int pass);
    void drawBalls();
    bool isRecovering() const { return false; }

    // Balls and collisions.
    CBall* addBall(const Vector3D* position);  // null: launched from the paddle
    void addFourBalls(CStuff* block);
    bool stepBall(CBall* ball, float dt);  // one substep; false when the ball was lost
    void explodeFuseBlock(CStuff* fuseBlock, std::vector<CStuff*>& victims);

    // Power-ups and the gun.
    void addGun();
    void removeGun();
    void addGlue();
    void growPaddle();
    void shrinkPaddle();
    void fireGun();
    void applyBonus(CStuff* item);  // the effect of a caught bonus item, by its bonus type
    void splitBalls();
    // Speed change in units of speedStep, clamped to [20, maxBallSpeed].
    void changeBallSpeed(float steps);

    // Saved game.
    void saveState(CXmlWriter& writer);
    void saveBall(CXmlWriter& writer, const CBall& ball);
    void loadState(TiXmlElement* element);
    void loadBall(TiXmlElement* element, CBall& ball);

    MainActivity* activity = nullptr;
    CLevel* level = nullptr;
    int currentState = 2;
    CScene* paddleModels[stateCount] = {};  // owned for the run
    CScene* currentModel = nullptr;         // null when the normal paddle failed to load
    bool hasGun = false, hasGlue = false;
    Vector3D paddleSize;                          // bounding-box extent of the current model; y is the length
    Vector3D basePosition{paddleX, 0.0f, 0.0f};   // the paddle box's corner
    Vector3D modelPosition{paddleX, 0.0f, 0.0f};  // base position with y negated
    Vector3D centre;                              // base position + paddle size x 0.5
    float travelRange[2] = {0.0f, 0.0f};          // limits of the base position's y
    Vector3D restOffset;                          // the waiting ball, relative to the model position
    std::list<CBall*> balls;                      // owned
    std::vector<CBall*> lostBalls;
    std::list<CBullet*> bullets;  // owned records
    int ballsInCurrentLevel = 0;
    int currentBallSpeed = 0;  // substeps per update
    float speedUpCountdown = 10.0f;
    float glowTimer = 0.0f;
    int gunTimer = 0;  // salvos left
    float glueTimer = 0.0f;
    float shotCooldown = 0.0f;
    float nextStageTimer = 0.0f;
    bool nextStageDropped = false;
    float moveInput[2] = {0.0f, 0.0f};
    bool moveInputArrived = false;
    Vector3D move;
    GamePadState* inputState = nullptr;  // read by the activity on the player's behalf

    // The ball models, shared for the run.
    static CScene* ballModel;
    static CScene* glowBallModel;
    static CScene* ballShadowModel;
    static CScene* glowBallShadowModel;

private:
    void steer(float dt);
    void runNextStageDrop(float dt);
    void runSpeedUps(float dt);
    void catchAndDetonate();  // bonus items caught, burnt-out fuse blocks exploded
    void catchItem(CStuff* item);
    void smashAllBlocks();  // the next-stage item: no points, no bonus release
    void stepBalls(float dt);
    void loseBall(CBall* ball);
    void clearLevel();
    void updateGun(float dt);
    void updateBullets();
    CStuff* bulletTarget(const CParticle3D& particle) const;  // the first live block it overlaps
    void updateGlue(float dt);
    void releaseBullets();                 // every particle faded out, the records deleted
    void dropBonusItems(bool withEffect);  // every bonus item of the level starts falling away
    // Bonus release, cleared check, multi-ball and effects of blocks smashed in one pass; a ball
    // hit's effect follows the hit direction, others stand at the block.
    void handleSmashed(const std::vector<CStuff*>& smashed, bool byBall);
    void markClearedWhenEmpty();
    void addScore(int points);
    void reachAchievement(int index);
    int difficulty() const;  // 0 kids, 1 normal, 2 hard
    bool isFirstStage(CLevel* candidate) const;
    float levelExtentY() const;
    bool levelStarted() const;
    int hudBallsLeft() const;

    std::vector<CStuff*> explodedBlocks;
    std::vector<CStuff*> explosionVictims;
    int gluedThisUpdate = 0;
};
