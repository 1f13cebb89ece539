// The level object base: construction, transform rebuilds, hits, the box and ball tests and the
// model loaders.
#include "CEnemy.h"
#include "CObject.h"
#include "FakeResourceFactory.h"
#include "GameObjectFixture.h"
#include "ModelScenes.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>

#include <memory>

namespace {

// Covers the base object in three groups: building node matrices from position, offset, mirroring
// and pivot; deciding box and ball contacts; and loading models from disk. A changed position
// marks the matrices as stale, and updateTransform rebuilds them on the last update of a step.
// Contact tests return a side number, 0 for none, and some also move the object or the ball, so
// the order of calls within a test matters.
class GameObject : public GameObjectFixture
{
protected:
    // Depth and z are the same for every box made here, which leaves x and y to decide the
    // contacts.
    std::unique_ptr<CObject> box(float x, float y, float w, float h, CScene* model = nullptr)
    {
        return std::make_unique<CObject>(0, Vector2D(0, 0), Vector3D(x, y, 0), Vector3D(w, h, 1), Vector3D(), model,
                                         "box", 0);
    }
};

TEST_F(GameObject, ConstructionSizesMatricesAndMarksTheFirstRebuild)
{
    CScene* model = makeModel(2, 1, Vector3D(0, 0, 0), Vector3D(1, 4, 2));
    CObject o(7, Vector2D(3, 4), Vector3D(1, 2, 3), Vector3D(2, 2, 2), Vector3D(0.5f, 0, 0), model, "n", 0);
    // One matrix per node: 2 opaque and 1 transparent.
    EXPECT_EQ(o.meshMatrices.size(), 3u);
    EXPECT_NE(o.workMatrix, nullptr);
    // The model's edges are 1, 4 and 2, so the radius is 4 / 2. It depends on the model and not on
    // the object's size of 2.
    EXPECT_FLOAT_EQ(o.radius, 2.0f);  // half the largest edge
    EXPECT_EQ(o.boxOrigin, &o.position);
    // Deliberately one off the real x of 1, so the first updateTransform sees a move and builds
    // the matrices.
    EXPECT_EQ(o.lastBuiltPosition, Vector3D(2, 2, 3));
    EXPECT_EQ(o.centre, Vector3D(2, 3, 4));
    EXPECT_EQ(o.startPosition, o.position);
    EXPECT_TRUE(o.active);
    EXPECT_TRUE(o.removable);
    EXPECT_EQ(o.health, 0);

    CObject bare(1, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "", 0);
    EXPECT_TRUE(bare.meshMatrices.empty());
    EXPECT_EQ(bare.workMatrix, nullptr);
    EXPECT_EQ(bare.radius, 0.0f);
}

TEST_F(GameObject, HitLowersHealthBelowZero)
{
    CObject o(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "", 0);
    o.health = 2;
    // hit returns the health left, 2 - 3 = -1, without stopping at zero.
    EXPECT_EQ(o.hit(3), -1);
    EXPECT_EQ(o.health, -1);
}

TEST_F(GameObject, TransformRebuildsOnlyOnTheLastUpdateOfAStep)
{
    CScene* model = makeModel(1, 0);
    CObject o(0, Vector2D(0, 0), Vector3D(3, 4, 5), Vector3D(1, 1, 1), Vector3D(0.5f, 0, 0), model, "", 0);

    // A rebuild is due from construction, but it waits until the flag marks the last update of the
    // step.
    lastUpdateOfFrame = false;
    o.updateTransform();
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[12], 0.0f);  // still the identity

    lastUpdateOfFrame = true;
    o.updateTransform();
    // Elements 12 to 14 hold the translation. The x value is the position plus the draw offset, 3
    // + 0.5.
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[12], 3.5f);
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[13], -4.0f);  // y is drawn negated
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[14], 5.0f);
    EXPECT_EQ(o.lastBuiltPosition, o.position);

    // Unmoved with zero rotation, scale and pivot rotation: no rebuild.
    o.scale.setZero();
    // The identity serves as a marker: a rebuild would write 3.5 over the zero in element 12.
    o.meshMatrices[0]->setIdentity();
    o.updateTransform();
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[12], 0.0f);
    // Moved: rebuilt.
    o.position.x = 1.0f;
    o.updateTransform();
    EXPECT_FLOAT_EQ(o.meshMatrices[0]->m[12], 1.5f);
}

TEST_F(GameObject, MirrorFlagsAndPivotRotationApplyAboutThePivot)
{
    struct Case
    {
        int32_t flags;
        Vector3D pivotRotation;
        float m0, m10, m12;  // x scale, z scale, x translation
    };
    const Case cases[] = {
        {0, Vector3D(), 1, 1, 0},
        {2, Vector3D(), -1, 1, 2},            // mirrored along x about pivot x = 1
        {4, Vector3D(), 1, -1, 0},            // mirrored along z
        {0, Vector3D(0, 180, 0), -1, -1, 2},  // half a turn about y about the pivot
    };
    for (const Case& c : cases) {
        CScene* model = makeModel(1, 0);
        CObject o(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), model, "", c.flags);
        // Mirroring about x = 1 maps x to 2 - x, hence a scale of -1 and a translation of 2. The
        // pivot's z is 0, so mirroring along z adds no translation. A half turn about y flips both
        // axes and gives the same shift of 2.
        o.pivot.set(1, 0, 0);
        o.pivotRotation = c.pivotRotation;
        o.updateTransform();
        const Matrix4& m = *o.meshMatrices[0];
        EXPECT_NEAR(m.m[0], c.m0, 1e-5f) << c.flags;
        EXPECT_NEAR(m.m[10], c.m10, 1e-5f) << c.flags;
        EXPECT_NEAR(m.m[12], c.m12, 1e-5f) << c.flags;
    }
}

TEST_F(GameObject, TransparentNodesTurnAboutTheModelCentre)
{
    CScene* model = makeModel(1, 1, Vector3D(0, 0, 0), Vector3D(4, 2, 2));  // centre (2, 1, 1)
    CObject o(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), model, "", 2);
    o.updateTransform();
    // Opaque matrices come first, followed by the transparent ones. Flag 2 mirrors both nodes
    // along x, but about different centres: 2 * 0 = 0 for the first and 2 * 2 = 4 for the second.
    EXPECT_NEAR(o.meshMatrices[0]->m[12], 0.0f, 1e-5f);  // opaque: about the zero pivot
    EXPECT_NEAR(o.meshMatrices[1]->m[12], 4.0f, 1e-5f);  // transparent: about x = 2
}

TEST_F(GameObject, SetModelReplacesTheMatricesAndNullLeavesNone)
{
    CObject o(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), makeModel(1, 0), "", 0);
    o.setModel(makeModel(2, 2));
    EXPECT_EQ(o.meshMatrices.size(), 4u);
    // A new model marks the matrices as stale in the same way as construction: x is one off the
    // real position of 0.
    EXPECT_EQ(o.lastBuiltPosition, Vector3D(1, 0, 0));
    o.setModel(nullptr);
    EXPECT_TRUE(o.meshMatrices.empty());
    o.updateTransform();  // nothing to rebuild, nothing to crash on
    o.draw(0, 0);
    EXPECT_FALSE(o.visible);

    // An object made without a model gets its scratch matrix with its first model.
    CObject bare(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "", 0);
    bare.setModel(makeModel(1, 0));
    bare.updateTransform();
    EXPECT_NE(bare.workMatrix, nullptr);
}

TEST_F(GameObject, SolidColourUploadsTheOwnModelsMatricesOnly)
{
    CObject o(0, Vector2D(0, 0), Vector3D(2, 0, 0), Vector3D(1, 1, 1), Vector3D(), makeModel(1, 1), "", 0);
    // The two models have different node counts, so the number of uploads tells them apart: 2 for
    // the object's own model, 3 for this one.
    o.altModel = makeModel(3, 0);
    o.updateTransform();
    // Drops the uploads recorded so far, leaving those made by drawSolidColor to be counted.
    spy.models.clear();
    o.drawSolidColor();
    ASSERT_EQ(spy.models.size(), 2u);
    EXPECT_FLOAT_EQ(spy.models[0].m[12], 2.0f);
    EXPECT_TRUE(spy.callsStartingWith("drawElements").empty());
}

TEST_F(GameObject, BoxTestsReportTheSideTheObjectIsMovedTo)
{
    struct Case
    {
        float x, y;  // the moving 1 x 1 box against the 1 x 1 box at the origin
        int32_t side;
        const char* what;
    };
    // The axis with the smaller overlap decides. At (0.8, 0.1) the boxes overlap by 0.2 on x and
    // 0.9 on y, so the mover goes out along x. Equal overlaps go to y, and merely touching is no
    // contact.
    const Case cases[] = {
        {1.0f, 0.0f, 0, "touching on x"},
        {0.0f, 1.0f, 0, "touching on y"},
        {0.8f, 0.1f, 1, "mostly right: out toward +x"},
        {-0.8f, 0.1f, 2, "mostly left: out toward -x"},
        {0.1f, 0.8f, 5, "mostly above on y"},
        {0.1f, -0.8f, 6, "mostly below on y"},
        {0.5f, 0.5f, 5, "equally far on both: the second axis"},
    };
    for (const Case& c : cases) {
        auto still = box(0, 0, 1, 1);
        auto mover = box(c.x, c.y, 1, 1);
        // collisionSide has to come first, because sweptCollide moves the object out and would
        // leave no overlap to report.
        EXPECT_EQ(mover->collisionSide(still.get()), c.side) << c.what;
        EXPECT_EQ(mover->position, Vector3D(c.x, c.y, 0)) << "collisionSide moves nothing: " << c.what;
        EXPECT_EQ(mover->sweptCollide(still.get()), c.side) << c.what;
        if (c.side == 1) {
            // The still box ends at 1, and a gap of 0.001 is added to keep the two clear of each
            // other.
            EXPECT_NEAR(mover->position.x, 1.001f, 1e-5f);
        }
        if (c.side == 1 || c.side == 2) {
            EXPECT_FLOAT_EQ(mover->position.y, c.y) << "only the decided axis is written";
        }
        if (c.side == 5) {
            EXPECT_FLOAT_EQ(mover->position.x, c.x) << "only the decided axis is written";
        }
    }
}

TEST_F(GameObject, FadedObjectsAndTheObjectItselfAreNoCollisionPartners)
{
    auto a = box(0, 0, 1, 1);
    auto b = box(0.5f, 0.1f, 1, 1);
    // An object overlaps itself completely, so it has to be recognised and skipped.
    EXPECT_EQ(a->sweptCollide(a.get()), 0);
    // The boxes still overlap by 0.5 on x; zero opacity alone rules out the contact.
    b->opacity = 0.0f;
    EXPECT_EQ(a->sweptCollide(b.get()), 0);
    EXPECT_EQ(a->position, Vector3D(0, 0, 0));
}

TEST_F(GameObject, BoxOriginShiftsTheSweptBoxButNotTheCollisionSideTarget)
{
    auto mover = box(-3, 0, 1, 1);
    auto other = box(0, 0, 1, 1);
    Vector3D shifted(0.8f, 0.1f, 0);
    other->boxOrigin = &shifted;  // other is tested at its shifted corner by sweptCollide only
    auto probe = box(1.2f, 0.1f, 1, 1);
    // Against the real position the probe at 1.2 is clear of a box ending at 1. Against the
    // shifted corner the box spans 0.8 to 1.8, so they overlap by 0.6 on x and by 1 on y, and the
    // probe goes out toward +x.
    EXPECT_EQ(probe->collisionSide(other.get()), 0);
    EXPECT_EQ(probe->sweptCollide(other.get()), 1);
    EXPECT_EQ(mover->sweptCollide(other.get()), 0);
}

TEST_F(GameObject, PaddleBoxPushesTheObjectOut)
{
    auto o = box(-4.5f, 0.2f, 1, 1);
    // The overlap is 0.5 on x and 1 on y, so the object leaves toward -x: -4 - 1 - 0.001 = -5.001.
    EXPECT_EQ(o->playerCollide(Vector3D(-4, 0, 0), Vector3D(1, 6, 1)), 2);
    EXPECT_NEAR(o->position.x, -5.001f, 1e-5f);
}

TEST_F(GameObject, BallContactsAndBounceSides)
{
    struct Case
    {
        Vector3D ball;
        int32_t side;
        const char* what;
    };
    // The 2 x 2 box at the origin.
    const Case cases[] = {
        {Vector3D(-0.4f, 1.0f, 0), 0, "touching the low-x face at exactly 0.4: no hit"},
        {Vector3D(1.0f, -0.3f, 0), 6, "below on y"},
        {Vector3D(1.0f, 2.3f, 0), 5, "above on y"},
        {Vector3D(2.3f, 1.0f, 0), 1, "beyond the high-x face"},
        {Vector3D(-0.3f, 1.0f, 0), 2, "before the low-x face"},
    };
    for (const Case& c : cases) {
        auto o = box(0, 0, 2, 2);
        // A copy, because ballCollisionSide writes the corrected position back. ballOverlaps must
        // therefore run before it.
        Vector3D ball = c.ball;
        EXPECT_EQ(o->ballOverlaps(ball), c.side != 0) << c.what;
        EXPECT_EQ(o->ballCollisionSide(ball), c.side) << c.what;
        if (c.side == 6) {
            // The face at 0 less the reach of 0.4.
            EXPECT_NEAR(ball.y, -0.4f, 1e-5f) << "the ball is corrected out of the box";
        }
    }
    // Centred so that every face distance is equal: side 6.
    auto square = box(0, 0, 0.8f, 0.8f);
    // The centre is 0.4 from all four faces on x and y, so the result shows which side wins a tie.
    Vector3D middle(0.4f, 0.4f, 0);
    EXPECT_EQ(square->ballCollisionSide(middle), 6);
}

TEST_F(GameObject, MissingModelsGiveTheMarkerAndNoObject)
{
    TempFolder folder;
    CurrentDirectory here(folder.path());
    // The plain loader reports a missing file with the noModel marker, while the checked one
    // returns a null object. Callers should test a model with isRealModel, which rejects both the
    // marker and null.
    EXPECT_EQ(loadObjectModel("noSuchModel"), noModel);
    EXPECT_EQ(loadObjectModelChecked("noSuchModel"), nullptr);
    EXPECT_FALSE(isRealModel(noModel));
    EXPECT_FALSE(isRealModel(nullptr));
}

TEST_F(GameObject, ModelsLoadFromTheObjectsFolder)
{
    TempFolder folder;
    CurrentDirectory here(folder.path());
    FakeFactory factory;
    std::filesystem::create_directory("objects");
    std::unique_ptr<aiScene> strip(ModelScenes::skinnedStrip());
    std::string error;
    // The remaining checks all need this file, so a failed write ends the test here with its
    // message.
    ASSERT_TRUE(ModelScenes::write(*strip, "objects/enemy_2.fbx", &error)) << error;
    std::ofstream("objects/enemy_2.properties") << "<p><size width=\"3\"/></p>";

    // The caller owns the returned object and deletes it below. Its model is recorded separately
    // in models.
    CObject* plain = loadObjectModelChecked("enemy_2");
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(isRealModel(plain->model));
    models.push_back(plain->model);
    // The loader has no tile data to pass on, so the type is -1 and the name is empty.
    EXPECT_EQ(plain->type, -1);
    EXPECT_EQ(plain->name, "");
    EXPECT_EQ(plain->meshMatrices.size(), plain->model->opaqueNodes.size() + plain->model->transparentNodes.size());
    EXPECT_NEAR(plain->size.y, 2.0f, 1e-4f);  // the strip's box
    delete plain;

    // Enemies find their size file next to their model.
    CScene* enemyModel = loadEnemyModel(2);
    ASSERT_TRUE(isRealModel(enemyModel));
    models.push_back(enemyModel);
    {
        CEnemy e(2, Vector2D(0, 0), Vector3D(), Vector3D(1, 2, 1), Vector3D(), enemyModel, "enemies", 0);
        // The given width of 1 is replaced by the 3 from the size file, which shares its base name
        // with the model.
        EXPECT_FLOAT_EQ(e.size.x, 3.0f);
    }
    // There is no enemy_3 in the folder, so the marker comes back instead of a model.
    EXPECT_EQ(loadEnemyModel(3), noModel);
}

}  // namespace
