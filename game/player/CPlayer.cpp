/*
 * Runs the paddle and what depends on it: steering, the model for its size and equipment, the
 * balls and bullets, and the timers of its bonuses. Input is stored as it arrives and used up by
 * the next update, which places the paddle before it steps the balls, gun and bullets. Size,
 * travel range and the resting place of a waiting ball follow from the paddle state, so state
 * changes go through setPaddleState. Activity, HUD and menu may be null; small helpers at the end
 * supply fallbacks.
 */
#include "CPlayer.h"

#include "BoundingBox.h"
#include "CBall.h"
#include "CBullet.h"
#include "CHud.h"
#include "CLevel.h"
#include "CMenuScreen.h"
#include "CScene.h"
#include "GameActivity.h"
#include "Log.h"
#include "MainActivity.h"
#include "MathH.h"

#include <string>

// Shared by all players and not released by the destructor.
CScene* CPlayer::ballModel = nullptr;
CScene* CPlayer::glowBallModel = nullptr;
CScene* CPlayer::ballShadowModel = nullptr;
CScene* CPlayer::glowBallShadowModel = nullptr;

namespace {

// A state is variant * 5 + size: state 7 is size 2, variant 1, so "paddle_normalGlue".
const char* const paddleSizeNames[5] = {"tiny", "small", "normal", "big", "huge"};
const char* const paddleVariantNames[4] = {"", "Glue", "Gun", "GunGlue"};

Vector3D extentOf(const CScene* model)
{
    if (model == nullptr || model->bounds == nullptr) {
        return Vector3D();
    }
    Vector3D extent;
    model->bounds->max.subtract(model->bounds->min, extent);
    return extent;
}

}  // namespace

CPlayer::CPlayer(MainActivity* owner) : activity(owner)
{
    // Must come first, as it selects currentModel for the animation set-up below.
    loadModels();
    if (currentModel != nullptr) {
        // Prefers the named clip and falls back to frames 0 to 8 for a model without it.
        if (currentModel->findAnimation("Armature|Move") != nullptr) {
            currentModel->blendToAnimation("Armature|Move", 8.0f);
        } else {
            currentModel->setAnimationFrames(0, 8);
        }
        currentModel->setLoopCount(-1);
        currentModel->restartAnimation();
    }
    // The first player loads the set; later ones load again only if the ball model was missing.
    if (ballModel == nullptr) {
        ballModel = CScene::load("objects/ball", false);
        glowBallModel = CScene::load("objects/ballDanger", false);
        ballShadowModel = CScene::load("objects/ball_0", false);
        glowBallShadowModel = CScene::load("objects/ballDanger_0", false);
        if (glowBallModel != nullptr && !glowBallModel->materials.empty() && glowBallModel->materials[0] != nullptr) {
            glowBallModel->materials[0]->emissive.r = 5.0f;  // the colour the draw hands on
        }
        if (ballModel == nullptr) {
            log("Player", "the ball model \"objects/ball\" is missing; balls are not drawn");
        }
    }
}

CPlayer::~CPlayer()
{
    // Both lists own their balls, so a ball must never be in both at once or it would be deleted
    // twice.
    for (CBall* ball : balls) {
        delete ball;
    }
    for (CBall* ball : lostBalls) {
        delete ball;
    }
    for (CBullet* bullet : bullets) {
        delete bullet;
    }
}

bool CPlayer::loadModels()
{
    for (int state = 0; state < stateCount; ++state) {
        std::string name = std::string("objects/paddle_") + paddleSizeNames[state % 5] + paddleVariantNames[state / 5];
        if (activity != nullptr) {
            paddleModels[state] = CScene::load(name, false);
        }
        // State 2 is left out because its absence gets its own message below.
        if (paddleModels[state] == nullptr && state != 2) {
            log("Player", "the paddle model \"" + name + "\" is missing; that state keeps the previous model");
        }
    }
    currentState = 2;
    currentModel = paddleModels[2];
    if (currentModel == nullptr) {
        log("Player", "the paddle model \"objects/paddle_normal\" is missing");
        return false;
    }
    // The table entry is cleared along with currentModel, or setPaddleState(2) would pick up the
    // released scene.
    if (currentModel->meshes.empty()) {
        currentModel->release();
        currentModel = nullptr;
        paddleModels[2] = nullptr;
        log("Player", "the paddle model \"objects/paddle_normal\" has no mesh");
        return false;
    }
    paddleSize = extentOf(currentModel);
    static const char* const clipNames[] = {"Armature|Idle", "Armature|Idle2", "Armature|Jump", "Armature|HeadJump",
                                            "Armature|Move", "Armature|Shot",  "Armature|Die",  "Armature|Hit"};
    for (const char* clip : clipNames) {
        currentModel->findAnimation(clip);
    }
    return true;
}

void CPlayer::setMoveInput(const float* first, const float* second)
{
    if (currentModel == nullptr) {
        return;
    }
    // A null pointer counts as no input on that axis. The values stay unused until steer sees the
    // flag.
    moveInput[0] = first != nullptr ? *first : 0.0f;
    moveInput[1] = second != nullptr ? *second : 0.0f;
    moveInputArrived = true;
}

void CPlayer::setPaddleState(int state)
{
    if (state < 0 || state >= stateCount) {
        log("Player",
            "paddle state " + std::to_string(state) + " is out of range; kept " + std::to_string(currentState));
        return;
    }
    currentState = state;
    // States 5 to 9 have glue, 10 to 14 the gun and 15 upwards both, so 17 is the normal size with
    // both.
    hasGlue = (state >= 5 && state <= 9) || state >= 15;
    hasGun = state >= 10;
    // With a missing model the previous one stays, along with its size, though state and flags
    // have changed.
    if (paddleModels[state] != nullptr) {
        currentModel = paddleModels[state];
    }
    if (currentModel != nullptr) {
        currentModel->setPosition(modelPosition);
        paddleSize = extentOf(currentModel);
    }
    travelRange[0] = 0.0f;
    // basePosition.y is the paddle's low edge, so its own width is taken off: extent 20 and width
    // 4 allow 0 to 16.
    travelRange[1] = levelExtentY() - paddleSize.y;
    // 0.4 is the ball's radius, which rests it against the paddle's face. y is negative because
    // drawn y is negated: width 4 gives -1.8.
    restOffset = Vector3D(paddleSize.x + 0.4f, -(paddleSize.y * 0.5f - 0.2f), 0.0f);
}

void CPlayer::removeGlue()
{
    // Five states lower is the same size without glue: 7 becomes 2, and 17 becomes 12 and keeps
    // its gun.
    if ((currentState >= 5 && currentState <= 9) || currentState >= 15) {
        setPaddleState(currentState - 5);
    }
}

void CPlayer::resetForLevel(CLevel* newLevel)
{
    nextStageDropped = false;
    gunTimer = 0;
    nextStageTimer = 0.0f;
    shotCooldown = 0.0f;
    glowTimer = 0.0f;
    glueTimer = 0.0f;
    level = newLevel;  // stored first so the paddle state takes this level's travel range
    setPaddleState(2);
    if (activity != nullptr && activity->hud != nullptr) {
        activity->hud->clearMessages();
    }
    int mode = difficulty();
    // In other modes, a later stage starts with the ball speed and countdown reached before.
    if (isFirstStage(newLevel) || mode == 0 || mode == 1) {
        currentBallSpeed = minBallSpeed;
        speedUpCountdown = mode == 1 ? 20.0f : 10.0f;
    }
    moveInput[0] = moveInput[1] = 0.0f;
    basePosition.x = paddleX;
    basePosition.z = 0.0f;
    modelPosition = Vector3D(basePosition.x, -basePosition.y, basePosition.z);
    if (currentModel != nullptr) {
        currentModel->setPosition(modelPosition);
    }
    travelRange[0] = 0.0f;
    // Set again from newLevel directly, because levelExtentY prefers the activity's current level,
    // which can be a different one.
    travelRange[1] = (newLevel != nullptr ? float(newLevel->extentY) : levelExtentY()) - paddleSize.y;
}

void CPlayer::steer(float dt)
{
    if (moveInputArrived) {
        // Full input moves 50 units a second: input 0.5 with dt 0.02 gives 0.5. Just the y part is
        // applied to the paddle.
        move.set(moveInput[0] * dt * 50.0f, moveInput[1] * dt * 50.0f, 0.0f);
    } else {
        moveInput[0] = moveInput[1] = 0.0f;
        move = Vector3D();
    }
    basePosition.y = MathH::clampToRange(travelRange, basePosition.y + move.y);
    // Input counts for one step, so the paddle stops when no new input arrives.
    moveInputArrived = false;
}

void CPlayer::update(float dt)
{
    steer(dt);
    if (currentModel == nullptr) {
        return;
    }
    if (lastUpdateOfFrame) {
        // The model follows on the last update of a frame; the collision values in basePosition
        // change on each one.
        modelPosition = Vector3D(basePosition.x, -basePosition.y, basePosition.z);
        currentModel->setPosition(modelPosition);
    }
    currentModel->update(dt);
    centre.set(basePosition.x + paddleSize.x * 0.5f, basePosition.y + paddleSize.y * 0.5f,
               basePosition.z + paddleSize.z * 0.5f);
    // Until the level has started the paddle can move and animate, but balls, gun and timers wait.
    if (!levelStarted()) {
        return;
    }
    if (hudBallsLeft() > 0 && !balls.empty()) {
        runNextStageDrop(dt);
        runSpeedUps(dt);
    }
    catchAndDetonate();
    stepBalls(dt);
    if (!balls.empty()) {
        // Ten balls report both achievements, and the report repeats on each step while the count
        // holds.
        if (balls.size() >= 10) {
            reachAchievement(4);
        }
        if (balls.size() >= 5) {
            reachAchievement(3);
        }
    }
    updateGun(dt);
    if (glowTimer > 0.0f) {
        glowTimer -= dt;
    }
    updateBullets();
    // Deleted this late so that pointers to a lost ball taken earlier in the step stay valid;
    // updateGlue runs afterwards and must not use them.
    for (CBall* ball : lostBalls) {
        delete ball;
    }
    lostBalls.clear();
    updateGlue(dt);
}

void CPlayer::drawPaddle(int /*pass*/)
{
    if (currentModel != nullptr) {
        currentModel->draw();
    }
}

void CPlayer::drawBalls()
{
    if (activity != nullptr && activity->finished) {
        return;
    }
    bool shadow = activity != nullptr && activity->shadowPass;
    for (CBall* ball : balls) {
        // One shared model is moved to each ball in turn and drawn there, so position and draw
        // call belong together.
        CScene* model = glowTimer > 0.0f ? glowBallModel : ballModel;
        CScene* shadowModel = glowTimer > 0.0f ? glowBallShadowModel : ballShadowModel;
        if (shadow && shadowModel != nullptr) {
            model = shadowModel;
        }
        if (model != nullptr) {
            model->setPosition(ball->drawPosition);
            model->draw();
        }
    }
    // The ball waiting on the paddle. With no ball in play and none left there is nothing to
    // serve: the game is over (or ends in this step), so the paddle stays empty.
    const bool noneLeft = hudBallsLeft() <= 0;
    const bool gameEnded = (activity != nullptr && activity->gameOver) || (noneLeft && balls.empty());
    if ((noneLeft || balls.empty()) && !gameEnded && ballModel != nullptr) {
        // restOffset is already in drawn coordinates, so it is added to modelPosition and not to
        // basePosition.
        ballModel->setPosition(modelPosition.x + restOffset.x, modelPosition.y + restOffset.y,
                               modelPosition.z + restOffset.z);
        ballModel->draw();
    }
}

void CPlayer::reachAchievement(int index)
{
    if (activity != nullptr) {
        activity->reachAchievement(index);
    }
}

void CPlayer::addScore(int points)
{
    if (activity != nullptr && activity->hud != nullptr) {
        activity->hud->addScore(points);
    }
}

int CPlayer::difficulty() const
{
    // Without a menu the mode counts as 1.
    return activity != nullptr && activity->menuScreen != nullptr ? activity->menuScreen->mode : 1;
}

bool CPlayer::isFirstStage(CLevel* candidate) const
{
    return activity != nullptr && !activity->levelOrder.empty() && activity->levelOrder[0] == candidate;
}

float CPlayer::levelExtentY() const
{
    // The activity's current level wins over the stored one; with neither, the extent is 0.
    const CLevel* current = activity != nullptr && activity->currentLevel != nullptr ? activity->currentLevel : level;
    return current != nullptr ? float(current->extentY) : 0.0f;
}

bool CPlayer::levelStarted() const
{
    return level != nullptr && level->started;
}

int CPlayer::hudBallsLeft() const
{
    // Without a HUD this reports 0, which also holds back speed-ups and the next-stage drop in
    // update.
    return activity != nullptr && activity->hud != nullptr ? activity->hud->balls : 0;
}
