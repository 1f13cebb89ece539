// The balls: launching, the substep with every collision, smashed blocks, losing balls, the
// cleared level and the fuse-block explosions.
#include "CBall.h"
#include "CHud.h"
#include "CLevel.h"
#include "CParticle3DSystem.h"
#include "CPlayer.h"
#include "CStuff.h"
#include "GameActivity.h"
#include "MainActivity.h"
#include "MathH.h"
#include "SoundBank.h"

#include <cstdlib>
#include <iterator>

namespace {

// Moves the balls through the field, resolves what they hit, and handles exploding fuse blocks,
// lost balls and the end of a level. stepBalls runs stepBall currentBallSpeed times for a ball;
// stepBall gathers the blocks it destroyed and hands them to handleSmashed for bonuses, extra
// balls and effects. Smashing the last block only sets level->cleared, and stepBalls acts on that
// flag after its loops, through clearLevel. catchAndDetonate likewise walks the block lists first
// and explodes the gathered fuses afterwards. Collisions use position, while drawPosition holds
// the same point with y negated.
const Vector3D noRotation(0.0f, 0.0f, 0.0f);

// Sets the sign of one component instead of flipping it. A ball with x = -0.7 that touches two
// neighbouring blocks on their plus-x side in one substep leaves with 0.7; two flips would cancel
// out and send it on into the blocks. Other sides, such as sidePlusZ, leave the direction alone.
void bounce(Vector2D& direction, int side)
{
    switch (side) {
    case CObject::sidePlusX: direction.x = MathH::abs(direction.x); break;
    case CObject::sideMinusX: direction.x = -MathH::abs(direction.x); break;
    case CObject::sidePlusY: direction.y = MathH::abs(direction.y); break;
    case CObject::sideMinusY: direction.y = -MathH::abs(direction.y); break;
    default: break;
    }
}

}  // namespace

// The list takes ownership of the new ball. With a position the ball leaves at a random angle
// around the plus-x axis, which points away from the paddle; without one it starts at the middle
// of the paddle's length, one radius clear of its front, at a fixed 45 degrees.
CBall* CPlayer::addBall(const Vector3D* position)
{
    Vector2D direction(1.0f, 0.0f);
    Vector2D turned;
    Vector3D start;
    if (position != nullptr) {
        MathH::rotateVector(direction, turned, MathH::toRadians(float(GameActivity::randomInt(90) - 45)));
        start = *position;
    } else {
        MathH::rotateVector(direction, turned, MathH::toRadians(45.0f));
        start.set(basePosition.x + paddleSize.x + CBall::radius, basePosition.y + paddleSize.y * 0.5f, basePosition.z);
    }
    turned.normalize();
    CBall* ball = new CBall(this, turned);
    ball->position = start;
    ball->drawPosition.set(start.x, -start.y, start.z);
    balls.push_back(ball);
    ++ballsInCurrentLevel;
    return ball;
}

void CPlayer::addFourBalls(CStuff* block)
{
    if (block == nullptr) {
        return;
    }
    block->centre.set(block->position.x + block->size.x * 0.5f, block->position.y + block->size.y * 0.5f,
                      block->position.z + block->size.z * 0.5f);
    for (int i = 0; i < 4; ++i) {
        // The height is forced to 0 whatever the block's depth, so the new balls start in the
        // plane z = 0.
        Vector3D at(block->centre.x, block->centre.y, 0.0f);
        addBall(&at);
    }
}

void CPlayer::changeBallSpeed(float steps)
{
    float speed = MathH::clamp(float(currentBallSpeed) + steps * speedStep, 20.0f, float(maxBallSpeed));
    // The cast drops the fraction because currentBallSpeed is a loop count in stepBalls. The lower
    // clamp of 20 keeps a ball moving after a large slow-down.
    currentBallSpeed = int(speed);
}

void CPlayer::runSpeedUps(float dt)
{
    int mode = difficulty();
    if (mode == 0) {
        return;
    }
    speedUpCountdown = MathH::approachZero(speedUpCountdown, dt);
    // The exact comparison relies on approachZero stopping at 0 instead of stepping past it. The
    // countdown restarts even at top speed, when nothing else happens.
    if (speedUpCountdown != 0.0f) {
        return;
    }
    speedUpCountdown = mode == 1 ? 20.0f : 10.0f;
    if (currentBallSpeed < maxBallSpeed) {
        changeBallSpeed(1.0f);
        playSound(soundSpeedIncrease);
        if (activity != nullptr && activity->hud != nullptr) {
            activity->hud->showSpeedUp();
        }
    }
}

// Takes the full dt, not a share of it. With a direction of length 1 and currentBallSpeed at 20, a
// ball covers 20 x dt per update, in steps of dt, so raising the speed adds collision tests and
// does not lengthen the step.
bool CPlayer::stepBall(CBall* ball, float dt)
{
    if (ball->stuck) {
        return true;
    }
    ball->position.x += ball->direction.x * dt;
    ball->position.y += ball->direction.y * dt;
    if (ball->position.x < lossLine) {
        loseBall(ball);
        return false;
    }
    float extentX = level != nullptr ? float(level->extentX) : 0.0f;
    float extentY = level != nullptr ? float(level->extentY) : 0.0f;
    if (ball->position.x > extentX + 0.5f) {
        // The ball is put back on the limit before the direction flips; left outside, it could
        // flip again on the next substep. This return also skips the side walls, blocks and paddle
        // for the substep.
        ball->position.x = extentX + 0.5f;
        ball->direction.x = -ball->direction.x;
        playSound(soundBallTick);
        return true;
    }
    if (ball->position.y < CBall::radius) {
        ball->position.y = CBall::radius;
        ball->direction.y = -ball->direction.y;
        playSound(soundBallTick);
    } else if (ball->position.y > extentY - CBall::radius) {
        ball->position.y = extentY - CBall::radius;
        ball->direction.y = -ball->direction.y;
        playSound(soundBallTick);
    }

    CStuff* wall = CStuff::bonusWall;
    if (wall != nullptr && wall->health > 0 && wall->position.z < 10.0f) {
        if (wall->ballCollisionSide(ball->position) != 0) {
            ball->direction.x = MathH::abs(ball->direction.x);
            int before = wall->health;
            wall->health -= 1;
            // Measured from startPosition, so the shifts do not add up: hits at health 3, 2 and 1
            // put the wall 0.33, 0.5 and 1.0 below its start in x.
            wall->position.x = wall->startPosition.x - 1.0f / float(before);
            playSound(soundBallTick);
        }
    }

    bool glowing = glowTimer > 0.0f;
    std::vector<CStuff*> smashed;
    if (level != nullptr) {
        for (std::vector<CObject*>* list : level->blockLists) {
            for (CObject* object : *list) {
                CStuff* block = dynamic_cast<CStuff*>(object);
                if (block == nullptr || block->objectClass != CStuff::classBlock || block->health <= 0) {
                    continue;
                }
                int side = 0;
                if (glowing) {
                    // For a glowing ball sidePlusZ serves as a plain "hit" marker. It is non-zero,
                    // so the block takes damage, yet it causes no bounce, so the ball ploughs
                    // straight on.
                    side = block->ballOverlaps(ball->position) ? CObject::sidePlusZ : 0;
                } else {
                    side = block->ballCollisionSide(ball->position);
                }
                if (side == 0) {
                    continue;
                }
                // A ball touching a block restarts the wait in runNextStageDrop, even if the block
                // survives.
                nextStageTimer = 0.0f;
                block->hitBlock(false);
                if (block->health > 0) {
                    if (side != CObject::sidePlusZ) {
                        playSound(soundBallTick);
                        bounce(ball->direction, side);
                    }
                    continue;
                }
                // Must come before the bounce below, so that the anchor keeps the incoming
                // direction for handleSmashed.
                block->anchor.set(ball->direction.x, ball->direction.y, 0.0f);
                playSound(soundExplosion);
                addScore(block->points);
                smashed.push_back(block);
                if (!glowing) {
                    bounce(ball->direction, side);
                }
            }
        }
    }
    // Runs after the walk, so bonuses are released and balls added while no loop over the block
    // lists is active.
    handleSmashed(smashed, true);

    // Testing for x below 0 keeps a ball that has just bounced, and may still overlap the paddle,
    // from being caught again on its way out.
    if (ball->direction.x < 0.0f && activity != nullptr &&
        activity->circleHitsBox(basePosition, paddleSize, ball->position, CBall::radius)) {
        if (hasGlue) {
            ball->stuck = true;
            ball->stuckYPosOffset = ball->position.y - basePosition.y;
        }
        float half = paddleSize.y * 0.5f;
        float offset = ball->position.y - (basePosition.y + half);
        static const float reach[2] = {-0.6f, 0.6f};
        // The hit point steers the ball. With a paddle length of 4 and a hit 1 past the middle, y
        // becomes 1 / 2 = 0.5; an incoming x of -0.8 gives (0.8, 0.5), normalised to about (0.85,
        // 0.53). The limit of 0.6 keeps hits near the ends from sending the ball off too flat.
        ball->direction.x = MathH::abs(ball->direction.x);
        // A paddle without length has no middle to measure from: the ball leaves straight up.
        ball->direction.y = half > 0.0f ? MathH::clampToRange(reach, offset / half) : 0.0f;
        ball->direction.normalize();
        playSound(soundBallTick);
    }

    ball->drawPosition.set(ball->position.x, -ball->position.y, ball->position.z);

    if (activity != nullptr && activity->pariclesQuality > 1) {
        ball->trailTimer = MathH::approachZero(ball->trailTimer, dt);
        if (ball->trailTimer == 0.0f) {
            if (activity->trailGlowEffect != nullptr) {
                activity->trailGlowEffect->emit(ball->drawPosition, &noRotation, nullptr);
            }
            // The timer runs down by dt per substep, so a faster ball leaves its trail puffs more
            // often.
            ball->trailTimer = activity->pariclesQuality == 2 ? 0.5f : 0.1f;
        }
    }
    return true;
}

void CPlayer::handleSmashed(const std::vector<CStuff*>& smashed, bool byBall)
{
    for (CStuff* block : smashed) {
        if (block->bonusType != -1) {
            block->spawnBonus(level);
        }
        markClearedWhenEmpty();
        if (block->kind == CStuff::kindMultiBall) {
            addFourBalls(block);
        }
        if (activity != nullptr) {
            // A ball's hit throws the debris along its direction; a bullet's effect stands at the block.
            activity->blockHitEffects(byBall ? block->anchor : block->position, false, block);
        }
    }
}

void CPlayer::markClearedWhenEmpty()
{
    if (level != nullptr && level->countLiveBlocks() == 0) {
        level->cleared = true;
    }
}

// Balls added by a smashed block go to the end of the list, which leaves the iterator valid. They
// are stepped in this same update unless the ball that released them was the last one.
void CPlayer::stepBalls(float dt)
{
    for (auto it = balls.begin(); it != balls.end();) {
        CBall* ball = *it;
        ++it;  // taken first: a ball lost in its substeps leaves the list
        for (int i = 0; i < currentBallSpeed; ++i) {
            if (!stepBall(ball, dt)) {
                break;
            }
        }
    }
    // Recounted on each call, since updateGlue uses the number to decide whether the glue may go.
    // The loop also makes held balls follow the paddle.
    gluedThisUpdate = 0;
    for (CBall* ball : balls) {
        if (ball->stuck) {
            ball->position.y = basePosition.y + ball->stuckYPosOffset;
            ball->drawPosition.y = -ball->position.y;
            ++gluedThisUpdate;
        }
    }
    if (gluedThisUpdate >= 3) {
        reachAchievement(10);
    }
    if (level != nullptr && level->cleared) {
        clearLevel();
    } else if (balls.empty()) {
        ballsInCurrentLevel = 0;
    }
}

void CPlayer::loseBall(CBall* ball)
{
    balls.remove(ball);
    // The ball is parked here instead of deleted, because stepBalls and stepBall still hold its
    // pointer. While other balls remain, nothing but the count changes; the resets below belong to
    // the last one.
    lostBalls.push_back(ball);
    if (!balls.empty()) {
        --ballsInCurrentLevel;
        return;
    }
    speedUpCountdown = difficulty() == 1 ? 20.0f : 10.0f;
    currentBallSpeed = minBallSpeed;
    ballsInCurrentLevel = 0;
    CHud* hud = activity != nullptr ? activity->hud : nullptr;
    if (hud != nullptr) {
        hud->setBalls(hud->balls - 1);
    }
    playSound(soundBallLost);
    releaseBullets();
    if (gunTimer > 0) {
        gunTimer = 0;
        removeGun();
    }
    if (glueTimer > 0.0f) {
        glueTimer = 0.0f;
        removeGlue();
    }
    if (hud != nullptr) {
        hud->fadeOutMessages();
    }
    glowTimer = 0.0f;
    dropBonusItems(true);
    // Comes last, so the paddle ends at normal size and plain whatever state removeGun and
    // removeGlue left.
    setPaddleState(2);
}

void CPlayer::clearLevel()
{
    for (CBall* ball : balls) {
        if (activity != nullptr) {
            activity->blockHitEffects(ball->position, false, nullptr);
        }
        delete ball;
    }
    balls.clear();
    dropBonusItems(false);
    // The flag stays set until the next stage is activated: the stage is scheduled only once,
    // or every later update would push the timer back and the next stage would never come.
    if (activity != nullptr && activity->nextLevelTimer <= 0.0f) {
        activity->scheduleNextLevel();
    }
    if (gunTimer > 0) {
        gunTimer = 0;
        removeGun();
    }
    if (CStuff::bonusWall != nullptr) {
        CStuff::bonusWall->health = 0;
    }
    releaseBullets();
}

void CPlayer::dropBonusItems(bool withEffect)
{
    if (level == nullptr) {
        return;
    }
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* item = dynamic_cast<CStuff*>(object);
            if (item == nullptr || item->objectClass != CStuff::classBonusItem) {
                continue;
            }
            if (withEffect && activity != nullptr) {
                activity->blockHitEffects(item->position, false, nullptr);
            }
            level->addFallingObject(item);
        }
    }
}

void CPlayer::catchAndDetonate()
{
    if (level == nullptr) {
        return;
    }
    // These loops hold iterators into the lists, so nothing called from here, catchItem included,
    // may add to or erase from those vectors.
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* stuff = dynamic_cast<CStuff*>(object);
            if (stuff == nullptr) {
                continue;
            }
            if (stuff->objectClass == CStuff::classBlock) {
                if (stuff->kind == CStuff::kindFuse && stuff->health == 22) {
                    // Zeroed before an explosion runs, so two fuses going off in one pass do not
                    // count each other as victims or score twice.
                    stuff->health = 0;
                    addScore(stuff->points);
                    playSound(soundExplosion);
                    explodedBlocks.push_back(stuff);
                }
            } else if (stuff->objectClass != CStuff::classDebris && activity != nullptr &&
                       activity->boxesOverlap(basePosition, paddleSize, stuff->position, stuff->size)) {
                catchItem(stuff);
            }
        }
    }
    for (CStuff* fuse : explodedBlocks) {
        explodeFuseBlock(fuse, explosionVictims);
        if (activity != nullptr) {
            activity->blockHitEffects(fuse->position, true, fuse);
        }
        markClearedWhenEmpty();
    }
    for (CStuff* victim : explosionVictims) {
        if (victim->bonusType != -1) {
            victim->spawnBonus(level);
        } else if (victim->kind == CStuff::kindMultiBall) {
            addFourBalls(victim);
        }
        markClearedWhenEmpty();
        if (activity != nullptr) {
            activity->blockHitEffects(victim->position, false, victim);
        }
    }
    explodedBlocks.clear();
    explosionVictims.clear();
}

void CPlayer::explodeFuseBlock(CStuff* fuseBlock, std::vector<CStuff*>& victims)
{
    if (level == nullptr || fuseBlock == nullptr) {
        return;
    }
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* block = dynamic_cast<CStuff*>(object);
            if (block == nullptr || block == fuseBlock || block->health <= 0 ||
                block->objectClass != CStuff::classBlock) {
                continue;
            }
            // Reaches two tiles each way, diagonals included: a fuse at tile (5, 5) hits tiles 3
            // to 7 on both axes.
            if (std::abs(block->tilePosition.x - fuseBlock->tilePosition.x) > 2.0f ||
                std::abs(block->tilePosition.y - fuseBlock->tilePosition.y) > 2.0f) {
                continue;
            }
            block->hitBlock(true);
            if (block->health <= 0) {
                // A block at 0 is skipped by the next fuse, so it enters the victims list once
                // even where two explosions overlap.
                block->health = 0;
                playSound(soundExplosion);
                addScore(block->points);
                victims.push_back(block);
            }
        }
    }
}
