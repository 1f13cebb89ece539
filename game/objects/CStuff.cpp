/*
 * Gives blocks, bonus items, debris and the one bonus wall their health, motion and choice of
 * model in a single type, told apart by objectClass and kind. The shared model tables have to be
 * filled first, because hits, item releases, resets and drawing look models up in them. A hit
 * lowers health and may swap the model; a smashed block can then release an item, which update
 * drops towards the paddle side of the field. Moving blocks stand still until linkMovingBlocks has
 * paired them with a trigger of the level.
 */
#include "CStuff.h"

#include "BoundingBox.h"
#include "CLevel.h"
#include "CPlayer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "MainActivity.h"
#include "MathH.h"

#include <algorithm>
#include <cmath>
#include <string>

CScene* CStuff::bonusTemplates[CStuff::bonusTypeCount] = {};
CScene* CStuff::bonusShadowTemplates[CStuff::bonusTypeCount] = {};
CStuff* CStuff::bonusWall = nullptr;
CScene* CStuff::bonusWallShadow = nullptr;

namespace {

const char* const bonusModelNames[CStuff::bonusTypeCount] = {
    "itemSpeedPlus", "itemSpeedMinus", "itemGlowBall", "itemBallSplit", "itemWeapon",     "itemGlue",  "itemPaddleAdd",
    "itemPaddleSub", "itemBlockWall",  "bonus10k",     "bonus25k",      "bonusNextLevel", "bonusTime", "bonusBall",
};
// Types 4 and 9 have no shadow template.
const char* const bonusShadowNames[CStuff::bonusTypeCount] = {
    "itemSpeedPlus_0", "itemSpeedMinus_0", "itemGlowBall_0",  "itemBallSplit_0", nullptr,
    "itemGlue_0",      "itemPaddleAdd_0",  "itemPaddleSub_0", "itemBlockWall_0", nullptr,
    "bonus25k_0",      "bonusNextLevel_0", "bonusTime_0",     "bonusBall_0",
};

// An x coordinate, since items fall along x.
const float fieldBottom = -8.0f;

// These are references, not copies: resizing or filling them here changes CLevel's own tables.
std::vector<CScene*>& blockModels = CLevel::blockModels;
CScene* (&armouredModels)[CLevel::armouredModelCount] = CLevel::armouredBlockModels;
CScene* (&blockShadowModels)[CLevel::blockShadowModelCount] = CLevel::blockShadowModels;

// Kinds whose damaged look is the model 16 entries lower. Kind 31 also starts with 2 health but
// lies outside this range, so a hit leaves its model as it is.
bool isHardKind(int32_t kind)
{
    return kind >= 16 && kind <= 30;
}

// Kinds 16 to 31 count from 1 again, so kind 2 and kind 18 both give 3 * 30 = 90. From kind 3, or
// kind 19 in the second group, the cap of 120 applies.
int32_t pointsOf(int32_t kind)
{
    if (kind == CStuff::kindArmoured)
        return 150;
    const float base = kind >= 16 && kind <= 31 ? static_cast<float>(kind - 15) : static_cast<float>(kind + 1);
    return static_cast<int32_t>(MathH::clamp(base * 30.0f, 10.0f, 120.0f));
}

// The 5 for the armoured kind matches its five models, which are indexed by health - 1.
int32_t healthOf(int32_t kind)
{
    if (kind == CStuff::kindArmoured)
        return 5;
    return kind >= 16 && kind <= 31 ? 2 : 1;
}

// Dereferences the model unchecked, so pass neither null nor the no-model marker. A model without
// bounds yields a default-constructed vector.
Vector3D extentOf(const CScene* model)
{
    Vector3D e;
    if (model->bounds)
        model->bounds->max.subtract(model->bounds->min, e);
    return e;
}

// Turns the no-model marker into null, which lets users of the bonus tables get by with a plain
// null test.
CScene* realOrNull(CScene* model)
{
    return isRealModel(model) ? model : nullptr;
}

// The cast gives null when the handler is null or not a MainActivity; callers have to expect a
// null level.
CLevel* currentLevel()
{
    MainActivity* g = dynamic_cast<MainActivity*>(handler);
    return g ? g->currentLevel : nullptr;
}

}  // namespace

CStuff::CStuff(CLevel* ownerLevel, int32_t kind, const Vector2D& tilePosition, const Vector3D& position,
               const Vector3D& size, const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : CObject(kind, tilePosition, position, size, drawOffset, model, name, flags), kind(kind), ownerLevel(ownerLevel)
{
    // The name decides the class. This must precede nothing that reads objectClass, while kind is
    // already set by the initialiser list, as setUpBonusItem needs it.
    if (name == "bonusItem") {
        objectClass = classBonusItem;
        setUpBonusItem();
    } else if (name == "particle") {
        objectClass = classDebris;
    } else {
        objectClass = classBlock;
    }
    health = healthOf(kind);
    maxHealth = health;
    points = pointsOf(kind);
    // Plain position would name the parameter here. The member may have been raised by
    // setUpBonusItem, and that corrected corner is the one to remember.
    startPosition = this->position;
}

CStuff::~CStuff() = default;

void CStuff::setUpBonusItem()
{
    const int r = GameActivity::randomInt(360);
    pivotRotation.set(0.0f, static_cast<float>(r), 0.0f);
    if (kind <= 7) {
        pivotRotation.set(static_cast<float>(r), static_cast<float>(r), static_cast<float>(r));
        pivotRotation.normalize() *= 360.0f;
    }
    // A small random extra on the spin rate, so that items do not turn in step: a draw of 5000
    // gives 5, and update then turns the item at 125 degrees a second.
    const float s = static_cast<float>(GameActivity::randomInt(10000)) / 1000.0f;
    aux[0] = aux[1] = aux[2] = s;
    position.y = std::max(0.5f, position.y);
}

// ---- hits and release -------------------------------------------------------------------

void CStuff::hitBlock(bool force)
{
    if (objectClass == classBonusItem) {
        --health;
        return;
    }
    // Tested before force, so a blast that reaches another fuse lights it instead of smashing it,
    // and explosions can chain. The aux[0] test keeps a second hit from restarting the countdown.
    // A draw of 500 gives 0.2 s.
    if (kind == kindFuse) {
        // The fuse lights once; the blast comes from the fuse, never from the hit.
        if (aux[0] == 0.0f && health == 1)
            aux[0] = 0.15f + static_cast<float>(GameActivity::randomInt(1000)) / 10000.0f;
        return;
    }
    if (force) {
        health = 0;
        return;
    }
    --health;
    // The range test comes first because kind - 16 would wrap to a huge index for lower kinds.
    // Kind 20, hit once, drops from 2 health to 1 and takes the model of kind 4.
    if (isHardKind(kind) && health == 1 && static_cast<size_t>(kind - 16) < blockModels.size() &&
        isRealModel(blockModels[kind - 16]))
        setModel(blockModels[kind - 16]);
    // The first hit takes health from 5 to 4 and selects index 3, the model loaded as "32_1".
    if (kind == kindArmoured && health >= 1 && health <= 4 && isRealModel(armouredModels[health - 1]))
        setModel(armouredModels[health - 1]);
}

// The caller must have checked that bonusType is in range and its template non-null, because
// extentOf reads the template at once. A draw of 2000 gives a fall speed of 7 units a second.
CStuff* CStuff::makeBonusItem(CLevel* level, int32_t bonusType, const Vector3D& at)
{
    CScene* templ = bonusTemplates[bonusType];
    CStuff* item =
        new CStuff(level, bonusType, Vector2D(0.0f, 0.0f), at, extentOf(templ), Vector3D(), templ, "bonusItem", 0);
    item->fallSpeed = 5.0f + static_cast<float>(GameActivity::randomInt(4000)) / 1000.0f;
    return item;
}

void CStuff::spawnBonus(CLevel* level)
{
    // A block without a bonus carries -1 and stops here, as does a type whose template failed to
    // load.
    if (bonusType < 0 || bonusType >= bonusTypeCount || !bonusTemplates[bonusType])
        return;
    // Works the centre out afresh from corner and size: a block at x = 10 with size 2 releases its
    // item at x = 11. That point becomes the item's corner.
    centre = size;
    centre *= 0.5f;
    centre += position;
    if (level)
        level->addObject(makeBonusItem(level, bonusType, Vector3D(centre.x, centre.y, 2.5f)));
}

void CStuff::spawnNextLevelItem(CPlayer* player)
{
    CLevel* level = currentLevel();
    if (!level || !player || !bonusTemplates[bonusNextLevel])
        return;
    // One unit past the top edge of the map, so the item has the whole field to fall through.
    const Vector3D at(static_cast<float>(level->mapWidth) * CLevel::tileScale.x + 1.0f, player->centre.y, 2.5f);
    level->addObject(makeBonusItem(level, bonusNextLevel, at));
}

// ---- motion -----------------------------------------------------------------------------

bool CStuff::update(float dt)
{
    // Asks the activity, not ownerLevel, which is null for the bonus wall.
    CLevel* level = currentLevel();
    if (!level || !level->started)
        return true;  // nothing moves while the level drops in
    if (objectClass == classBonusItem) {
        position.x -= fallSpeed * dt;
        // A lost item is reported through addFallingObject; the return value stays true, because
        // false is reserved for expired debris.
        if (position.x < fieldBottom)
            level->addFallingObject(this);
        // Types up to 7 tumble about three axes, with y turning against x and z; the others spin
        // about y alone.
        const float spin = dt * (aux[0] + 120.0f);
        pivotRotation.y -= spin;
        if (kind <= 7) {
            pivotRotation.x += spin;
            pivotRotation.z += spin;
        }
        return true;
    }
    // For debris, aux[0] and aux[1] are the x and y speeds and aux[2] is the remaining life in
    // seconds. The exact comparison at the end relies on approachZero stopping at 0 and not
    // stepping past it.
    if (objectClass == classDebris) {
        pivotRotation += Vector3D(350.0f * dt, 350.0f * dt, 350.0f * dt);
        position.x += aux[0] * dt;
        position.y += aux[1] * dt;
        position.z -= 5.0f * dt;
        aux[2] = MathH::approachZero(aux[2], dt);
        return aux[2] != 0.0f;
    }
    if (kind == kindBonusWall) {
        // Below 2 health the wall slides down; from x = -8 it passes -18 after about 0.29 s. It
        // then returns to its start with health 0, which makes modelToDraw hide it.
        if (health < 2) {
            position.x -= 35.0f * dt;
            if (position.x < startPosition.x - 10.0f) {
                position.x = startPosition.x;
                health = 0;
            }
        } else if (position.x < startPosition.x) {
            // The min and the max below stop the wall exactly at its start, so it cannot overshoot
            // and swing around it.
            position.x = std::min(startPosition.x, position.x + fallSpeed * dt);
        } else if (position.x > startPosition.x) {
            position.x = std::max(startPosition.x, position.x - fallSpeed * dt);
        }
        return true;
    }
    // A burning fuse swells and shifts until its time is up: with 0.2 s to burn, the x and y scale
    // go from 1 to about 1.2 while x and y move back by 0.1. Resetting the block undoes this.
    if (kind == kindFuse && aux[0] != 0.0f) {
        aux[0] -= dt;
        scale.x += dt;
        scale.y += dt;
        position.x -= 0.5f * dt;
        position.y -= 0.5f * dt;
        position.z += dt;
        if (aux[0] <= 0.0f) {
            // Must be exactly 0: a small negative remainder would pass the test above and keep the
            // fuse burning.
            aux[0] = 0.0f;
            health = 22;  // the player's step takes this as the explosion
        }
    }
    if (movingPartner)
        stepMovingBlock(dt);
    return true;
}

// Moves a block back and forth inside its trigger's box along one axis. A bounded block travels
// within a short reach of its anchor and stops for good at its first turn.
void CStuff::stepMovingBlock(float dt)
{
    // Bounded blocks wait until the shared clock has passed 0.5.
    if (bounded && (CLevel::moverClock <= 0.5f || reversed))
        return;
    const bool alongX = moveAlongX != 0;
    // A reference into position, so the writes to p below move the block itself.
    float& p = alongX ? position.x : position.y;
    const float start = alongX ? anchor.x : anchor.y;
    const float reach = alongX ? 1.0f : 2.0f;
    const float step = (alongX ? 5.0f : 10.0f) * dt;
    p += movingPositive ? step : -step;
    // Reach and speed double together for y, so from its anchor a block needs 0.2 s to its limit
    // on either axis.
    if (bounded)
        p = MathH::clamp(p, start - reach, start + reach);
    const float partnerP = alongX ? movingPartner->position.x : movingPartner->position.y;
    const float partnerS = alongX ? movingPartner->size.x : movingPartner->size.y;
    const float ownS = alongX ? size.x : size.y;
    // An overshoot is mirrored back inside. With a trigger from 4 to 10 and a block of size 2, the
    // upper limit is 8, so p = 8.1 becomes 7.9; at the lower end 3.9 becomes 4.1.
    if (!movingPositive) {
        if (p <= partnerP) {
            movingPositive = true;
            reversed = 1;
            p = 2.0f * partnerP - p;
        }
    } else if (p + ownS >= partnerP + partnerS) {
        movingPositive = false;
        reversed = 1;
        p = 2.0f * (partnerP + partnerS - ownS) - p;
    }
}

void CStuff::reset()
{
    // Shadow models are looked up by type, so it has to agree with kind again.
    type = kind;
    health = maxHealth;
    bonusType = -1;
    // At full health 5 this is index 4, the undamaged model; the next test likewise undoes the
    // swap a hit makes on a hard block.
    if (kind == kindArmoured && maxHealth >= 1 && maxHealth <= 5 && isRealModel(armouredModels[maxHealth - 1]))
        setModel(armouredModels[maxHealth - 1]);
    if (isHardKind(kind) && static_cast<size_t>(kind) < blockModels.size() && isRealModel(blockModels[kind]))
        setModel(blockModels[kind]);
    if (kind == kindBonusWall) {
        health = 0;
        position.x = startPosition.x;
    }
    if (kind == kindFuse && objectClass == classBlock) {
        // Takes back the growth of a burning fuse; its shift is undone by the position assignment
        // at the end.
        scale.set(1.0f, 1.0f, 1.0f);
        aux[0] = 0.0f;  // a fuse lit in the game before goes out, or it would blow in the next
    }
    position = startPosition;
}

// ---- drawing ----------------------------------------------------------------------------

void CStuff::draw(int32_t pass, int32_t skipTransparent)
{
    // The call is needed for its side effect too: it sets altModel, which CObject::draw prefers
    // over model.
    if (modelToDraw())
        CObject::draw(pass, skipTransparent);
}

CScene* CStuff::modelToDraw()
{
    if (health <= 0)
        return nullptr;
    // Cleared on each call, or a shadow model chosen in a shadow pass would still be drawn in the
    // camera pass.
    altModel = nullptr;
    MainActivity* g = game();
    if ((g && g->shadowPass) || objectClass == classDebris) {
        // The order matters: bonus types 0 to 13 overlap block kinds, so items must be recognised
        // before the block table is consulted. Debris uses its alternative model in camera passes
        // too.
        if (objectClass == classDebris)
            altModel = debrisShadowModel;
        else if (this == bonusWall)
            altModel = bonusWallShadow;
        else if (objectClass == classBonusItem)
            altModel = type >= 0 && type < bonusTypeCount ? bonusShadowTemplates[type] : nullptr;
        else if (type >= 0 && type < shadowModelCount)
            altModel = blockShadowModels[type];
    }
    // Without a usable shadow model the normal one is drawn in the shadow pass as well.
    CScene* drawn = isRealModel(altModel) ? altModel : model;
    return isRealModel(drawn) ? drawn : nullptr;
}

// ---- shared tables ----------------------------------------------------------------------

void CStuff::buildTemplates()
{
    CScene* wallModel = loadObjectModel("blockWall");
    if (isRealModel(wallModel) && !bonusWall) {
        Vector3D size = extentOf(wallModel);
        // The collision box is made one unit shorter along x than the model.
        size.x -= 1.0f;
        bonusWall = new CStuff(nullptr, kindBonusWall, Vector2D(0.0f, 0.0f), Vector3D(-8.0f, 0.0f, 0.0f), size,
                               Vector3D(), wallModel, "bonusWall", 0);
        bonusWallShadow = loadObjectModel("blockWall_0");
        // The constructor gave it 1 health, which would show it; 0 keeps it hidden until
        // raiseBonusWall.
        bonusWall->health = 0;
    }
    for (int32_t i = 0; i < bonusTypeCount; ++i) {
        bonusTemplates[i] = realOrNull(loadObjectModel(bonusModelNames[i]));
        bonusShadowTemplates[i] = bonusShadowNames[i] ? realOrNull(loadObjectModel(bonusShadowNames[i])) : nullptr;
    }
}

void CStuff::loadBlockTables(int32_t tileCount)
{
    // A call with no tiles returns before the flag is set, so a later call can still fill the
    // tables.
    if (CLevel::blockModelsLoaded || tileCount <= 0)
        return;
    CLevel::blockModelsLoaded = true;
    blockModels.resize(static_cast<size_t>(tileCount));
    for (int32_t k = 0; k < tileCount; ++k) {
        // A world set's pictures wait for the stage that shows it (CLevel::showOnlyOwnWorld).
        CResourceManager::WaitingTextures waiting(CLevel::isWorldSetKind(k) ? currentResourceManager : nullptr);
        // A failed load leaves the no-model marker here, not null, hence the isRealModel tests
        // wherever this table is read.
        blockModels[k] = loadObjectModel(std::to_string(k));
    }
    // Index is health - 1 and the file number rises with damage: index 0, the last health point,
    // is "32_4".
    for (int32_t i = 0; i < 4; ++i)
        armouredModels[i] = loadObjectModel("32_" + std::to_string(4 - i));
    armouredModels[4] = kindArmoured < tileCount ? blockModels[kindArmoured] : noModel;
    for (int32_t k = 0; k < shadowModelCount; ++k) {
        // Reuses an entry filled earlier in this loop: kind 20 shares the shadow of kind 4. Two
        // slots then hold one pointer, so freeing slot by slot would delete it twice.
        if (k >= 16 && k <= 27) {
            blockShadowModels[k] = blockShadowModels[k - 16];
            continue;
        }
        CScene* shadow = loadObjectModel(std::to_string(k) + "_0");
        if (isRealModel(shadow) && !shadow->materials.empty() && shadow->materials[0]) {
            Color& e = shadow->materials[0]->emissive;
            e.r = e.g = e.b = 0.5f;
        }
        blockShadowModels[k] = shadow;
    }
}

void CStuff::raiseBonusWall()
{
    if (!bonusWall)
        return;
    // A wall that is down or sliding away is put back at its start. One still standing keeps its
    // place and just regains its health; four hits bring 5 down to 1, where update lets it slide
    // off.
    if (bonusWall->health < 2) {
        bonusWall->position.x = bonusWall->startPosition.x;
        bonusWall->position.z = 80.0f;
        bonusWall->CObject::updateTransform();
    }
    bonusWall->health = 5;
}

namespace {

// What a trigger type imposes on a block that touches it: first direction, axis, and whether the
// travel is bounded.
struct TriggerRule
{
    int32_t type;
    bool positive;
    bool alongX;
    bool bounded;
};

// Type 999690, for example, sends a block towards +x along x with bounded travel.
const TriggerRule triggerRules[] = {
    {999688, false, false, true}, {999689, true, false, true},   {999690, true, true, true},
    {999691, false, true, true},  {999692, false, false, false}, {999693, true, false, false},
    {999694, true, true, false},  {999695, false, true, false},  {999687, false, false, false},  // "collision"
};

}  // namespace

// Run this with blocks at their resting places, since the current position becomes the anchor.
// Triggers whose type is not in the table link nothing.
void CStuff::linkMovingBlocks(CLevel* level)
{
    if (!level)
        return;
    for (std::vector<CObject*>* list : level->blockLists) {
        for (CObject* object : *list) {
            CStuff* block = dynamic_cast<CStuff*>(object);
            if (!block)
                continue;
            // No early exit: if a block touches several listed triggers, the last one supplies
            // partner and direction.
            for (CObject* trigger : level->triggerList) {
                if (block->collisionSide(trigger) == sideNone)
                    continue;
                for (const TriggerRule& rule : triggerRules) {
                    if (rule.type != trigger->type)
                        continue;
                    block->anchor = block->position;
                    block->movingPartner = trigger;
                    block->movingPositive = rule.positive;
                    // Once set by any trigger these stay set.
                    if (rule.alongX)
                        block->moveAlongX = 1;
                    if (rule.bounded)
                        block->bounded = 1;
                }
            }
        }
    }
}
