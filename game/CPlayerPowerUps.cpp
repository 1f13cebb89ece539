/*
 * Adds and removes paddle power-ups by shifting the paddle state number: a gun adds 10 and glue
 * adds 5, so both can be held at once.
 */
#include "CBullet.h"
#include "CPlayer.h"

void CPlayer::addGun()
{
    gunTimer = 20;
    // State 2 becomes 12; a paddle that already has a gun only gets its timer restarted.
    if (currentState < 10) {
        setPaddleState(currentState + 10);
    }
}

void CPlayer::removeGun()
{
    // Glue survives the loss of the gun: 17 becomes 7.
    if (currentState >= 10) {
        setPaddleState(currentState - 10);
    }
}

void CPlayer::addGlue()
{
    glueTimer = 10.0f;
    // Only states without glue move up, 3 to 8 or 12 to 17; otherwise a second shift would take 7
    // to 12, a gun state.
    if (currentState <= 4 || (currentState >= 10 && currentState <= 14)) {
        setPaddleState(currentState + 5);
    }
}

void CPlayer::growPaddle() {}
void CPlayer::shrinkPaddle() {}
void CPlayer::fireGun() {}
void CPlayer::applyBonus(CStuff* /*item*/) {}
void CPlayer::splitBalls() {}
void CPlayer::runNextStageDrop(float /*dt*/) {}
void CPlayer::updateGun(float /*dt*/) {}
void CPlayer::updateBullets() {}
void CPlayer::updateGlue(float /*dt*/) {}
void CPlayer::releaseBullets()
{
    // The player owns its bullets; the list is emptied afterwards so that no freed pointer stays
    // in it.
    for (CBullet* bullet : bullets) {
        delete bullet;
    }
    bullets.clear();
}
void CPlayer::dropBonusItems() {}
