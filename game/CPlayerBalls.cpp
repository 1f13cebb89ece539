/*
 * Creates the player's balls and changes their speed. A new ball gets a direction and a start
 * point, then joins the player's list and the level's ball count.
 */
#include "CBall.h"
#include "CPlayer.h"
#include "GameActivity.h"
#include "MainActivity.h"
#include "MathH.h"

CBall* CPlayer::addBall(const Vector3D* position)
{
    Vector2D direction(1.0f, 0.0f);
    Vector2D turned;
    Vector3D start;
    if (position != nullptr) {
        // The turn varies around straight ahead: a draw of 0 gives -45, one of 60 gives 15.
        MathH::rotateVector(direction, turned, float(GameActivity::randomInt(90) - 45));
        start = *position;
    } else {
        MathH::rotateVector(direction, turned, 45.0f);
        // With no position given, the ball starts one radius beyond the paddle's far x edge,
        // halfway along its y size.
        start.set(basePosition.x + paddleSize.x + CBall::radius, basePosition.y + paddleSize.y * 0.5f, basePosition.z);
    }
    turned.normalize();
    CBall* ball = new CBall(this, turned);
    ball->position = start;
    // Drawing uses the opposite y direction: a ball at (3, 5, 0) is drawn at (3, -5, 0).
    ball->drawPosition = Vector3D(start.x, -start.y, start.z);
    balls.push_back(ball);
    ++ballsInCurrentLevel;
    return ball;
}

void CPlayer::addFourBalls(CStuff* /*block*/) {}

bool CPlayer::stepBall(CBall* ball, float /*dt*/)
{
    return ball != nullptr;
}

void CPlayer::explodeFuseBlock(CStuff* /*fuseBlock*/, std::vector<CStuff*>& /*victims*/) {}
void CPlayer::runSpeedUps(float /*dt*/) {}
void CPlayer::catchAndDetonate() {}
void CPlayer::stepBalls() {}
void CPlayer::loseBall(CBall* /*ball*/) {}
void CPlayer::clearLevel() {}
void CPlayer::handleSmashed(const std::vector<CStuff*>& /*smashed*/) {}
void CPlayer::changeBallSpeed(float steps)
{
    // Negative steps slow the balls, but not below 20: a sum of 12.5 becomes 20. The result is
    // stored as a whole number, so fractions do not add up over calls.
    float speed = MathH::clamp(float(currentBallSpeed) + steps * speedStep, 20.0f, float(maxBallSpeed));
    currentBallSpeed = int(speed);
}
