/*
 * Checks polygon containment, movement, copying, bounds and rectangle overlap, and then how a line
 * segment meets the edges of a rectangle. Most polygon tests start from one helper's unit square,
 * so their expected numbers follow from its corners 0 to 3. Rotated points are compared with a
 * tolerance because sine and cosine round, while moved and copied points must match exactly. The
 * tables of cases print the point or position that failed.
 */
#include "CQuadRect.h"
#include "MathH.h"
#include "Polygon2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const float pi = 3.14159265f;

Polygon2 unitSquare()
{
    Polygon2 square(4);
    // The corners follow the outline, and the tests rely on these indices: corner 2 is (1, 1),
    // which the moving test expects at (2, 4).
    square.setPoint(0, 0, 0);
    square.setPoint(1, 1, 0);
    square.setPoint(2, 1, 1);
    square.setPoint(3, 0, 1);
    return square;
}
}  // namespace

TEST(Polygon2, EvenOddPointTest)
{
    Polygon2 square = unitSquare();
    struct Case
    {
        // The rule is half-open: x = 0 and y = 0 count as inside, x = 1 and y = 1 as outside. Of
        // two squares side by side, just one then claims a point on the shared edge.
        Vector2D p;
        bool inside;
    } cases[] = {
        {{0.5f, 0.5f}, true}, {{0, 0.5f}, true},   // the smaller-x edge is inside
        {{1, 0.5f}, false},   {{2, 0.5f}, false},  // the larger-x edge is outside
        {{0.5f, 0}, true},    {{0.5f, 1}, false}, {{-0.1f, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.contains(c.p), c.inside) << c.p.x << "," << c.p.y;

    // A concave U: the notch is outside.
    Polygon2 u(8);
    const float corners[8][2] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (int i = 0; i < 8; ++i)
        u.setPoint(i, corners[i][0], corners[i][1]);
    // At y = 2 the arms cover x from 0 to 1 and from 2 to 3, so 1.5 falls in the notch. At y = 0.5
    // the same x lies in the base.
    EXPECT_TRUE(u.contains(Vector2D(0.5f, 2)));
    EXPECT_FALSE(u.contains(Vector2D(1.5f, 2)));
    EXPECT_TRUE(u.contains(Vector2D(1.5f, 0.5f)));
    EXPECT_FALSE(Polygon2().contains(Vector2D(0, 0)));
}

TEST(Polygon2, MovingAndRotating)
{
    Polygon2 square = unitSquare();
    square.translate(Vector2D(2, 3));
    // The moves add up: (1, 1) + (2, 3) + (-1, 0) = (2, 4), which floats hold exactly.
    square.translate(-1, 0);
    EXPECT_TRUE(*square.getPoint(2) == Vector2D(2, 4));

    Polygon2 one(1);
    one.setPoint(0, 1, 0);
    // A null pivot turns about the origin. The sine comes before the cosine; swapped, the point
    // would stay at (1, 0).
    one.rotate(nullptr, std::sin(pi / 2), std::cos(pi / 2));
    EXPECT_NEAR(one.getPoint(0)->x, 0, 1e-6f);
    EXPECT_NEAR(one.getPoint(0)->y, 1, 1e-6f);

    Vector2D pivot(1, 1);
    Polygon2 turned = unitSquare();
    // Corner 0 lies at (-1, -1) from the pivot; a half turn negates that offset and gives (2, 2).
    turned.rotate(&pivot, pi);
    EXPECT_NEAR(turned.getPoint(0)->x, 2, 1e-6f);
    EXPECT_NEAR(turned.getPoint(0)->y, 2, 1e-6f);

    Polygon2 source = unitSquare(), out(4);
    source.rotateInto(Vector2D(0, 0), out, pi / 2);
    EXPECT_TRUE(*source.getPoint(1) == Vector2D(1, 0));  // unchanged
    EXPECT_NEAR(out.getPoint(1)->x, 0, 1e-6f);
    EXPECT_NEAR(out.getPoint(1)->y, 1, 1e-6f);
    Polygon2 small(2);
    // The target holds two points, so corners 0 and 1 are written and the other two dropped.
    source.rotateInto(Vector2D(0, 0), small, pi);  // only what fits
    EXPECT_NEAR(small.getPoint(1)->x, -1, 1e-6f);
}

TEST(Polygon2, CopiesOwnTheirPoints)
{
    Polygon2 square = unitSquare();
    Polygon2 copy(square);
    copy.setPoint(0, 5, 5);
    EXPECT_TRUE(*square.getPoint(0) == Vector2D(0, 0));
    // With a shared array, the write to the copy would have moved the square's corner too.
    EXPECT_NE(copy.points, square.points);

    Polygon2 other(2);
    // The counts differ, 2 against 4, so the target has to take over the source's count as well as
    // its points.
    other = square;
    EXPECT_EQ(other.count, 4);
    EXPECT_TRUE(*other.getPoint(3) == Vector2D(0, 1));
    Polygon2 same(4);
    Vector2D* storage = same.points;
    same = square;
    EXPECT_EQ(same.points, storage);  // equal counts keep the arrays
    // Self-assignment must not lose the points before they are read.
    other = other;
    EXPECT_TRUE(*other.getPoint(2) == Vector2D(1, 1));
    other = Polygon2();
    EXPECT_EQ(other.count, 0);
    EXPECT_FALSE(other.contains(Vector2D(0.5f, 0.5f)));
}

TEST(Polygon2, BoundsAndRectangles)
{
    CQuadRect bounds;
    unitSquare().getBounds(bounds);
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.height, 1.0f);
    EXPECT_EQ(bounds.width, 1.0f);
    // The rectangle still holds the square's bounds, and an empty polygon must overwrite them. The
    // negative size keeps the result from passing for a real rectangle at the origin.
    Polygon2().getBounds(bounds);
    EXPECT_EQ(bounds.x, 9e8f);
    EXPECT_EQ(bounds.y, 9e8f);
    EXPECT_EQ(bounds.height, -9e8f);
    EXPECT_EQ(bounds.width, -9e8f);

    Polygon2 square = unitSquare();
    struct Case
    {
        // Given as x, y, width, height. For {-1, -1, 3, 3} the corners reach from (-1, -1) to (2,
        // 2), all outside, and the centre (0.5, 0.5) decides.
        CQuadRect rect;
        bool overlaps;
    } cases[] = {
        {{0.5f, 0.5f, 2, 2}, true},                                  // one corner inside
        {{-1, -1, 3, 3}, true},                                      // only the centre inside
        {{2, 2, 1, 1}, false},        {{-1, 0.25f, 3, 0.5f}, true},  // a band through the middle: its centre is inside
        {{-3, 0.25f, 3, 0.5f}, true},  // its right corners on the left edge count as inside
        {{1, 0.25f, 3, 0.5f}, false},  // its left corners on the right edge count as outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.overlapsRect(c.rect), c.overlaps) << c.rect.x << "," << c.rect.y;
}

TEST(MathH, SegmentAgainstRectangleEdges)
{
    CQuadRect rect(0, 0, 10, 5);
    struct Case
    {
        // The rectangle covers x from 0 to 10 and y from 0 to 5. The question is whether an edge
        // is met, so a segment can lie within it and still give false.
        Vector2D p1, p2;
        bool hit;
    } cases[] = {
        {{-1, 2}, {11, 2}, true},                              // across the left and right edges
        {{5, -1}, {5, 1}, true},                               // through the top
        {{2, 2}, {3, 3}, false},                               // wholly inside: no edge met
        {{11, 0}, {11, 5}, false}, {{-1, 6}, {11, 6}, false},  // below the bottom edge
        {{10, 5}, {12, 7}, true},                              // from the bottom right corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathH::segmentIntersectsRect(c.p1, c.p2, rect), c.hit) << c.p1.x << "," << c.p1.y;
}
