// The floating-text pool and the exit aura: stepping, retiring and rising.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CExitAura.h"
#include "CFloatingText.h"
#include "CLevel.h"
#include "ScreenTestGame.h"

namespace {

// Steps two effects by hand with chosen time steps and checks their state directly. Floating texts
// live in a static pool: spawn takes a free entry, updateAll ages and enlarges the growing ones
// until they retire, and fixed ones wait for release. The exit aura is an object of its own whose
// height, size->z, rises while it is open and sinks once it is closed or has burst.
class FloatingTextTest : public ::testing::Test
{
protected:
    // The pool outlives each test, so texts left active here would upset the counts and the
    // full-pool check of the next one.
    void TearDown() override { CFloatingText::releaseAll(); }
    // The length of the matrix's first column: the text's scale along x.
    static float scaleOf(const CFloatingText* t)
    {
        const float x = t->matrix.get(0), y = t->matrix.get(1), z = t->matrix.get(2);
        return std::sqrt(x * x + y * y + z * z);
    }
};

TEST_F(FloatingTextTest, AGrowingTextAgesOneSecondAndGrowsEachStep)
{
    CFloatingText* text = CFloatingText::spawn(nullptr, Vector3D(1, 2, 3), "+100", false);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->free);
    EXPECT_NEAR(scaleOf(text), 0.03f, 1e-6f);
    // Each step multiplies the scale by 1 + dt: three steps of 0.25 take 0.03 to about 0.0586, at
    // age 0.75.
    for (int i = 0; i < 3; ++i)
        CFloatingText::updateAll(0.25f);
    EXPECT_EQ(CFloatingText::activeCount(), 1);
    EXPECT_NEAR(scaleOf(text), 0.03f * 1.25f * 1.25f * 1.25f, 1e-6f);
    CFloatingText::updateAll(0.25f);  // age 1.0: retired
    EXPECT_EQ(CFloatingText::activeCount(), 0);
    EXPECT_TRUE(text->free);
}

TEST_F(FloatingTextTest, AFixedTextStaysUntilReleased)
{
    CFloatingText* text = CFloatingText::spawn(nullptr, Vector3D(), "BONUS", true);
    ASSERT_NE(text, nullptr);
    const Matrix4 before = text->matrix;
    for (int i = 0; i < 10; ++i)
        CFloatingText::updateAll(0.5f);
    EXPECT_EQ(CFloatingText::activeCount(), 1);
    EXPECT_EQ(text->age, 0.0f);
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_EQ(text->matrix.get(k), before.get(k));
    CFloatingText::release(text);
    EXPECT_EQ(CFloatingText::activeCount(), 0);
    EXPECT_TRUE(text->free);
}

TEST_F(FloatingTextTest, ThePoolHoldsAHundredAndReusesFreedEntries)
{
    std::vector<CFloatingText*> taken;
    for (int i = 0; i < CFloatingText::poolSize; ++i)
        taken.push_back(CFloatingText::spawn(nullptr, Vector3D(), "x", true));
    EXPECT_EQ(CFloatingText::spawn(nullptr, Vector3D(), "y", true), nullptr);
    // With every other entry taken, entry 40 is the one that spawn can return.
    CFloatingText::release(taken[40]);
    EXPECT_EQ(CFloatingText::spawn(nullptr, Vector3D(), "z", true), taken[40]);
    EXPECT_EQ(taken[40]->text, "z");
}

TEST(ExitAura, RisesWhileOpenSinksWhenClosedAndBurstsUp)
{
    ScreenTestGame data;  // no aura models in the folder: the aura still moves
    CExitAura aura(data.game);
    aura.place(Vector3D(5.0f, 0.0f, 10.0f));
    // The aura stands one tileScale away from the given place, towards +x and -z.
    EXPECT_FLOAT_EQ(aura.position->x, 5.0f + CLevel::tileScale.x);
    EXPECT_FLOAT_EQ(aura.position->z, 10.0f - CLevel::tileScale.z);
    aura.update(1.0f);
    EXPECT_EQ(aura.size->z, 0.0f);  // hidden until opened
    EXPECT_EQ(aura.outerAngle, 0.0f);

    aura.setOpen(true);
    // One second of opening is enough to reach the full height of 2.
    for (int i = 0; i < 10; ++i)
        aura.update(0.1f);
    EXPECT_TRUE(aura.isRisen());
    aura.update(0.5f);
    EXPECT_TRUE(aura.isRisen());  // stays at 2
    EXPECT_GT(aura.outerAngle, 0.0f);
    EXPECT_LT(aura.outerAngle, 360.0f);

    // Burst lifts the height far above the usual 2 and closes the aura, so the next updates can
    // only lower it: 14 - 4 = 10 after one second.
    aura.burst();
    EXPECT_EQ(aura.size->z, 14.0f);
    EXPECT_FALSE(aura.open);
    aura.update(1.0f);
    EXPECT_FLOAT_EQ(aura.size->z, 10.0f);  // sinking at 4 per second
    // Five seconds would take off 20, twice the 10 that are left, so the height has to be clamped.
    aura.update(5.0f);
    EXPECT_EQ(aura.size->z, 0.0f);  // never below 0
    aura.draw();                    // hidden: nothing drawn
}

}  // namespace
