// Action tiles, items and trigger platforms.
#include "CAction.h"
#include "CItem.h"
#include "CPlatform.h"
#include "GameObjectFixture.h"

#include <cmath>
#include <memory>

namespace {

using ActionItemPlatform = GameObjectFixture;

// Checks fading platforms, turning items, deadly actions and the shared child registry by stepping
// objects by hand and reading their fields back. Item phase and the action registry are static, so
// their state outlives a single object. Platform opacity feeds both drawing and collision.
TEST_F(ActionItemPlatform, PlatformsFadeStayAwayAndComeBack)
{
    CPlatform p(999692, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "t", 0);
    EXPECT_TRUE(p.update(1.0f));
    EXPECT_FLOAT_EQ(p.opacity, 1.0f);  // full: unchanged

    p.opacity = 0.5f;
    // Opacity falls by 1 per time unit and runs on below zero, so the negative range measures the
    // time away. From -2.5 the next step gives 1.0 instead of -3.5.
    const float expected[] = {-0.5f, -1.5f, -2.5f, 1.0f};
    for (float e : expected) {
        EXPECT_TRUE(p.update(1.0f));
        EXPECT_FLOAT_EQ(p.opacity, e);
    }
}

TEST_F(ActionItemPlatform, FadedPlatformsAreNeitherDrawnNorHit)
{
    CScene* model = makeModel();
    CPlatform p(999692, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), model, "t", 0);
    CObject probe(0, Vector2D(0, 0), Vector3D(0.5f, 0.2f, 0), Vector3D(1, 1, 1), Vector3D(), nullptr, "", 0);
    p.opacity = 0.0f;
    p.draw(1, 1);
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(probe.sweptCollide(&p), 0);
    p.opacity = 0.25f;
    p.draw(1, 1);
    EXPECT_TRUE(p.visible);
    EXPECT_NE(probe.sweptCollide(&p), 0);
}

TEST_F(ActionItemPlatform, ItemsTurnTogetherWithTheSharedPhase)
{
    // The phase is shared by all items, so it is saved here and put back at the end to keep other
    // tests independent of this one.
    const float keptPhase = CItem::phase;
    CItem::phase = 0.0f;
    for (int i = 0; i < 32; ++i)
        CItem::advancePhase(0.1f);
    // 32 steps of 0.1 add 6.4, twice the elapsed time, and the phase wraps at a full turn: 6.4 -
    // 6.283 = 0.117 radians, or about 6.7 degrees in rotation.z.
    EXPECT_NEAR(CItem::phase, 6.4f - 2.0f * static_cast<float>(M_PI), 1e-4f);

    CItem a(3, Vector2D(3, 1), 5, Vector3D(), Vector3D(1, 1, 1), Vector3D(), makeModel(), "items");
    CItem b(4, Vector2D(4, 1), 5, Vector3D(1, 0, 0), Vector3D(1, 1, 1), Vector3D(), makeModel(), "items");
    a.updateTransform();
    b.updateTransform();
    EXPECT_NEAR(a.rotation.z, 6.7f, 0.05f);
    EXPECT_FLOAT_EQ(a.rotation.z, b.rotation.z);
    EXPECT_EQ(a.column, 3);
    EXPECT_TRUE(a.update(1.0f));
    CItem::phase = keptPhase;
}

TEST_F(ActionItemPlatform, ActionsPassEnemiesThroughAndTurnAboutTheirCentre)
{
    CScene* model = makeModel(1, 0, Vector3D(0, 0, 0), Vector3D(2, 4, 2));
    CAction a(2, Vector2D(0, 0), Vector3D(3, 0, 0), Vector3D(1, 2, 1), Vector3D(), model, "actions");
    EXPECT_TRUE(a.nonBlocking);
    EXPECT_TRUE(a.deadly);
    EXPECT_EQ(a.sideMask, -1);
    EXPECT_EQ(a.pivot, Vector3D(1, 2, 1));
    EXPECT_TRUE(a.update(0.1f));
    // Position plus half the size: 3 + 0.5, 0 + 1, 0 + 0.5. The pivot above comes from the model's
    // box instead.
    EXPECT_EQ(a.centre, Vector3D(3.5f, 1, 0.5f));

    CAction bare(2, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "actions");
    EXPECT_EQ(bare.pivot, Vector3D());
    bare.draw(0, 0);
    bare.updateTransform();
}

TEST_F(ActionItemPlatform, ClearingTheRegistryLeavesItsObjectsAlive)
{
    auto kept =
        std::make_unique<CObject>(0, Vector2D(0, 0), Vector3D(), Vector3D(1, 1, 1), Vector3D(), nullptr, "child", 0);
    // The registry holds plain pointers. If clearing deleted them, the name check would read freed
    // memory and kept would delete the object again.
    CAction::childRegistry.push_back(kept.get());
    CAction::clearRegistry();
    EXPECT_TRUE(CAction::childRegistry.empty());
    EXPECT_EQ(kept->name, "child");
}

}  // namespace
