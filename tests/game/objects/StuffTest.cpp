// Blocks, bonus items, the bonus wall and debris: kinds, the hit rule, release, motion, reset,
// shadow looks and moving-block links.
#include "CStuff.h"
#include "GameObjectFixture.h"

#include <cmath>
#include <memory>

namespace {

// The models, templates, bonus wall and mover clock live in statics of CLevel and CStuff, so they
// outlast a test. The fixture copies them when it is built and puts them back when it is
// destroyed, which lets a test overwrite them freely. Only pointers are kept, not copies of the
// models.
class Stuff : public GameObjectFixture
{
protected:
    // Member initialisers run before the constructor body, so this copy is taken before the body
    // replaces the list with empty slots.
    std::vector<CScene*> keptBlockModels = CLevel::blockModels;
    // A built-in array cannot be initialised from another array, so these four are filled with
    // std::copy in the constructor body.
    CScene* keptArmoured[CLevel::armouredModelCount];
    CScene* keptShadows[CLevel::blockShadowModelCount];
    CScene* keptTemplates[CStuff::bonusTypeCount];
    CScene* keptShadowTemplates[CStuff::bonusTypeCount];
    CStuff* keptWall = CStuff::bonusWall;
    CScene* keptWallShadow = CStuff::bonusWallShadow;
    float keptClock = CLevel::moverClock;

    Stuff()
    {
        std::copy(std::begin(CLevel::armouredBlockModels), std::end(CLevel::armouredBlockModels), keptArmoured);
        std::copy(std::begin(CLevel::blockShadowModels), std::end(CLevel::blockShadowModels), keptShadows);
        std::copy(std::begin(CStuff::bonusTemplates), std::end(CStuff::bonusTemplates), keptTemplates);
        std::copy(std::begin(CStuff::bonusShadowTemplates), std::end(CStuff::bonusShadowTemplates),
                  keptShadowTemplates);
        // Tests write slots such as 1 and 17 by index, and operator[] does not grow a vector, so
        // the list needs its size beforehand.
        CLevel::blockModels.assign(40, nullptr);
        // A bounded moving block is held while the clock stands at 0.5 and moves at 0.6; 1 leaves
        // it free unless a test sets the clock back.
        CLevel::moverClock = 1.0f;
    }
    ~Stuff() override
    {
        CLevel::blockModels = keptBlockModels;
        std::copy(keptArmoured, keptArmoured + CLevel::armouredModelCount, CLevel::armouredBlockModels);
        std::copy(keptShadows, keptShadows + CLevel::blockShadowModelCount, CLevel::blockShadowModels);
        std::copy(keptTemplates, keptTemplates + CStuff::bonusTypeCount, CStuff::bonusTemplates);
        std::copy(keptShadowTemplates, keptShadowTemplates + CStuff::bonusTypeCount, CStuff::bonusShadowTemplates);
        CStuff::bonusWall = keptWall;
        CStuff::bonusWallShadow = keptWallShadow;
        CLevel::moverClock = keptClock;
    }

    // The default block covers x 4 to 5 and y 6 to 8, which the trigger and bonus tests count on.
    // The name decides what is built: "particle" gives debris instead of a block. The caller owns
    // the result.
    std::unique_ptr<CStuff> block(int32_t kind, CScene* model = nullptr, Vector3D at = Vector3D(4, 6, 0),
                                  const char* name = "blocks")
    {
        return std::make_unique<CStuff>(&level, kind, Vector2D(4, 3), at, Vector3D(1, 2, 1), Vector3D(), model, name,
                                        0);
    }
    // For an item the kind argument carries the bonus type, and the name "bonusItem" makes the
    // constructor treat it so.
    std::unique_ptr<CStuff> item(int32_t bonusType, Vector3D at = Vector3D(10, 3, 2.5f))
    {
        return std::make_unique<CStuff>(&level, bonusType, Vector2D(0, 0), at, Vector3D(1, 1, 1), Vector3D(), nullptr,
                                        "bonusItem", 0);
    }
};

TEST_F(Stuff, KindsGiveHealthAndPoints)
{
    struct Case
    {
        int32_t kind, health, points;
    };
    // Kinds 16 to 19 score the same as 0 to 3 but take one more hit. Kind 9000 stands for a number
    // without an entry of its own and ends up with 1 health and 120 points.
    const Case cases[] = {
        {0, 1, 30},  {1, 1, 60},   {2, 1, 90},   {3, 1, 120},  {12, 1, 120}, {16, 2, 30},    {17, 2, 60},
        {18, 2, 90}, {19, 2, 120}, {31, 2, 120}, {32, 5, 150}, {36, 1, 120}, {9000, 1, 120},
    };
    for (const Case& c : cases) {
        auto b = block(c.kind);
        EXPECT_EQ(b->health, c.health) << c.kind;
        EXPECT_EQ(b->maxHealth, c.health) << c.kind;
        EXPECT_EQ(b->points, c.points) << c.kind;
        EXPECT_EQ(b->objectClass, CStuff::classBlock);
        EXPECT_EQ(b->bonusType, -1);
        EXPECT_FLOAT_EQ(b->fallSpeed, 5.0f);
    }
    // Kind 0 gave a block in the table above; here the same number gives debris, because the name
    // decides the class.
    EXPECT_EQ(block(0, nullptr, Vector3D(), "particle")->objectClass, CStuff::classDebris);
    EXPECT_EQ(item(3)->objectClass, CStuff::classBonusItem);
}

TEST_F(Stuff, HardAndArmouredBlocksChangeTheirLookAsTheyAreHit)
{
    CScene* weak = makeModel();
    // A hard block that has been hit takes the look sixteen slots lower: kind 17 changes to the
    // model in slot 1.
    CLevel::blockModels[1] = weak;
    auto hard = block(17, makeModel());
    hard->hitBlock(false);
    EXPECT_EQ(hard->health, 1);
    EXPECT_EQ(hard->model, weak);

    // Kind 31 needs two hits but keeps its model.
    CScene* own = makeModel();
    auto tough = block(31, own);
    tough->hitBlock(false);
    EXPECT_EQ(tough->health, 1);
    EXPECT_EQ(tough->model, own);
    tough->hitBlock(false);
    EXPECT_EQ(tough->health, 0);

    CScene* looks[4];
    for (int i = 0; i < 4; ++i)
        CLevel::armouredBlockModels[i] = looks[i] = makeModel();
    auto armoured = block(32, makeModel());
    // The health left after the hit picks the look, at index health - 1: the first hit leaves 4
    // and shows looks[3], the fourth leaves 1 and shows looks[0].
    for (int expected = 4; expected >= 1; --expected) {
        armoured->hitBlock(false);
        EXPECT_EQ(armoured->health, expected);
        EXPECT_EQ(armoured->model, looks[expected - 1]);
    }
    // The fifth hit ends the block. Health - 1 would now be -1, so there is no look for this
    // state.
    armoured->hitBlock(false);
    EXPECT_EQ(armoured->health, 0);
}

TEST_F(Stuff, ForcedHitSmashesAtOnceWithoutAModelChange)
{
    for (int32_t kind : {17, 32, 3}) {
        // An ordinary hit would move kind 17 to slot 1 and kind 32 to armoured slot 3. Filling
        // both with other models makes an unwanted change show up below.
        CLevel::blockModels[1] = makeModel();
        CLevel::armouredBlockModels[3] = makeModel();
        CScene* own = makeModel();
        auto b = block(kind, own);
        b->hitBlock(true);
        EXPECT_EQ(b->health, 0) << kind;
        EXPECT_EQ(b->model, own) << kind;
    }
}

TEST_F(Stuff, FuseBlockLightsOnceAndExplodesFromItsFuse)
{
    auto fuse = block(CStuff::kindFuse);
    fuse->hitBlock(false);
    // For a fuse block, aux[0] holds the burning time left, and 0 means unlit. The time is random,
    // so the test checks its range and reads the value back for later comparisons.
    const float fuseTime = fuse->aux[0];
    EXPECT_GE(fuseTime, 0.15f);
    EXPECT_LT(fuseTime, 0.25f);
    EXPECT_EQ(fuse->health, 1);
    fuse->hitBlock(false);  // burning: ignored
    EXPECT_FLOAT_EQ(fuse->aux[0], fuseTime);

    auto unlit = block(CStuff::kindFuse);
    unlit->health = 2;
    unlit->hitBlock(false);  // health not 1: ignored
    EXPECT_EQ(unlit->aux[0], 0.0f);

    float burnt = 0.0f;
    // The second condition ends the loop after about a second should the fuse not go off.
    while (fuse->health == 1 && burnt < 1.0f) {
        fuse->update(0.01f);
        burnt += 0.01f;
    }
    EXPECT_EQ(fuse->health, 22);  // the player's step takes it as the explosion
    EXPECT_EQ(fuse->aux[0], 0.0f);
    // The fuse goes off on the first step that uses up its time, so the measured time may be one
    // step of 0.01 too long: a fuse of 0.153 ends at 0.16. The extra 0.001 covers rounding.
    EXPECT_NEAR(burnt, fuseTime, 0.011f);
    // Burning swells and lifts the block, so a reset has to restore scale and position as well as
    // health.
    EXPECT_GT(fuse->scale.x, 1.0f);
    EXPECT_GT(fuse->position.z, 0.0f);

    fuse->reset();
    EXPECT_EQ(fuse->scale, Vector3D(1, 1, 1));
    EXPECT_EQ(fuse->position, Vector3D(4, 6, 0));
    EXPECT_EQ(fuse->health, 1);
}

TEST_F(Stuff, BonusItemsStartInsideTheFieldAndTumbleByGroup)
{
    // An item placed at y 0 is moved in to 0.5, while one at y 3 stays where it was put.
    EXPECT_FLOAT_EQ(item(2, Vector3D(5, 0, 2.5f))->position.y, 0.5f);
    EXPECT_FLOAT_EQ(item(2, Vector3D(5, 3, 2.5f))->position.y, 3.0f);

    for (int32_t type = 0; type < CStuff::bonusTypeCount; ++type) {
        auto i = item(type);
        const Vector3D before = i->pivotRotation;
        EXPECT_GE(i->aux[0], 0.0f);
        EXPECT_LT(i->aux[0], 10.0f);
        i->update(0.1f);
        // Types 0 to 7 turn about x, y and z; the later ones turn about y alone.
        const bool tumbles = type <= 7;
        EXPECT_EQ(i->pivotRotation.x != before.x, tumbles) << type;
        EXPECT_EQ(i->pivotRotation.z != before.z, tumbles) << type;
        EXPECT_LT(i->pivotRotation.y, before.y) << type;
        // A fall speed of 5 for 0.1 s gives 0.5 units, toward negative x.
        EXPECT_NEAR(i->position.x, 10.0f - 0.5f, 1e-4f) << "falls at its fall speed";
    }
}

TEST_F(Stuff, ABonusItemFallingOutOfTheFieldLeavesTheLevel)
{
    auto i = item(1, Vector3D(-7.9f, 3, 2.5f));
    // At fall speed 5 this step covers 0.25 units, from -7.9 to -8.15, which is out of the field.
    i->update(0.05f);
    ASSERT_EQ(level.pendingDeletions.size(), 1u);
    EXPECT_EQ(level.pendingDeletions[0], i.get());
    // The item is still outside on this step. A second entry would name the same object twice in
    // the deletion list.
    i->update(0.05f);  // queued once
    EXPECT_EQ(level.pendingDeletions.size(), 1u);
}

TEST_F(Stuff, NothingMovesWhileTheLevelDropsIn)
{
    level.started = false;
    auto i = item(1);
    auto debris = block(CStuff::classDebris, nullptr, Vector3D(1, 1, 1), "particle");
    // The lifetime is far shorter than the one-second update below. Debris reports its end by
    // returning false, so a true result shows that the lifetime was not counted down either.
    debris->aux[2] = 0.01f;
    const Vector3D at = i->position;
    EXPECT_TRUE(i->update(1.0f));
    EXPECT_TRUE(debris->update(1.0f));
    EXPECT_EQ(i->position, at);
}

TEST_F(Stuff, SmashedBlocksReleaseTheirBonusAtTheirCentre)
{
    // The item takes its size from the bounds of its template model, here 1 by 1 by 0.5.
    CStuff::bonusTemplates[5] = makeModel(1, 0, Vector3D(0, 0, 0), Vector3D(1, 1, 0.5f));
    auto b = block(3);
    b->bonusType = 5;
    b->spawnBonus(&level);
    ASSERT_EQ(level.pendingAdditions.size(), 1u);
    // The level only queues the new item, so the test takes ownership here and empties the queue
    // further down.
    std::unique_ptr<CStuff> released(static_cast<CStuff*>(level.pendingAdditions[0]));
    EXPECT_EQ(released->objectClass, CStuff::classBonusItem);
    EXPECT_EQ(released->kind, 5);
    // The block's corner is (4, 6) and its size 1 by 2, so the middle is 4 + 0.5 and 6 + 1. The
    // height is 2.5, not the block's own middle.
    EXPECT_FLOAT_EQ(released->position.x, 4.5f);
    EXPECT_FLOAT_EQ(released->position.y, 7.0f);
    EXPECT_FLOAT_EQ(released->position.z, 2.5f);
    EXPECT_EQ(released->size, Vector3D(1, 1, 0.5f));
    EXPECT_GE(released->fallSpeed, 5.0f);
    EXPECT_LT(released->fallSpeed, 9.0f);

    // No bonus, or a bonus whose template is missing: nothing.
    level.pendingAdditions.clear();
    b->bonusType = -1;
    b->spawnBonus(&level);
    // The fixture does not empty the template slots, so this check relies on slot 6 being null
    // when the test starts.
    b->bonusType = 6;
    b->spawnBonus(&level);
    EXPECT_TRUE(level.pendingAdditions.empty());
}

TEST_F(Stuff, DebrisFliesUntilItsLifetimeRunsOut)
{
    auto debris = block(CStuff::classDebris, nullptr, Vector3D(0, 0, 0), "particle");
    // For debris, aux[0] and aux[1] are the speeds along x and y, and aux[2] is the lifetime left
    // in seconds.
    debris->aux[0] = 2.0f;
    debris->aux[1] = -1.0f;
    debris->aux[2] = 0.25f;
    EXPECT_TRUE(debris->update(0.1f));
    EXPECT_FLOAT_EQ(debris->position.x, 0.2f);
    EXPECT_FLOAT_EQ(debris->position.y, -0.1f);
    // Debris drops along z at its fall speed: 5 x 0.1 = 0.5. The rotation below grows by 350
    // degrees per second.
    EXPECT_FLOAT_EQ(debris->position.z, -0.5f);
    EXPECT_FLOAT_EQ(debris->pivotRotation.x, 35.0f);
    EXPECT_TRUE(debris->update(0.1f));
    // The lifetime runs 0.25, 0.15, 0.05, so the third step of 0.1 uses up the rest, and false
    // tells the caller to drop the piece.
    EXPECT_FALSE(debris->update(0.1f));  // stops at exactly 0
}

TEST_F(Stuff, BonusWallRisesSinksAndRefills)
{
    // The wall is a local without a level, so the static pointer to it must be cleared before the
    // test returns.
    CStuff wall(nullptr, CStuff::kindBonusWall, Vector2D(0, 0), Vector3D(-8, 0, 0), Vector3D(1, 30, 1), Vector3D(),
                makeModel(), "bonusWall", 0);
    wall.health = 0;
    CStuff::bonusWall = &wall;

    // Health 0 means the wall is lowered. Raising it then puts x back to the start, not just the
    // health, so x is moved away first to make that visible.
    wall.position.x = -9.0f;
    CStuff::raiseBonusWall();
    EXPECT_EQ(wall.health, 5);
    EXPECT_FLOAT_EQ(wall.position.x, -8.0f);
    EXPECT_FLOAT_EQ(wall.position.z, 80.0f);

    // Already up: only the health is refilled.
    wall.position.z = 0.0f;
    wall.position.x = -8.5f;
    wall.health = 3;
    CStuff::raiseBonusWall();
    EXPECT_EQ(wall.health, 5);
    EXPECT_FLOAT_EQ(wall.position.z, 0.0f);

    // Pushed down, it climbs back to its start at its fall speed without passing it.
    wall.update(0.06f);
    // At fall speed 5, 0.06 s gives 0.3 units: -8.5 becomes -8.2. The full second after it would
    // reach -3.2 and is held at the start, -8.
    EXPECT_FLOAT_EQ(wall.position.x, -8.2f);
    wall.update(1.0f);
    EXPECT_FLOAT_EQ(wall.position.x, -8.0f);

    // Below 2 health it sinks out of the field and is lowered.
    wall.health = 1;
    // Sinking is faster than climbing: 7 units in 0.2 s. The next step takes it past the lower
    // limit, where x returns to the start and health drops to 0, ready for the next raise.
    wall.update(0.2f);
    EXPECT_FLOAT_EQ(wall.position.x, -15.0f);
    wall.update(0.1f);
    EXPECT_FLOAT_EQ(wall.position.x, -8.0f);
    EXPECT_EQ(wall.health, 0);

    CStuff::bonusWall = nullptr;
    CStuff::raiseBonusWall();  // no wall: nothing
}

TEST_F(Stuff, ResetReturnsABlockToItsBuiltState)
{
    CScene* full = makeModel();
    CLevel::blockModels[17] = full;
    CLevel::blockModels[1] = makeModel();
    auto hard = block(17, full);
    hard->hitBlock(false);
    // These fields are spoiled by hand. A reset sets the bonus type back to -1, so a bonus has to
    // be dealt to a block after the reset, not before.
    hard->bonusType = 4;
    hard->type = 99;
    hard->position.x = 20.0f;
    hard->reset();
    EXPECT_EQ(hard->model, full);
    EXPECT_EQ(hard->health, 2);
    EXPECT_EQ(hard->bonusType, -1);
    EXPECT_EQ(hard->type, 17);
    EXPECT_EQ(hard->position, hard->startPosition);

    CLevel::armouredBlockModels[4] = makeModel();
    auto armoured = block(32, makeModel());
    armoured->hitBlock(false);
    armoured->reset();
    // The block was built with a different model, so this shows that the reset takes the
    // full-health look from the armoured table, at index 5 - 1 = 4.
    EXPECT_EQ(armoured->model, CLevel::armouredBlockModels[4]);
    EXPECT_EQ(armoured->health, 5);
}

TEST_F(Stuff, ShadowPassesDrawTheShadowLooks)
{
    CScene* blockShadow = makeModel();
    CScene* itemShadow = makeModel();
    CScene* debrisShadow = makeModel();
    // The shadow look is found by kind for a block and by bonus type for an item, while debris
    // carries its own pointer.
    CLevel::blockShadowModels[3] = blockShadow;
    CStuff::bonusShadowTemplates[2] = itemShadow;

    auto b = block(3, makeModel());
    auto i = std::make_unique<CStuff>(&level, 2, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), makeModel(),
                                      "bonusItem", 0);
    auto debris = block(CStuff::classDebris, makeModel(), Vector3D(), "particle");
    debris->debrisShadowModel = debrisShadow;

    game.shadowPass = false;
    b->draw(0, 0);
    i->draw(0, 0);
    debris->draw(0, 0);
    EXPECT_EQ(b->altModel, nullptr);
    EXPECT_EQ(i->altModel, nullptr);
    EXPECT_EQ(debris->altModel, debrisShadow);  // always

    game.shadowPass = true;
    b->draw(1, 1);
    i->draw(1, 1);
    EXPECT_EQ(b->altModel, blockShadow);
    EXPECT_EQ(i->altModel, itemShadow);
    EXPECT_TRUE(b->visible);

    // Smashed blocks are not drawn at all.
    auto smashed = block(3, makeModel());
    smashed->health = 0;
    smashed->draw(1, 1);
    EXPECT_FALSE(smashed->visible);
    game.shadowPass = false;
}

// ---- moving blocks ----

class MovingBlocks : public Stuff
{
protected:
    // This list owns the triggers, and the level's trigger list holds bare pointers to them. Clear
    // both together, or the level is left with pointers to deleted objects.
    std::vector<std::unique_ptr<CObject>> triggers;
    std::vector<CObject*> blocks;

    CObject* trigger(int32_t type, Vector3D at, Vector3D size)
    {
        triggers.push_back(std::make_unique<CObject>(type, Vector2D(0, 0), at, size, Vector3D(), nullptr, "t", 0));
        level.triggerList.push_back(triggers.back().get());
        return triggers.back().get();
    }
    // Makes the given block the level's sole block, links it against the triggers added so far,
    // then empties the level's lists again so that it keeps no pointer to the fixture's vector.
    void link(CStuff* b)
    {
        blocks.assign(1, b);
        level.blockLists.assign(1, &blocks);
        CStuff::linkMovingBlocks(&level);
        level.blockLists.clear();
    }
};

TEST_F(MovingBlocks, TriggerTypesGiveDirectionAxisAndBound)
{
    struct Case
    {
        int32_t type;
        bool positive;
        int32_t alongX, bounded;
    };
    // The last row is a type outside the eight known ones; it behaves like 999692: negative, along
    // y and unbounded.
    const Case cases[] = {
        {999688, false, 0, 1}, {999689, true, 0, 1},  {999690, true, 1, 1},
        {999691, false, 1, 1}, {999692, false, 0, 0}, {999693, true, 0, 0},
        {999694, true, 1, 0},  {999695, false, 1, 0}, {999687, false, 0, 0},
    };
    for (const Case& c : cases) {
        triggers.clear();
        level.triggerList.clear();
        CObject* t = trigger(c.type, Vector3D(4, 5, 0), Vector3D(1, 4, 1));
        auto b = block(3);
        // Starting from the opposite direction proves that linking sets the flag rather than
        // leaving it as it was.
        b->movingPositive = !c.positive;
        link(b.get());
        EXPECT_EQ(b->movingPartner, t) << c.type;
        EXPECT_EQ(b->movingPositive, c.positive) << c.type;
        EXPECT_EQ(b->moveAlongX, c.alongX) << c.type;
        EXPECT_EQ(b->bounded, c.bounded) << c.type;
        EXPECT_EQ(b->anchor, b->position) << c.type;
    }
    // A block touching no trigger stays still.
    triggers.clear();
    level.triggerList.clear();
    trigger(999692, Vector3D(40, 40, 0), Vector3D(1, 1, 1));
    auto still = block(3);
    link(still.get());
    EXPECT_EQ(still->movingPartner, nullptr);
}

TEST_F(MovingBlocks, LaterTriggersTakeThePartnerWhileFlagsStaySet)
{
    trigger(999690, Vector3D(4, 5, 0), Vector3D(1, 4, 1));                     // positive, along x, bounded
    // Both triggers overlap the block, and this one comes later in the list. On its own, type
    // 999692 would give 0 for both flags, so the ones checked below are left over from the first
    // trigger.
    CObject* last = trigger(999692, Vector3D(3.5f, 6, 0), Vector3D(1, 1, 1));  // negative, along y
    auto b = block(3);
    link(b.get());
    EXPECT_EQ(b->movingPartner, last);
    EXPECT_FALSE(b->movingPositive);
    EXPECT_EQ(b->moveAlongX, 1);
    EXPECT_EQ(b->bounded, 1);
}

TEST_F(MovingBlocks, UnboundedBlocksTravelBetweenThePartnerEdges)
{
    // The block (y 6 ... 8) moves toward -y against a trigger spanning y 2 ... 12.
    CObject* t = trigger(999692, Vector3D(4, 2, 0), Vector3D(1, 10, 1));
    auto b = block(3);
    // The link is made by hand. The axis and bound flags stay as built, which means travel along y
    // between the partner's edges.
    b->movingPartner = t;
    b->movingPositive = false;
    b->update(0.1f);
    EXPECT_FLOAT_EQ(b->position.y, 5.0f);  // 10 units/s along y
    b->update(0.35f);                      // 1.5: past the partner's low edge by 0.5
    EXPECT_FLOAT_EQ(b->position.y, 2.5f);  // reflected
    EXPECT_TRUE(b->movingPositive);
    EXPECT_EQ(b->reversed, 1);
    b->update(0.8f);  // 10.5 + 2 = 12.5: past the high edge by 0.5
    EXPECT_FLOAT_EQ(b->position.y, 9.5f);
    EXPECT_FALSE(b->movingPositive);

    // Smashed, it keeps moving.
    b->health = 0;
    b->update(0.1f);
    EXPECT_FLOAT_EQ(b->position.y, 8.5f);
}

TEST_F(MovingBlocks, BoundedBlocksWaitForTheClockAndStopAfterTurning)
{
    // The trigger is far larger than the block's path, so the limit seen below comes from the
    // anchor and not from the partner's edges.
    CObject* t = trigger(999690, Vector3D(0, 0, 0), Vector3D(100, 100, 1));
    auto b = block(3);
    b->movingPartner = t;
    b->movingPositive = true;
    b->moveAlongX = 1;
    b->bounded = 1;
    b->anchor = b->position;

    CLevel::moverClock = 0.5f;
    b->update(0.1f);
    EXPECT_FLOAT_EQ(b->position.x, 4.0f);  // the clock holds it

    CLevel::moverClock = 0.6f;
    b->update(0.1f);
    EXPECT_FLOAT_EQ(b->position.x, 4.5f);  // 5 units/s along x
    // A full second at 5 units/s would reach 9.5; the bound holds the block at anchor 4 + 1 = 5.
    b->update(1.0f);
    EXPECT_FLOAT_EQ(b->position.x, 5.0f);  // at most 1 from its anchor

    b->reversed = 1;
    b->update(0.1f);
    EXPECT_FLOAT_EQ(b->position.x, 5.0f);  // turned once: stays
}

}  // namespace
