// The game's box and circle tests in the playfield plane.
#include "HostFakes.h"
#include "MainActivity.h"

#include <gtest/gtest.h>

namespace {

class CollisionTests : public ::testing::Test
{
protected:
    HostFakes hosts;
    MainActivity game;

    // A point of the plane: (x, s) on the plane's axes, `third` on the other one.
    Vector3D at(float x, float s, float third = 0.0f) const
    {
        return game.playfieldPlane == 1 ? Vector3D(x, s, third) : Vector3D(x, third, s);
    }
    float secondOf(const Vector3D& v) const { return game.playfieldPlane == 1 ? v.y : v.z; }
    float thirdOf(const Vector3D& v) const { return game.playfieldPlane == 1 ? v.z : v.y; }
};

struct BoxCase
{
    float ax, as, bx, bs, bw, bh;
    bool overlap;
};

TEST_F(CollisionTests, BoxesOverlapOnlyWhenTheyShareArea)
{
    const BoxCase cases[] = {
        {0, 0, 1, 0, 1, 1, false},               // touching on x
        {0, 0, 0.999f, 0, 1, 1, true},           // just overlapping on x
        {0, 0, 0, 1, 1, 1, false},               // touching on s
        {0, 0, 0, -1, 1, 1, false},              // touching from below
        {0, 0, 1, 1, 1, 1, false},               // touching at a corner
        {0, 0, 0.5f, 0.5f, 1, 1, true},          // overlapping corners
        {0, 0, 0.25f, 0.25f, 0.5f, 0.5f, true},  // contained
        {0, 0, 3, 3, 1, 1, false},               // separated
        {0, 0, 0.5f, 0.5f, 0, 0, true},          // an empty box inside
    };
    for (int plane : {1, 0}) {
        game.playfieldPlane = plane;
        for (const BoxCase& c : cases) {
            // The third axis takes no part: far apart there changes nothing.
            Vector3D a = at(c.ax, c.as, 50.0f), b = at(c.bx, c.bs, -50.0f);
            EXPECT_EQ(game.boxesOverlap(a, at(1, 1), b, at(c.bw, c.bh)), c.overlap)
                << "plane " << plane << " b at (" << c.bx << ", " << c.bs << ")";
            EXPECT_EQ(game.boxesOverlap(b, at(c.bw, c.bh), a, at(1, 1)), c.overlap) << "swapped";
        }
    }
}

struct CircleCase
{
    float cx, cs, radius;
    bool hit;
    float pushedX, pushedS;        // the circle's centre after pushCircleOutOfBox
    float boxCornerX, boxCornerS;  // the box's corner after pushBoxFromCircle
};

// Against the box (0, 0) size (1, 1).
TEST_F(CollisionTests, CircleAgainstBoxHitsAndPushesApart)
{
    const CircleCase cases[] = {
        {0.5f, 1.5f, 0.5f, false, 0.5f, 1.5f, 0, 0},         // touching the top face
        {0.5f, 1.25f, 0.5f, true, 0.5f, 1.5f, 0, -0.25f},    // into the top face
        {-0.25f, 0.5f, 0.5f, true, -0.5f, 0.5f, 0.25f, 0},   // into the low x face
        {1.25f, 0.5f, 0.5f, true, 1.5f, 0.5f, -0.25f, 0},    // into the high x face
        {0.5f, -0.1f, 0.5f, true, 0.5f, -0.5f, 0, 0.4f},     // into the low s face
        {1.3f, 1.4f, 1.0f, true, 1.6f, 1.8f, -0.3f, -0.4f},  // a corner: along the diagonal
        {2.0f, 2.0f, 1.0f, false, 2.0f, 2.0f, 0, 0},         // beyond the corner's reach
        {0.5f, 0.5f, 0.2f, true, 0.5f, 0.5f, 0, 0},          // centre inside: nothing moves
        {5.0f, 5.0f, 0.0f, false, 5.0f, 5.0f, 0, 0},         // radius 0
    };
    for (int plane : {1, 0}) {
        game.playfieldPlane = plane;
        const Vector3D corner = at(0, 0, 7.0f), size = at(1, 1, 2.0f);
        for (const CircleCase& c : cases) {
            const Vector3D centre = at(c.cx, c.cs, 3.0f);
            EXPECT_EQ(game.circleHitsBox(corner, size, centre, c.radius), c.hit) << c.cx << ", " << c.cs;

            Vector3D pushed = game.pushCircleOutOfBox(centre, corner, size, c.radius);
            EXPECT_NEAR(pushed.x, c.pushedX, 1e-5f) << c.cx << ", " << c.cs;
            EXPECT_NEAR(secondOf(pushed), c.pushedS, 1e-5f) << c.cx << ", " << c.cs;
            EXPECT_EQ(thirdOf(pushed), c.hit ? 0.0f : 3.0f) << "a miss returns the centre whole";

            Vector3D moved = game.pushBoxFromCircle(corner, size, centre, c.radius);
            EXPECT_NEAR(moved.x, c.boxCornerX, 1e-5f) << c.cx << ", " << c.cs;
            EXPECT_NEAR(secondOf(moved), c.boxCornerS, 1e-5f) << c.cx << ", " << c.cs;
            EXPECT_EQ(thirdOf(moved), c.hit ? 0.0f : 7.0f) << "a miss returns the corner whole";
            if (c.hit && c.radius > 0 && !(c.cx > 0 && c.cx < 1 && c.cs > 0 && c.cs < 1)) {
                // After either push the two only touch.
                EXPECT_FALSE(game.circleHitsBox(corner, size, pushed, c.radius * 0.9999f));
                EXPECT_FALSE(game.circleHitsBox(moved, size, centre, c.radius * 0.9999f));
            }
        }
    }
}

struct PushCase
{
    float mx, ms;
    bool alongX, alongSecond;
    float x, s;  // the mover's corner afterwards
};

// Movers of size (1, 1) against the obstacle (0, 0) size (1, 1).
TEST_F(CollisionTests, PushOutOfBoxMovesToTheNearerFaceOnEachChosenAxis)
{
    const PushCase cases[] = {
        {0.5f, 0, true, false, 1.001f, 0},    // deeper past the low face: out at the high face
        {-0.5f, 0, true, false, -1.001f, 0},  // deeper past the high face: out at the low face
        {0, 0, true, false, 1.001f, 0},       // equal depths on x go toward +x
        {1, 0, true, false, 1, 0},            // touching on x is not inside
        {-1, 0, true, false, -1, 0},
        {0, 0.5f, false, true, 0, 1.001f},  // on s like x
        {0, -0.5f, false, true, 0, -1.001f},
        {0, 0, false, true, 0, -1.001f},           // equal depths on s go toward -s
        {0, 1, false, true, 0, 1.001f},            // touching the high face counts on s
        {0, -1, false, true, 0, -1.001f},          // and the low face
        {0, 2, false, true, 0, 2},                 // separated on s
        {0.5f, 0.5f, true, true, 1.001f, 1.001f},  // both axes, each from the unchanged corner
        {0.5f, 0.5f, false, false, 0.5f, 0.5f},    // neither axis
        {5, 0, false, true, 5, -1.001f},           // one axis never looks at the other
    };
    for (int plane : {1, 0}) {
        game.playfieldPlane = plane;
        const Vector3D obstacle = at(0, 0, 4.0f), size = at(1, 1, 1.0f);
        for (const PushCase& c : cases) {
            Vector3D r =
                game.pushOutOfBox(at(c.mx, c.ms, 9.0f), at(1, 1, 1.0f), obstacle, size, c.alongX, c.alongSecond);
            EXPECT_FLOAT_EQ(r.x, c.x) << "mover " << c.mx << ", " << c.ms;
            EXPECT_FLOAT_EQ(secondOf(r), c.s) << "mover " << c.mx << ", " << c.ms;
            EXPECT_EQ(thirdOf(r), 9.0f) << "the third axis keeps the mover's";
            if (c.alongX && c.x != c.mx) {
                EXPECT_FALSE(game.boxesOverlap(r, at(1, 1), obstacle, size)) << "clear afterwards";
            }
        }
    }
}

}  // namespace
