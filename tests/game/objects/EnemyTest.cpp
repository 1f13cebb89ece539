// Enemies: the size file, walking speed, separation from other enemies, edges and dying.
#include "CAction.h"
#include "CEnemy.h"
#include "GameObjectFixture.h"
#include "SceneFixtures.h"
#include "TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Exercises enemies against a level supplied by the fixture: reading their size, walking, being
// pushed apart, turning at edges, striking and dying. The constructor makes that level current and
// the destructor restores the previous one. Tests put plain pointers into the level's lists before
// calling update, probeEdge or pushEnemiesOut, which look for contacts there, while the objects
// stay owned by the test.
class Enemy : public GameObjectFixture
{
protected:
    // This initializer runs before the constructor body, so it captures the old level before
    // setLevel replaces it.
    CLevel* keptLevel = CEnemy::currentLevel();

    Enemy() { CEnemy::setLevel(&level); }
    ~Enemy() override { CEnemy::setLevel(keptLevel); }

    // The x offset of 0.5 is half the default width. Without a model argument, each call makes a
    // fresh model.
    std::unique_ptr<CEnemy> enemy(Vector3D at, CScene* model = nullptr, Vector3D size = Vector3D(1, 2, 1))
    {
        return std::make_unique<CEnemy>(4, Vector2D(0, 0), at, size, Vector3D(0.5f, -1, 0), model ? model : makeModel(),
                                        "enemies", 0);
    }
};

TEST_F(Enemy, SizeFileResizesTheBoxAndHostileFilesChangeNothing)
{
    struct Case
    {
        const char* text;  // null: no file
        float width, height;
    };
    // Width goes to size.x and height to size.z; size.y has no attribute. A missing, non-finite,
    // zero or negative value keeps the given size, and the first size element wins, so the later
    // width of 9 is ignored.
    const Case cases[] = {
        {nullptr, 2, 1},
        {"<p><size width=\"3\"/></p>", 3, 1},
        {"<p><size height=\"0.5\"/></p>", 2, 0.5f},
        {"<p><size width=\"4\" height=\"2\"/><size width=\"9\"/></p>", 4, 2},
        {"<p/>", 2, 1},
        {"", 2, 1},
        {"<p><size width=", 2, 1},
        {"<p><size width=\"nan\" height=\"-3\"/></p>", 2, 1},
        {"<p><size width=\"inf\" height=\"0\"/></p>", 2, 1},
        {"\x01\x02\xff binary", 2, 1},
    };
    TempFolder folder;
    CurrentDirectory here(folder.path());
    std::filesystem::create_directory("objects");
    for (const Case& c : cases) {
        std::remove("objects/enemy_1.properties");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the constructor reads it.
        if (c.text)
            std::ofstream("objects/enemy_1.properties") << c.text;
        CScene* model = makeModel();
        // The size file is found by adding .properties to the model's base name, relative to the
        // current directory.
        model->baseName = "objects/enemy_1";
        CEnemy e(1, Vector2D(0, 0), Vector3D(), Vector3D(2, 2, 1), Vector3D(1, -1, 0), model, "enemies", 0);
        const char* what = c.text ? c.text : "(no file)";
        EXPECT_FLOAT_EQ(e.size.x, c.width) << what;
        EXPECT_FLOAT_EQ(e.size.y, 2.0f) << what;
        EXPECT_FLOAT_EQ(e.size.z, c.height) << what;
        EXPECT_EQ(e.givenSize, Vector3D(2, 2, 1)) << what;
        EXPECT_EQ(e.baseSize, e.size) << what;
        // The offset moves by half the change in size. Width 3 gives 1 + 0.5 = 1.5, and height 0.5
        // gives a z offset of 0.25.
        EXPECT_FLOAT_EQ(e.drawOffset.x, 1.0f + (c.width - 2.0f) * 0.5f) << what;
        EXPECT_FLOAT_EQ(e.drawOffset.z, (1.0f - c.height) * 0.5f) << what;
    }
}

TEST_F(Enemy, DrawsItsOwnCopyOfTheModel)
{
    CScene* shared = makeModel();
    auto e = enemy(Vector3D(), shared);
    ASSERT_NE(e->model, nullptr);
    EXPECT_NE(e->model, shared);
    EXPECT_TRUE(e->model->isClone);
    EXPECT_EQ(e->health, 6);
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(e->state, CEnemy::stateMove);
}

TEST_F(Enemy, SpeedGrowsToItsLimitWithoutContacts)
{
    auto e = enemy(Vector3D(10, 10, 0));
    e->direction.set(1, 0, 0);
    // 25 steps cover 2.5 time units, enough to reach the limit within rounding. The ten further
    // steps show that the speed is then held at exactly 5.
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(e->update(0.1f));
    EXPECT_NEAR(e->speed, 5.0f, 1e-4f);
    for (int i = 0; i < 10; ++i)
        e->update(0.1f);
    EXPECT_FLOAT_EQ(e->speed, 5.0f);
    EXPECT_GT(e->position.x, 10.0f);
    EXPECT_FLOAT_EQ(e->tilePosition.x, e->position.x);
}

TEST_F(Enemy, OverlappingEnemiesAreSeparatedAndStillOnesStayStill)
{
    auto a = enemy(Vector3D(0, 0, 0));
    auto b = enemy(Vector3D(0.2f, 1.5f, 0));  // overlaps a by 0.8 on x and 0.5 on y
    // The list also contains a, which must not collide with itself. Only the enemy being updated
    // is moved; b keeps its place.
    level.enemyList = {a.get(), b.get()};
    a->update(0.1f);
    EXPECT_FLOAT_EQ(a->position.x, 0.0f);  // moved along the smaller displacement only
    // Out toward -y: b's lower edge, less a's height of 2, less a gap of 0.001, gives -0.501.
    EXPECT_NEAR(a->position.y, 1.5f - 2.0f - 0.001f, 1e-5f);
    EXPECT_EQ(a->direction, Vector3D());
    EXPECT_EQ(b->direction, Vector3D());
    EXPECT_EQ(b->position, Vector3D(0.2f, 1.5f, 0));
}

TEST_F(Enemy, SettlingPushesSolidEnemiesOutOfSpareObjects)
{
    CObject wall(0, Vector2D(0, 0), Vector3D(0.5f, 0, 0), Vector3D(1, 4, 1), Vector3D(), nullptr, "wall", 0);
    auto solid = enemy(Vector3D(0, 0, 0));
    auto ghost = enemy(Vector3D(0, 0, 0));
    ghost->solid = false;
    level.spareList2 = {&wall};
    level.enemyList = {solid.get(), ghost.get()};
    level.pushEnemiesOut();
    // The overlap is 0.5 on x and 2 on y, so x decides: 0.5 - 1 - 0.001. The ghost in the same
    // place has no influence on the result.
    EXPECT_NEAR(solid->position.x, -0.501f, 1e-5f);
    EXPECT_EQ(ghost->position, Vector3D(0, 0, 0));
}

TEST_F(Enemy, ContactsOnXTurnBothEnemiesApart)
{
    auto a = enemy(Vector3D(0, 0, 0));
    // The overlap is 0.1 on x and 1.9 on y, which makes this an x contact. Updating a also writes
    // b's direction, so b turns without an update of its own.
    auto b = enemy(Vector3D(0.9f, 0.1f, 0));
    a->direction.set(1, 0, 0);
    b->direction.set(-1, 0, 0);
    level.enemyList = {a.get(), b.get()};
    a->update(0.01f);
    EXPECT_FLOAT_EQ(a->direction.x, -1.0f);
    EXPECT_FLOAT_EQ(b->direction.x, 1.0f);
}

TEST_F(Enemy, EnemiesTurnBackAtTheEndOfWhatTheyStandOn)
{
    // A floor spanning x 0 ... 4, one below the enemy.
    CObject floor(0, Vector2D(0, 0), Vector3D(0, 0, -1), Vector3D(4, 2, 1), Vector3D(), nullptr, "floor", 0);
    level.spareList2 = {&floor};
    auto e = enemy(Vector3D(2, 0, -0.2f));
    e->direction.set(1, 0, 0);
    // The probe looks one width ahead, at x = 3, which is still above the floor that ends at 4.
    // The floor it finds is remembered in floorObject.
    EXPECT_FALSE(e->probeEdge());
    EXPECT_EQ(e->floorObject, &floor);
    e->position.x = 3.5f;  // the probe one width ahead finds nothing
    EXPECT_TRUE(e->probeEdge());
    // The floor ends at 4 and the enemy is 1 wide, so it is set back to 4 - 1 = 3 before it turns.
    EXPECT_FLOAT_EQ(e->position.x, 3.0f);  // at the edge
    EXPECT_FLOAT_EQ(e->direction.x, -1.0f);
}

TEST_F(Enemy, DeadlyActionsKillFromTheirSidesOnly)
{
    CAction* trap = new CAction(1, Vector2D(0, 0), Vector3D(0.9f, 0, 0), Vector3D(1, 2, 1), Vector3D(), nullptr, "a");
    // Actions start out nonBlocking and deadly, so just the first flag needs changing for a
    // blocking, deadly contact.
    trap->nonBlocking = false;
    trap->sideMask = 1 << CObject::sidePlusX;  // deadly to enemies moved toward +x... not toward -x
    std::unique_ptr<CAction> owned(trap);
    auto e = enemy(Vector3D(0, 0, 0));
    e->direction.set(1, 0, 0);
    // The result is a bit mask of the side the enemy was moved to. The enemy dies when that bit is
    // also in sideMask; here it is not, so the enemy merely turns back.
    EXPECT_EQ(e->bounceOff(trap), 1 << CObject::sideMinusX);
    EXPECT_EQ(e->health, 6);
    EXPECT_FLOAT_EQ(e->direction.x, -1.0f);

    auto victim = enemy(Vector3D(1.5f, 0, 0));  // moved out toward +x
    EXPECT_EQ(victim->bounceOff(trap), 1 << CObject::sidePlusX);
    EXPECT_EQ(victim->health, 0);
    EXPECT_EQ(level.enemyRemovals.size(), 1u);  // no dying clip: removed at once
}

TEST_F(Enemy, DyingEnemiesPlayTheirClipThenLeave)
{
    SkinnedScene skinned;
    CScene* model = skinned.scene;
    model->clips[0].name = "Armature|Die";
    model->clips[1].name = "Armature|Move";
    // The index has to agree with the order of the clips, and the track names with the clip names.
    model->clipIndex = {{"Armature|Die", 0}, {"Armature|Move", 1}};
    skinned.root().tracks[0].name = "Armature|Die";
    skinned.arm().tracks[0].name = "Armature|Move";
    {
        auto e = enemy(Vector3D(0, 0, 0), model);
        auto other = enemy(Vector3D(0.5f, 0.5f, 0));
        level.enemyList = {e.get(), other.get()};
        e->die();
        EXPECT_EQ(e->state, CEnemy::stateDying);
        EXPECT_FALSE(e->removable);
        // Set after die so that walking would show up as a changed position. The overlapping
        // second enemy does the same for contacts.
        e->direction.set(1, 0, 0);
        e->speed = 5.0f;
        float t = 0.0f;
        // update returns false once the clip has run out. The bound on t keeps a clip that never
        // ends from hanging the test.
        while (e->update(0.1f) && t < 5.0f)
            t += 0.1f;
        EXPECT_NEAR(t, 2.0f, 0.25f);
        EXPECT_TRUE(e->removable);
        EXPECT_EQ(e->position, Vector3D(0, 0, 0));  // no walking, no contacts while dying
        // The list holds plain pointers to enemies destroyed at the end of this block, and the
        // level is still in use afterwards.
        level.enemyList.clear();
    }

    // Without a dying clip nothing changes.
    auto plain = enemy(Vector3D());
    plain->die();
    EXPECT_TRUE(plain->removable);
    EXPECT_EQ(plain->state, CEnemy::stateMove);
}

TEST_F(Enemy, StrikeReachesOutOnTheFacingSideAfterItsWindUp)
{
    auto e = enemy(Vector3D(5, 0, 0));
    e->direction.set(-1, 0, 0);
    e->shoot();
    EXPECT_EQ(e->state, CEnemy::stateShot);
    EXPECT_FLOAT_EQ(e->strikeTimer, 3.0f);
    // The strike timer starts at 3: the first time unit is wind-up, the second update widens the
    // box, and the third ends the strike.
    e->update(1.0f);
    EXPECT_FLOAT_EQ(e->size.x, 1.0f);  // winding up
    e->update(1.0f);
    EXPECT_FLOAT_EQ(e->size.x, 3.0f);
    EXPECT_EQ(e->boxOrigin, e->strikeOrigin);
    // Facing -x, the box grows from 1 to 3 by moving its corner back by 2, from 5 to 3. It then
    // spans 3 to 6 and still covers the enemy itself. Facing is taken from the direction, and
    // position is not changed for this.
    EXPECT_FLOAT_EQ(e->strikeOrigin->x, 3.0f);
    e->update(1.0f);
    EXPECT_FLOAT_EQ(e->size.x, 1.0f);  // over
    // One more update points the box at the position again and returns the enemy to walking.
    e->update(0.1f);
    EXPECT_EQ(e->boxOrigin, &e->position);
    EXPECT_EQ(e->state, CEnemy::stateMove);
}

}  // namespace
