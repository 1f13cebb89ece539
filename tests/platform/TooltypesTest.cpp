/*
 * Argument lists go through readTooltypes, and the global start settings it fills are then
 * compared with the expected values, including those for malformed and unknown arguments.
 */
#include "Tooltypes.h"

#include <gtest/gtest.h>

namespace {

// Puts back the values that stand when no argument is given, as the first case shows.
void resetTooltypes()
{
    displayModeId = 0xFFFFFFFFu;
    requestedScreenWidth = requestedScreenHeight = requestedScreenDepth = 0;
    windowedFlag = 1;
    skipMesaFlag = 0;
}

TEST(Tooltypes, ArgumentsSetTheStartSettings)
{
    // Keys match in either case but only as a whole. The presence of fullscreen clears
    // windowedFlag, even when written as "fullscreen=no".
    struct Case
    {
        std::vector<std::string> args;
        uint32_t mode;
        int32_t width, height, depth;
        int16_t windowed;
        uint8_t skipMesa;
    } cases[] = {
        {{}, 0xFFFFFFFFu, 0, 0, 0, 1, 0},
        {{"screenSize=1920x1080", "fullscreen", "renderer=OGLES2"}, 0xFFFFFFFFu, 1920, 1080, 0, 0, 1},
        {{"screenSize=800x"}, 0xFFFFFFFFu, 800, 0, 0, 1, 0},  // a width alone
        {{"displayID=0x50011000", "screenDepth=16"}, 0x50011000u, 0, 0, 16, 1, 0},
        {{"displayid=010", "SCREENDEPTH=deep"}, 8u, 0, 0, 0, 1, 0},  // octal; not numeric gives 0
        {{"renderer=mesa", "fullscreen=no"}, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
        {{"screenSizeX=5x5", "fullscreenish"}, 0xFFFFFFFFu, 0, 0, 0, 1, 0},  // other keys
    };
    for (const Case& c : cases) {
        // Settings an argument does not name keep their value, so without this one case would leak
        // into the next.
        resetTooltypes();
        readTooltypes(c.args);
        EXPECT_EQ(displayModeId, c.mode);
        EXPECT_EQ(requestedScreenWidth, c.width);
        EXPECT_EQ(requestedScreenHeight, c.height);
        EXPECT_EQ(requestedScreenDepth, c.depth);
        EXPECT_EQ(windowedFlag, c.windowed);
        EXPECT_EQ(skipMesaFlag, c.skipMesa);
    }
    // Leaves the globals as later tests in the same process expect them.
    resetTooltypes();
}

}  // namespace
