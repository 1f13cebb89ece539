// Caught bonus items and their effects, the lasting power-ups, the paddle sizes and the gun.
#include "CBall.h"
#include "CBullet.h"
#include "CHud.h"
#include "CLevel.h"
#include "CParticle3D.h"
#include "CParticle3DSystem.h"
#include "CPlayer.h"
#include "CStuff.h"
#include "MainActivity.h"
#include "MathH.h"
#include "SoundBank.h"

#include <iterator>

namespace {

// Turns caught bonus items into effects and runs the timed power-ups and the gun. catchItem plays
// the feedback, lets applyBonus pick the effect by the item's kind, and then sends the item
// falling. Gun, glue and size share the single number currentState, so changes to one are offsets
// that leave the others intact. Bullets are particles owned by the effect system; the records in
// the list only point to them, and updateBullets tests them against blocks in drawing coordinates.
const Vector3D noRotation(0.0f, 0.0f, 0.0f);

// Turned by degrees; a ball running almost straight across the field (|x| below 0.2) is bent to
// x = +-0.2, the sign taken from signSource, and normalised.
void turnAwayFromFlat(Vector2D& direction, float signSource)
{
    if (MathH::abs(direction.x) < 0.2f) {
        // The result is slightly under 0.2 once normalised: (0.05, 0.999) becomes (0.2, 0.999) and
        // then about (0.196, 0.981).
        direction.x = signSource >= 0.0f ? 0.2f : -0.2f;
        direction.normalize();
    }
}

}  // namespace

// Catching a second gun refills the salvos without changing the state. Otherwise 10 is added, so a
// normal glue paddle goes from 7 to 17.
void CPlayer::addGun()
{
    gunTimer = 20;
    if (currentState < 10) {
        setPaddleState(currentState + 10);
    }
}

void CPlayer::removeGun()
{
    if (currentState >= 10) {
        setPaddleState(currentState - 10);
    }
}

void CPlayer::addGlue()
{
    glueTimer = 10.0f;
    // These two ranges are the variants without glue; adding 5 turns 2 into 7 and 12 into 17. With
    // glue already on, only the timer is renewed.
    if (currentState <= 4 || (currentState >= 10 && currentState <= 14)) {
        setPaddleState(currentState + 5);
    }
}

void CPlayer::growPaddle()
{
    if (currentState % 5 < 4) {
        // Taken before the state changes, so the effect appears at the old centre.
        Vector3D at(centre.x, -centre.y, 0.0f);
        setPaddleState(currentState + 1);
        if (activity != nullptr && activity->paddleTransformEffect != nullptr) {
            activity->paddleTransformEffect->emit(at, &noRotation, nullptr);
        }
    }
    if (currentState % 5 == 4) {
        reachAchievement(11);
    }
}

void CPlayer::shrinkPaddle()
{
    if (currentState % 5 > 0) {
        Vector3D at(centre.x, -centre.y, 0.0f);
        setPaddleState(currentState - 1);
        if (activity != nullptr && activity->paddleTransformEffect != nullptr) {
            activity->paddleTransformEffect->emit(at, &noRotation, nullptr);
        }
    }
    if (currentState % 5 == 0) {
        reachAchievement(12);
    }
}

void CPlayer::catchItem(CStuff* item)
{
    if (activity != nullptr && activity->itemAnimEffect != nullptr) {
        activity->itemAnimEffect->emit(item->drawPosition, &noRotation, nullptr);
    }
    playSound(soundSpecialCollected);
    applyBonus(item);
    if (level != nullptr) {
        level->addFallingObject(item);
    }
}

void CPlayer::applyBonus(CStuff* item)
{
    CHud* hud = activity != nullptr ? activity->hud : nullptr;
    switch (item->kind) {
    case 0:
        changeBallSpeed(5.0f);
        playSound(soundSpeedIncrease);
        if (hud != nullptr) {
            hud->showSpeedUp();
        }
        break;
    case 1:
        changeBallSpeed(-10.0f);
        playSound(soundSpeedIncrease);
        if (hud != nullptr) {
            hud->showSpeedDown();
        }
        break;
    case 2: glowTimer = 10.0f; break;
    case 3: splitBalls(); break;
    case 4: addGun(); break;
    case 5: addGlue(); break;
    case 6: growPaddle(); break;
    case 7: shrinkPaddle(); break;
    case 8: CStuff::raiseBonusWall(); break;
    case 9:
        if (hud != nullptr) {
            hud->show10k();
        }
        addScore(10000);
        break;
    case 10:
        if (hud != nullptr) {
            hud->show25k();
        }
        addScore(25000);
        break;
    // When the item is caught during catchAndDetonate, this also zeroes fuses later in the walk,
    // so they no longer detonate.
    case 11: smashAllBlocks(); break;
    case 12:
        if (hud != nullptr) {
            hud->showBonusTime();
        }
        break;
    case 13:
        if (hud != nullptr) {
            hud->addBall();
        }
        break;
    default: break;
    }
}

void CPlayer::smashAllBlocks()
{
    reachAchievement(9);
    if (level == nullptr) {
        return;
    }
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* block = dynamic_cast<CStuff*>(object);
            if (block == nullptr || block->objectClass != CStuff::classBlock || block->health <= 0) {
                continue;
            }
            block->health = 0;
            if (activity != nullptr) {
                activity->blockHitEffects(block->position, false, block);
            }
            playSound(soundExplosion);
        }
    }
    // Set directly, without counting blocks; stepBalls then finds the flag and ends the level.
    level->cleared = true;
}

void CPlayer::splitBalls()
{
    const std::list<CBall*> before = balls;  // the new balls are not split again
    for (CBall* ball : before) {
        CBall* added = addBall(&ball->position);
        added->stuck = ball->stuck;
        Vector2D original = ball->direction;
        MathH::rotateVector(original, added->direction, MathH::toRadians(-15.0f));
        MathH::rotateVector(original, ball->direction, MathH::toRadians(15.0f));
        // Uses the other ball's x before that ball is adjusted. If this ball has x = -0.087 and
        // the added one 0.423, this one is bent to +0.2, so both travel the same way along x.
        turnAwayFromFlat(ball->direction, added->direction.x);
        turnAwayFromFlat(added->direction, added->direction.x);
    }
}

void CPlayer::runNextStageDrop(float dt)
{
    // Glue pauses the wait without resetting it.
    if (nextStageDropped || hasGlue) {
        return;
    }
    nextStageTimer += dt;
    if (nextStageTimer > 20.0f) {
        CStuff::spawnNextLevelItem(this);
        nextStageTimer = 0.0f;
        nextStageDropped = true;
    }
}

void CPlayer::updateGun(float dt)
{
    if (!hasGun) {
        return;
    }
    shotCooldown -= dt;
    if (shotCooldown <= 0.0f) {
        fireGun();
        // Adding instead of assigning keeps the overshoot: a cooldown of -0.02 becomes 0.48, so
        // the average rate stays at one salvo per 0.5.
        shotCooldown += 0.5f;
    }
}

void CPlayer::fireGun()
{
    gunTimer -= 1;
    if (gunTimer <= 0) {
        // At or below 0 (not only at exactly 0), so a gun restored with no salvos left goes away.
        removeGun();
    }
    CParticle3DSystem* effect = activity != nullptr ? activity->bulletEffect : nullptr;
    // Reads the state after the possible removeGun above, so a call that takes the gun away fires
    // nothing. The salvo is counted even when there is no bullet effect.
    if (effect == nullptr || currentState < 10) {
        return;
    }
    static const float rightOffsets[5] = {-1.6f, -2.4f, -3.6f, -5.6f, -7.6f};
    // The first muzzle is fixed and the second moves out with paddle size: state 12 gives index 2
    // and -3.6. The offsets are negative because the model's y is negated.
    const Vector3D offsets[2] = {Vector3D(1.6f, -0.4f, 2.0f), Vector3D(1.6f, rightOffsets[currentState % 5], 2.0f)};
    playSound(soundGunShot);
    for (const Vector3D& offset : offsets) {
        Vector3D start(modelPosition.x + offset.x, modelPosition.y + offset.y, modelPosition.z);
        CBullet* bullet = new CBullet;
        bullet->particle = effect->emit(start, &noRotation, nullptr);
        bullets.push_back(bullet);
        // The record stays listed without a particle until releaseBullets, so loops over the
        // bullets must test for null.
        if (bullet->particle == nullptr) {
            continue;
        }
        if (activity->muzzleEffect != nullptr) {
            CParticle3D* flash = activity->muzzleEffect->emitAttached(&modelPosition, offset, &noRotation, nullptr);
            if (flash != nullptr) {
                flash->color.setAlpha(1.0f);
                flash->fadeOutRate = 6.0f;
            }
        }
        effect->moveFlag = true;  // emitting turns it off; bullets travel by their velocity
        bullet->particle->velocity.set(20.0f, 0.0f, 0.0f);
        bullet->particle->fadeOutRate = 0.0f;
        bullet->particle->fadeInRate = 0.0f;
        bullet->particle->color.setAlpha(1.0f);
    }
}

void CPlayer::updateBullets()
{
    std::vector<CStuff*> smashed;
    for (auto it = bullets.begin(); it != bullets.end();) {
        CParticle3D* particle = (*it)->particle;
        if (particle == nullptr) {
            ++it;
            continue;
        }
        if (particle->position.x > 50.0f) {
            // Deleting the record does not delete the particle; it is left to fade out by itself.
            particle->fadeOutRate = 2.0f;
            delete *it;
            it = bullets.erase(it);
            continue;
        }
        // A block destroyed earlier in this pass has no health left and is not returned again, so
        // two bullets cannot both score it.
        CStuff* target = level != nullptr && activity != nullptr ? bulletTarget(*particle) : nullptr;
        if (target == nullptr) {
            ++it;
            continue;
        }
        target->hitBlock(false);
        if (target->health <= 0) {
            playSound(soundExplosion);
            bool bonusTime = activity->hud != nullptr && activity->hud->bonusTime() > 0.0f;
            addScore(bonusTime ? int(float(target->points) * 10.0f) : target->points);
            smashed.push_back(target);
        }
        particle->color.setAlpha(0.0f);
        delete *it;
        it = bullets.erase(it);
    }
    handleSmashed(smashed, false);
}

CStuff* CPlayer::bulletTarget(const CParticle3D& particle) const
{
    // Bullets start from modelPosition, whose y is negated, so the box is compared with
    // drawPosition; using position would mirror the hits.
    const Vector3D corner(particle.position.x - 0.25f, particle.position.y + 1.75f, particle.position.z);
    const Vector3D size(0.5f, 0.5f, 1.0f);
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* block = dynamic_cast<CStuff*>(object);
            if (block != nullptr && block->objectClass == CStuff::classBlock && block->health > 0 &&
                activity->boxesOverlap(corner, size, block->drawPosition, block->size)) {
                return block;
            }
        }
    }
    return nullptr;
}

void CPlayer::releaseBullets()
{
    for (CBullet* bullet : bullets) {
        if (bullet->particle != nullptr) {
            bullet->particle->color.setAlpha(0.0f);
        }
        delete bullet;
    }
    bullets.clear();
}

void CPlayer::updateGlue(float dt)
{
    if (glueTimer <= 0.0f) {
        return;
    }
    glueTimer -= dt;
    if (glueTimer <= 0.0f) {
        glueTimer = 0.0f;
        // The count comes from stepBalls. With a ball still held, the glue stays on although its
        // time has run out.
        if (gluedThisUpdate == 0) {
            removeGlue();
        }
    }
}
