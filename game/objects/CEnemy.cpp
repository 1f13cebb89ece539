/*
 * Moves, animates and collides the creatures of a level. Each step advances the model, then a
 * dying, striking or hit enemy leaves early; otherwise it walks, is pushed out of what it meets,
 * turns away and probes the floor ahead. The state field ties the two halves together: the play
 * functions set the clip and the state, and update decides from both when to walk again or to
 * report the end. All enemies share one level pointer, which has to be set before they can collide
 * with anything.
 */
#include "CEnemy.h"

#include "CAction.h"
#include "CFileHandle.h"
#include "CLevel.h"
#include "CPlayer.h"
#include "CScene.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "MainActivity.h"
#include "MathH.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

namespace {

// While this is null, collideWithLevel reports no contact and probeEdge finds no floor, so enemies
// walk on unhindered.
CLevel* enemyLevel = nullptr;

const char* const clipMove = "Armature|Move";
const char* const clipShot = "Armature|Shot";
const char* const clipIdle = "Armature|Idle";
const char* const clipDie = "Armature|Die";
const char* const clipHit = "Armature|Hit";

// A size from the properties file: finite and positive, else the current value.
float checkedSize(float value, float current)
{
    return std::isfinite(value) && value > 0.0f ? value : current;
}

// Only the sign changes, so the pace is kept: -1 becomes 1, while 0 and 1 stay.
void makeNonNegative(float& v)
{
    if (v < 0.0f)
        v = -v;
}

void makeNonPositive(float& v)
{
    if (v > 0.0f)
        v = -v;
}

}  // namespace

CEnemy::CEnemy(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
               const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, 0), homePosition(position), givenSize(size)
{
    health = 6;
    strikeOrigin = new Vector3D();
    readSizeFile();
    // Half of the size difference goes into the draw offset to keep the model in place. A given
    // width of 4 cut to 2 shifts x by -1, and a depth of 4 cut to 2 shifts z by +1.
    this->drawOffset.z += (givenSize.z - this->size.z) * 0.5f;
    this->drawOffset.x += -(givenSize.x - this->size.x) * 0.5f;
    if (isRealModel(model) && this->model) {
        this->model = model->clone();
        this->model->playAnimation(clipMove);
    }
    state = stateMove;
    homePosition = position;
    // Taken after the size file was read, because strikeStep returns to this size when a strike
    // ends.
    baseSize = this->size;
    strikeHalf = strikeTime * 0.5f;
}

CEnemy::~CEnemy()
{
    delete strikeOrigin;
    strikeOrigin = nullptr;
    // The box origin may still point into the strike origin just deleted, so it goes back to the
    // enemy's own position.
    boxOrigin = &position;
    delete action;
    // The enemy's own copy of its model goes with it (the shared source outlives every level).
    if (isRealModel(model) && model->isClone)
        model->release();
    model = nullptr;
}

void CEnemy::readSizeFile()
{
    if (!isRealModel(model))
        return;
    CFileHandle* file = CFileHandle::openRead(model->baseName + ".properties");
    if (!file)
        return;
    TiXmlDocument* document = CXmlDocument::loadFromFile(file);
    // Closed before the result is tested, so that a document that fails to load leaves no open
    // file.
    CFileHandle::close(file);
    if (!document)
        return;
    TiXmlElement* root = CXmlDocument::rootElement(document);
    const std::vector<TiXmlElement*> sizes = CXmlElement::childrenNamed(root, "size");
    if (!sizes.empty()) {
        // The file's "height" goes to z, and y keeps the size given by the level. A missing
        // attribute leaves its side unchanged.
        size.x = checkedSize(CXmlElement::getFloat(sizes.front(), "width", size.x), size.x);
        size.z = checkedSize(CXmlElement::getFloat(sizes.front(), "height", size.z), size.z);
    }
    CXmlDocument::free(document);
}

void CEnemy::setLevel(CLevel* level)
{
    enemyLevel = level;
}
CLevel* CEnemy::currentLevel()
{
    return enemyLevel;
}

bool CEnemy::isActive()
{
    MainActivity* g = game();
    // Enemies are inactive only while a player exists and is recovering; without a game or a
    // player they count as active.
    return !(g && g->player && g->player->isRecovering());
}

void CEnemy::draw(int32_t pass, int32_t skipTransparent)
{
    CObject::draw(pass, skipTransparent);
    if (action)
        action->draw(pass, skipTransparent);
}

void CEnemy::updateTransform()
{
    CObject::updateTransform();
    if (action)
        action->updateTransform();
}

// ---- animation states -------------------------------------------------------------------

void CEnemy::playMove(float blend)
{
    // The clip is restarted only on entering the state, so repeated calls while walking don't make
    // the animation jump to its start.
    if (state != stateMove) {
        if (isRealModel(model)) {
            model->blendToAnimation(clipMove, blend);
            model->restartAnimation();
        }
        state = stateMove;
    }
    if (isRealModel(model))
        model->setLoopCount(-1);
}

void CEnemy::playOnce(const char* clip, int32_t newState, float blend)
{
    if (isRealModel(model)) {
        model->blendToAnimation(clip, blend);
        model->setLoopCount(0);
        model->restartAnimation();
    }
    // The state changes even without a real model; update then ends a hit at once, since there is
    // no clip to wait for.
    state = newState;
}

void CEnemy::playShot(float blend)
{
    playOnce(clipShot, stateShot, blend);
}
void CEnemy::playDie(float blend)
{
    playOnce(clipDie, stateDying, blend);
}
void CEnemy::playHit(float blend)
{
    playOnce(clipHit, stateHit, blend);
}

void CEnemy::playIdle(float blend)
{
    if (state == stateIdle)
        return;
    if (isRealModel(model)) {
        model->blendToAnimation(clipIdle, blend);
        model->setLoopCount(-1);
        model->restartAnimation();
    }
    state = stateIdle;
}

void CEnemy::die()
{
    // Without a dying clip this does nothing, and the state stays as it was. With one, the enemy
    // is held back from removal until update sees the clip finished.
    if (isRealModel(model) && model->findAnimation(clipDie)) {
        playDie(8.0f);
        removable = false;
    }
}

void CEnemy::reactToHit()
{
    if (isRealModel(model) && model->findAnimation(clipHit))
        playHit(8.0f);
}

void CEnemy::shoot()
{
    // The timer is nonzero for the whole strike, so a second call during it neither restarts the
    // clip nor fires the action again.
    if (strikeTimer != 0.0f)
        return;
    playShot(8.0f);
    if (action) {
        action->position = position;
        // A direction of exactly zero counts as left, as it does in strikeStep and probeEdge.
        action->directionSign = direction.x <= 0.0f ? -1.0f : 1.0f;
        action->onTrigger();
    }
    strikeTimer = strikeTime;
}

void CEnemy::pickDirection()
{
    // Reduces x to -1 or 1, so that the speed alone sets the pace; a standing enemy gets a random
    // side.
    if (direction.x > 0.0f)
        direction.x = 1.0f;
    else if (direction.x < 0.0f)
        direction.x = -1.0f;
    else
        direction.x = GameActivity::randomInt(100) > 50 ? 1.0f : -1.0f;
}

void CEnemy::resetMotion()
{
    maxSpeed = resetSpeed;
    speed = resetSpeed;
    // A changed reset speed serves one reset only: with 8 set beforehand, this call yields speed 8
    // and the next one 5.
    resetSpeed = 5.0f;
    pickDirection();
}

// ---- the step ---------------------------------------------------------------------------

bool CEnemy::update(float dt)
{
    if (modelIsAnimated(model))
        model->update(dt);
    if (action)
        action->update(dt);
    // A dying enemy neither walks nor collides; returning false is the signal that its clip has
    // ended.
    if (state == stateDying) {
        if (isRealModel(model) && model->isAnimationFinished()) {
            removable = true;
            return false;
        }
        return true;
    }
    // Undoes the shifted origin that strikeStep may have set in the previous step, before anything
    // tests the box again.
    boxOrigin = &position;
    if (jumpTimer > 0.0f)
        jumpTimer -= dt;
    // An enemy stands still while it strikes, because this return comes before the movement and
    // the collisions.
    if (strikeTimer > 0.0f) {
        strikeStep(dt);
        return true;
    }
    Vector3D move = direction;
    move *= dt * speed;
    speed = std::min(speed, maxSpeed);
    // Reached only after the strike timer has run out, so a finished shot turns back into walking
    // here.
    if (strikeTimer == 0.0f && state == stateShot)
        playMove(8.0f);
    if (state == stateHit) {
        if (isRealModel(model) && !model->isAnimationFinished())
            return true;
        playMove(8.0f);
    }
    position += move;
    centre = size;
    centre *= 0.5f;
    centre += position;
    // The speed is adjusted towards its limit only in a step without contact.
    if (collideWithLevel() == 0)
        speed = MathH::clampAround(speed, maxSpeed, 2.0f * dt);
    probeEdge();
    tilePosition.set(position.x / CLevel::tileScale.x, position.z / CLevel::tileScale.z);
    return true;
}

void CEnemy::strikeStep(float dt)
{
    strikeTimer = MathH::approachZero(strikeTimer, dt);
    if (strikeTimer == 0.0f) {
        size = baseSize;
        return;
    }
    if (strikeTimer >= strikeHalf)
        return;  // winding up
    // The box grows by 2 towards the side faced. At x 10 with width 2 it covers 10 to 14 facing
    // right; facing left the origin moves to 8 and it covers 8 to 12, so the rear edge stays put.
    if (direction.x <= 0.0f) {
        *strikeOrigin = position;
        strikeOrigin->x -= 2.0f;
        boxOrigin = strikeOrigin;
    }
    size.x = baseSize.x + 2.0f;
}

void CEnemy::turnAway(int32_t side, Vector3D& dir)
{
    // The side tells which way the enemy was pushed, so the direction is made to agree with the
    // push. Pushed towards +x, an x direction of -1 becomes 1.
    switch (side) {
    case sidePlusX: makeNonNegative(dir.x); break;
    case sideMinusX: makeNonPositive(dir.x); break;
    case sideMinusZ: makeNonPositive(dir.z); break;
    case sidePlusZ: makeNonNegative(dir.z); break;
    default: break;
    }
}

int32_t CEnemy::collideWithLevel()
{
    CLevel* level = enemyLevel;
    if (!level)
        return 0;
    int32_t sides = 0;
    // Each sweptCollide may move the enemy, so later objects are tested against the position
    // already corrected by earlier ones.
    for (CObject* object : level->spareList2) {
        const int32_t side = sweptCollide(object);
        turnAway(side, direction);
        if (side != sideNone)
            sides |= 1 << side;
    }
    for (CObject* object : CAction::childRegistry)
        sides |= bounceOff(object);
    for (CAction* object : level->actionList)
        if (!object->nonBlocking)
            sides |= bounceOff(object);
    for (CObject* object : level->extraList) {
        const int32_t side = sweptCollide(object);
        turnAway(side, direction);
        // Only a push towards -z, along the second axis, queues the object with the level.
        if (side == sideMinusZ)
            level->queueExtraObject(object);
        if (side != sideNone)
            sides |= 1 << side;
    }
    for (CEnemy* other : level->enemyList) {
        if (other == this)
            continue;
        // Only this enemy is moved, but both are turned, so the pair separates instead of pressing
        // together.
        const int32_t side = sweptCollide(other);
        switch (side) {
        case sidePlusX:
            makeNonNegative(direction.x);
            makeNonPositive(other->direction.x);
            break;
        case sideMinusX:
            makeNonPositive(direction.x);
            makeNonNegative(other->direction.x);
            break;
        case sideMinusZ:
            makeNonPositive(direction.z);
            makeNonNegative(other->direction.z);
            break;
        case sidePlusZ:
            makeNonNegative(direction.z);
            makeNonPositive(other->direction.z);
            break;
        default: break;
        }
        if (side != sideNone)
            sides |= 1 << side;
    }
    return sides;
}

int32_t CEnemy::bounceOff(CObject* obstacle)
{
    const int32_t side = sweptCollide(obstacle);
    if (side == sideNone)
        return 0;
    const int32_t bit = 1 << side;
    if (side >= sidePlusX && side <= sidePlusZ) {
        CAction* actionTile = dynamic_cast<CAction*>(obstacle);
        // The action kills only from sides in its mask; the default of -1 has every bit set. The
        // enemy isn't turned in that case, as it is handed to the level for removal.
        if (actionTile && actionTile->deadly && (actionTile->sideMask & bit)) {
            health = 0;
            if (enemyLevel)
                enemyLevel->removeEnemy(this);
            return bit;
        }
        turnAway(side, direction);
    }
    return bit;
}

bool CEnemy::probeEdge()
{
    CLevel* level = enemyLevel;
    const Vector3D kept = position;
    // The box is moved one width ahead and half a unit along z to feel for floor. This works
    // because update has pointed boxOrigin at position, and collisionSide writes nothing back.
    position.x += direction.x <= 0.0f ? -size.x : size.x;
    position.z += 0.5f;
    bool found = false;
    if (level) {
        for (CObject* object : level->spareList2) {
            if (collisionSide(object) != sideNone) {
                floorObject = object;
                found = true;
            }
        }
    }
    position = kept;
    // Past the end, the enemy is set flush with the edge of the last floor found and turned round.
    // Floor from x 0 to 10 and a width of 2 give x 8 when walking right. Before any floor was
    // found it just walks on.
    if (!found && floorObject) {
        if (direction.x <= 0.0f)
            position.x = floorObject->position.x;
        else
            position.x = floorObject->position.x + floorObject->size.x - size.x;
        direction.x = -direction.x;
    }
    return !found;
}

CScene* loadEnemyModel(int32_t n)
{
    // Failure comes back as noModel, so the result is to be tested with isRealModel.
    return loadObjectModel("enemy_" + std::to_string(n));
}
