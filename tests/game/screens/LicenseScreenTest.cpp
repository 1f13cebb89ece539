// The privacy notice: its button areas, clicks as releases, and closing into the game's start.
#include <gtest/gtest.h>

#include "CLicenseScreen.h"
#include "CQuadRect.h"
#include "ScreenTestGame.h"
#include "TouchCollection.h"

namespace {

// Drives the licence notice against the shared test game and reads the outcome from the button
// rectangle, the overlay pointer and startRequested. SetUp selects landscape and clears the start
// request, and a test registers the picture it needs before calling build(). With its picture the
// notice stays up as the overlay and waits for a click, while a missing picture or a release over
// continue clears the overlay and requests the start.
class LicenseScreenTest : public ::testing::Test
{
protected:
    ScreenTestGame data;
    MainActivity* game = data.game;
    CLicenseScreen notice{game};

    void SetUp() override
    {
        game->landscape = 1;
        game->startRequested = 0;
    }
    void build()
    {
        // The overlay is set before building because a build without its picture takes the notice
        // down again, which a test sees as a null overlay.
        game->overlay = &notice;
        notice.build(game->resourceManager);
    }
};

TEST_F(LicenseScreenTest, ButtonAreasFollowTheOrientationAndShape)
{
    struct Case
    {
        uint8_t landscape;
        float width, height;
        const char* picture;
        CQuadRect accept;
    };
    // The area is not one fixed share of the design size: the same landscape picture puts x at
    // 758.4 / 1920 = 0.395 on the wide shape but at 608.2031 / 1440 = 0.422 on the narrower one.
    const Case cases[] = {
        {1, 1920, 1080, "gfx/cookie_landscape", CQuadRect(758.4f, 855.0f, 408.0f, 112.5f)},
        {1, 1440, 1080, "gfx/cookie_landscape", CQuadRect(608.2031f, 812.8125f, 225.0f, 65.3906f)},
        {0, 1080, 1920, "gfx/cookie_portrait", CQuadRect(426.7969f, 1450.3125f, 225.0f, 87.1875f)},
    };
    data.picture("gfx/cookie_landscape", 8, 8);
    data.picture("gfx/cookie_portrait", 8, 8);
    for (const Case& c : cases) {
        game->landscape = c.landscape;
        game->setDesignSize(c.width, c.height);
        build();
        ASSERT_NE(notice.picture, nullptr) << c.picture;
        EXPECT_EQ(game->overlay, &notice);  // stays up
        EXPECT_NEAR(notice.continueButton->x, c.accept.x, 0.01f) << c.picture;
        EXPECT_NEAR(notice.continueButton->y, c.accept.y, 0.01f) << c.picture;
        EXPECT_NEAR(notice.continueButton->width, c.accept.width, 0.01f) << c.picture;
        EXPECT_NEAR(notice.continueButton->height, c.accept.height, 0.01f) << c.picture;
    }
}

TEST_F(LicenseScreenTest, AMissingPictureLetsTheGameStartAtOnce)
{
    build();
    EXPECT_EQ(game->overlay, nullptr);
    EXPECT_EQ(game->startRequested, 1);
}

TEST_F(LicenseScreenTest, OnlyAReleaseOverContinueAcceptsAtThePreviousPosition)
{
    data.picture("gfx/cookie_landscape", 8, 8);
    build();
    auto step = [&](float xBefore, float yBefore, bool downBefore, bool downNow) {
        game->previousPointerState->positions[0].set(xBefore, yBefore);
        game->previousPointerState->buttons[0] = downBefore;
        game->pointerState->positions[0].set(10.0f, 10.0f);  // elsewhere: the previous position decides
        game->pointerState->buttons[0] = downNow;
        notice.update(0.016f);
    };
    step(900, 900, false, true);  // pressed
    step(900, 900, true, true);   // held
    EXPECT_EQ(game->overlay, &notice);
    // By the 1920 by 1080 area above, continue spans y 855 to 967.5, so 750 lies above it and 900
    // inside.
    step(900, 750, true, false);  // released over the page button: stays up
    EXPECT_EQ(game->overlay, &notice);
    EXPECT_EQ(game->startRequested, 0);
    step(900, 900, true, false);  // released over continue
    EXPECT_EQ(game->overlay, nullptr);
    EXPECT_EQ(game->startRequested, 1);
}

TEST_F(LicenseScreenTest, TheGameMakesItAsItsNotice)
{
    CActivityOverlay* made = game->createNotice();
    // The cast gives null for a null overlay and for one of another class, so one check covers
    // both.
    ASSERT_NE(dynamic_cast<CLicenseScreen*>(made), nullptr);
    delete made;
}

}  // namespace
