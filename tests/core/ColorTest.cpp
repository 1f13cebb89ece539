/*
 * Checks colour arithmetic by building small values and comparing channels with hand-worked
 * results. The first test changes colours in place; the second compares shared named constants,
 * reached through pointers, with literal values and then derives whites of varying alpha from
 * them. Sums and byte conversions that may round get a tolerance.
 */
#include "Color.h"

#include <gtest/gtest.h>

TEST(Color, ConstructionAndClampedChanges)
{
    Color bytes(255, 128, 0);
    EXPECT_FLOAT_EQ(bytes.r, 1.0f);
    EXPECT_NEAR(bytes.g, 0.50196f, 1e-5f);
    EXPECT_EQ(bytes.b, 0.0f);
    EXPECT_EQ(bytes.a, 1.0f);
    EXPECT_FLOAT_EQ(Color(510, -255, 0).r, 2.0f);  // not clamped
    EXPECT_TRUE(Color() == Color(0.0f, 0.0f, 0.0f, 0.0f));

    Color c(0.8f, 0.2f, 0.0f, 1.0f);
    // 0.8 + 0.5 = 1.3 is clamped to 1, while 0.2 + 0.5 = 0.7 fits. Alpha takes no part in
    // brightness.
    c.addBrightness(0.5f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.7f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 1.0f);
    c.addBrightness(-2.0f);
    EXPECT_TRUE(c == Color(0.0f, 0.0f, 0.0f, 1.0f));

    struct AlphaCase
    {
        // setAlpha replaces alpha and addAlpha adds to it, both clamped to 0..1: a change of 0.25
        // on 0.5 gives 0.25 and 0.75.
        float start, change, setResult, addResult;
    } alphas[] = {{0.5f, -1.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 0.25f, 0.75f}, {0.5f, 2.0f, 1.0f, 1.0f}};
    for (const AlphaCase& a : alphas) {
        Color set(0.1f, 0.2f, 0.3f, a.start), added(set);
        set.setAlpha(a.change);
        added.addAlpha(a.change);
        EXPECT_EQ(set.a, a.setResult);
        EXPECT_EQ(added.a, a.addResult);
    }

    Color low(0.2f, 0.9f, 0.5f, 1.0f);
    Color lowest(low);
    // The minimum is taken channel by channel, alpha included, so the result can mix both colours.
    lowest.min(Color(0.5f, 0.1f, 0.5f, 0.3f));
    EXPECT_TRUE(lowest == Color(0.2f, 0.1f, 0.5f, 0.3f));
    low.max(Color(0.5f, 0.1f, 0.5f, 0.3f));
    EXPECT_TRUE(low == Color(0.5f, 0.9f, 0.5f, 1.0f));

    Color copied;
    copied.copy(*Color::red);
    EXPECT_TRUE(copied == *Color::red);
    copied = copied;
    EXPECT_TRUE(copied == *Color::red);
}

TEST(Color, NamedColoursAndWhiteWithAlpha)
{
    struct Named
    {
        const Color* colour;
        Color value;
    } named[] = {
        {Color::white, {1.0f, 1.0f, 1.0f, 1.0f}},    {Color::black, {0.0f, 0.0f, 0.0f, 1.0f}},
        {Color::black25, {0.0f, 0.0f, 0.0f, 0.25f}}, {Color::black50, {0.0f, 0.0f, 0.0f, 0.5f}},
        {Color::red, {1.0f, 0.0f, 0.0f, 1.0f}},      {Color::blue, {0.0f, 0.0f, 1.0f, 1.0f}},
        {Color::green, {0.0f, 1.0f, 0.0f, 1.0f}},    {Color::cyan, {0.0f, 1.0f, 1.0f, 1.0f}},
        {Color::yellow, {1.0f, 1.0f, 0.0f, 1.0f}},   {Color::magenta, {1.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Named& n : named)
        EXPECT_TRUE(*n.colour == n.value);

    // The smaller alpha wins: 0.4 against 0.9 keeps 0.4, and opaque red against 0.3 gives 0.3. A
    // negative request ends at 0.
    EXPECT_TRUE(Color::whiteWithAlpha(Color(0.2f, 0.2f, 0.2f, 0.4f), 0.9f) == Color(1.0f, 1.0f, 1.0f, 0.4f));
    EXPECT_TRUE(Color::whiteWithAlpha(*Color::red, 0.3f) == Color(1.0f, 1.0f, 1.0f, 0.3f));
    EXPECT_TRUE(Color::whiteWithAlpha(*Color::red, -1.0f) == Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(*Color::white == Color(1.0f, 1.0f, 1.0f, 1.0f));  // the shared white is untouched
}
