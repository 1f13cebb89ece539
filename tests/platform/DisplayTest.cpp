/*
 * Opens and closes the display against a fake host that records which screen and window were
 * requested, then compares that record with expected values. Settings reach openDisplay by two
 * routes: width, height and depth by reference, which it overwrites with what it opened, and
 * globals such as requestedScreenWidth and displayModeId. The results are read back from the host,
 * from displayWindow and pointerScreen, and from the pending splash picture. The host must be
 * installed before a display opens and stay until it closes, and changed globals must be reset
 * because later tests share them.
 */
#include "Display.h"
#include "FakeGLHosts.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own FakeHostDisplay, so settings and counts such as closedScreens start
// afresh, while the globals have to be put back by hand.
class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.pictureDecodes = true;
        setHostDisplay(&host);
    }
    void TearDown() override
    {
        // Closing comes before the host is removed, so a display left open by a test is still
        // closed through the fake. Tests that have already closed theirs reach this too, so a
        // second close has to be harmless.
        closeDisplay();
        setHostDisplay(nullptr);
        // 0xFFFFFFFF means that no screen mode was chosen. Zero would not do here, because it
        // would count as a mode id.
        displayModeId = 0xFFFFFFFFu;
        requestedScreenWidth = requestedScreenHeight = requestedScreenDepth = 0;
    }

    // The three sizes are in and out parameters, so callers pass variables and set them again
    // before each open. The fixed position 5, 6 is seen in full screen; window mode replaces it
    // with a computed one.
    DisplayWindow* open(bool fullscreen, int& width, int& height, int& depth)
    {
        return openDisplay(fullscreen, "Quorvantix", 5, 6, width, height, depth, 3);
    }

    FakeHostDisplay host;
};

}  // namespace

TEST_F(DisplayTest, WindowModeSizesAndCentresTheWindowOnTheDesktop)
{
    // The position is half the space left over, rounded down. In the first row 0.8 of 1024 x 768
    // is 819.2 x 614.4, cut to 819 x 614, which leaves 205 and 154 pixels and so gives 102 and 77.
    // In the fourth row the tooltype replaces only the width: (1920 - 800) / 2 is 560, while the
    // height stays 720 and the top 180.
    struct Case
    {
        bool hasDesktop;
        int desktopWidth, desktopHeight;
        int width, height;  // asked for
        int tooltypeWidth, tooltypeHeight;
        int openedWidth, openedHeight, left, top;
    } cases[] = {
        {true, 1024, 768, 1280, 720, 0, 0, 819, 614, 102, 77},  // too large: 0.8 of the desktop
        {true, 1280, 1024, 0, 0, 0, 0, 1280, 1024, 0, 0},       // 0 x 0: the desktop itself
        {true, 1920, 1080, 1280, 720, 0, 0, 1280, 720, 320, 180},
        {true, 1920, 1080, 1280, 720, 800, 0, 800, 720, 560, 180},  // a tooltype width alone
        {false, 0, 0, 0, 0, 0, 0, 1280, 720, 0, 0},                 // no desktop: 1280 x 720
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + " " + std::to_string(c.width) + " " +
                     std::to_string(c.tooltypeWidth));
        host.hasDesktop = c.hasDesktop;
        host.desktopWidth = c.desktopWidth;
        host.desktopHeight = c.desktopHeight;
        requestedScreenWidth = c.tooltypeWidth;
        requestedScreenHeight = c.tooltypeHeight;
        // Fresh copies for each case, because opening writes the final size into them.
        int width = c.width, height = c.height, depth = 24;
        DisplayWindow* window = open(false, width, height, depth);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window, displayWindow);
        EXPECT_EQ(width, c.openedWidth);
        EXPECT_EQ(height, c.openedHeight);
        EXPECT_EQ(host.window.left, c.left);
        EXPECT_EQ(host.window.top, c.top);
        EXPECT_EQ(host.window.title, "Quorvantix");
        EXPECT_FALSE(host.window.fullScreenSettings);
        EXPECT_FALSE(host.screenOpened);
        EXPECT_EQ(pointerScreen, nullptr);
        // Closing inside the loop makes the next case start without a window and shows that
        // displayWindow is cleared.
        closeDisplay();
        EXPECT_EQ(displayWindow, nullptr);
    }
}

TEST_F(DisplayTest, TheWindowHasADepthBufferUnlessTheProgramDoesWithoutIt)
{
    for (bool depthBuffer : {true, false}) {
        windowDepthBuffer = depthBuffer;
        int width = 640, height = 480, depth = 24;
        ASSERT_NE(open(false, width, height, depth), nullptr);
        EXPECT_EQ(host.window.depthBuffer, depthBuffer);
        closeDisplay();
    }
    // TearDown does not reset this global, so it is put back here for the tests that follow.
    windowDepthBuffer = true;
}

TEST_F(DisplayTest, FullScreenChoosesTheScreenModeFromTheTooltypes)
{
    // bestModeAsked is the text of the search the host received, and stays empty when no search
    // was needed. A mode id skips the search. Otherwise each tooltype left at zero falls back to
    // the caller's value, so a depth of 16 alone asks for 1280x720x16.
    struct Case
    {
        const char* what;
        uint32_t modeTooltype;
        int tooltypeWidth, tooltypeHeight, tooltypeDepth;
        uint32_t bestMode;
        bool likeDesktop;
        uint32_t mode;
        const char* bestModeAsked;
    } cases[] = {
        {"no tooltypes", 0xFFFFFFFFu, 0, 0, 0, 0, true, 0xFFFFFFFFu, ""},
        {"the desktop's size", 0xFFFFFFFFu, 1920, 1080, 0, 0, true, 0xFFFFFFFFu, ""},
        {"a mode id wins over sizes", 7, 640, 480, 0, 0, false, 7, ""},
        {"another size: best mode", 0xFFFFFFFFu, 800, 600, 0, 4, false, 4, "800x600x24"},
        {"no mode fits", 0xFFFFFFFFu, 800, 600, 0, 0xFFFFFFFFu, true, 0xFFFFFFFFu, "800x600x24"},
        {"a depth alone", 0xFFFFFFFFu, 0, 0, 16, 2, false, 2, "1280x720x16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayModeId = c.modeTooltype;
        requestedScreenWidth = c.tooltypeWidth;
        requestedScreenHeight = c.tooltypeHeight;
        requestedScreenDepth = c.tooltypeDepth;
        host.bestMode = c.bestMode;
        // The fake keeps the last search it was asked for, so without this a case that makes none
        // would see the previous case's text.
        host.bestModeAsked.clear();
        int width = 1280, height = 720, depth = 24;
        ASSERT_NE(open(true, width, height, depth), nullptr);
        EXPECT_TRUE(host.screenOpened);
        EXPECT_EQ(host.screenLikeDesktop, c.likeDesktop);
        // A screen opened like the desktop is not chosen by mode id, so there is nothing to
        // compare.
        if (!c.likeDesktop) {
            EXPECT_EQ(host.screenMode, c.mode);
        }
        EXPECT_EQ(host.bestModeAsked, c.bestModeAsked);
        // The opened screen's size and depth are written back; the window covers it.
        EXPECT_EQ(width, 1600);
        // These are the fake screen's own values, the same for all cases, and differ from the 1280
        // x 720 x 24 passed in, which proves the write-back.
        EXPECT_EQ(height, 900);
        EXPECT_EQ(depth, 16);
        EXPECT_EQ(host.window.screen, host.screen);
        EXPECT_EQ(pointerScreen, host.screen);
        EXPECT_EQ(host.window.left, 5);
        EXPECT_EQ(host.window.top, 6);
        EXPECT_TRUE(host.window.title.empty());
        EXPECT_TRUE(host.window.fullScreenSettings);
        closeDisplay();
        EXPECT_EQ(pointerScreen, nullptr);
    }
    // One screen closed for each of the six cases, so none is leaked or closed twice.
    EXPECT_EQ(host.closedScreens, 6);
}

TEST_F(DisplayTest, AScreenThatDoesNotOpenLeavesAFullScreenWindowOnTheDesktop)
{
    // A missing screen is not fatal: the window still opens with full-screen settings but no
    // screen, and the caller's size stays as it was.
    host.screenOpens = false;
    int width = 1280, height = 720, depth = 24;
    ASSERT_NE(open(true, width, height, depth), nullptr);
    EXPECT_EQ(host.window.screen, nullptr);
    EXPECT_TRUE(host.window.fullScreenSettings);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(pointerScreen, nullptr);
}

TEST_F(DisplayTest, AWindowThatDoesNotOpenLeavesNothingOpen)
{
    // The screen opens before the window, so when the window fails the screen has to be closed
    // again, and no splash picture may be left waiting.
    host.windowOpens = false;
    int width = 1280, height = 720, depth = 24;
    EXPECT_EQ(open(true, width, height, depth), nullptr);
    EXPECT_EQ(displayWindow, nullptr);
    EXPECT_EQ(pointerScreen, nullptr);
    EXPECT_EQ(host.closedScreens, 1);
    EXPECT_EQ(pendingSplashPicture(), nullptr);
}

TEST_F(DisplayTest, TheSplashPictureWaitsForTheContextUntilTheDisplayCloses)
{
    ASSERT_GT(splashPictureSize(), 10u);
    int width = 640, height = 360, depth = 24;
    ASSERT_NE(open(false, width, height, depth), nullptr);
    const SplashPicture* picture = pendingSplashPicture();
    ASSERT_NE(picture, nullptr);
    // A width of 2, not the built-in picture's 1920, shows that the waiting picture is what the
    // host's decoder returned.
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->pixels.size(), 8u);
    closeDisplay();
    EXPECT_EQ(pendingSplashPicture(), nullptr);

    // A picture that cannot be decoded only drops the splash; the window opens all the same.
    host.pictureDecodes = false;
    ASSERT_NE(open(false, width, height, depth), nullptr);
    EXPECT_EQ(pendingSplashPicture(), nullptr);
}

TEST_F(DisplayTest, ThePointerIsHiddenAndShownOverTheOpenWindowOnly)
{
    FakeWindow window;
    TestActivity activity;
    activity.showMousePointer(false);  // no window yet
    int width = 640, height = 360, depth = 24;
    ASSERT_NE(open(false, width, height, depth), nullptr);
    activity.showMousePointer(false);
    activity.showMousePointer(true);
    closeDisplay();
    activity.showMousePointer(false);
    // Four calls but two records: the first and last come while no display is open and must not
    // reach the window.
    EXPECT_EQ(window.pointerShown, (std::vector<bool>{false, true}));
}

TEST(SplashPicture, TheBuiltInPictureIsA1920By1080Png)
{
    const unsigned char* bytes = splashPictureData();
    ASSERT_GT(splashPictureSize(), 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 1, 3), "PNG");
    // Each byte is widened to unsigned before the shift, since a high byte moved up 24 places
    // could overflow a signed int. The bytes 00 00 07 80 give 7 * 256 + 128 = 1920.
    auto bigEndian = [bytes](int at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
            bytes[at + 3];
    };
    // The PNG signature takes 8 bytes and the chunk's length and type another 8, so the header
    // fields begin at offset 16.
    EXPECT_EQ(bigEndian(16), 1920u);  // the header chunk's width and height
    EXPECT_EQ(bigEndian(20), 1080u);
    EXPECT_EQ(bytes[25], 2);  // colour type: RGB without alpha
}
