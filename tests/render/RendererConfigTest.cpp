/*
 * Checks which settings a RendererConfig ends up with for a given config text, or for none at all.
 * Each case goes through configFrom, which fills a fresh config and returns it, so nothing carries
 * over from one case to the next. The tables pair a text with the values expected from it, and a
 * null text stands for having no file. The last test also captures stderr to see whether a refused
 * size was reported.
 */
#include "CXmlDocument.h"
#include "RendererConfig.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

namespace {

// The tooltype is set before the rules run because the size without a file depends on it: width
// 1280 when it is true, 0 when it is false.
RendererConfig configFrom(const char* text, bool windowedTooltype = true)
{
    RendererConfig config;
    config.windowedTooltype = windowedTooltype;
    TiXmlDocument* document = text ? CXmlDocument::parse(text, "config.ini") : nullptr;
    // A null document would be applied as if there were no file, so a text that gives one is
    // reported here by its content.
    if (text) {
        EXPECT_NE(document, nullptr) << text;
    }
    applyRendererConfig(document, config);
    CXmlDocument::free(document);
    return config;
}

}  // namespace

// A value that is neither "2" nor a true word switches vsync off: "3" gives 0 and is not clamped
// to 2. A missing attribute gives 1, the same as a missing file.
TEST(RendererConfig, VsyncIsModeTwoOrABooleanThatDefaultsToOn)
{
    struct Case
    {
        const char* text;
        int mode;
    } cases[] = {
        {"<config vsync=\"2\"/>", 2},
        {"<config vsync=\"TRUE\"/>", 1},
        {"<config vsync=\"1\"/>", 1},
        {"<config vsync=\"3\"/>", 0},
        {"<config vsync=\"off\"/>", 0},
        {"<config/>", 1},
        {nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configFrom(c.text).vsyncMode, c.mode) << (c.text ? c.text : "no file");
}

TEST(RendererConfig, TheWindowSizeRuleRunsWithTheFilesFullScreenFlag)
{
    struct Case
    {
        const char* what;
        const char* text;
        // Without a file fullscreen stays 1 although the start is windowed, so it is the tooltype
        // that picks 1280 x 720 there.
        int fullscreen, width, height;
    } cases[] = {
        // Without a file nothing changes: the activity's own window size.
        {"no file", nullptr, 1, 1280, 720},
        {"a window", "<config fullscreen=\"false\" windowWidth=\"800\" windowHeight=\"600\"/>", 0, 800, 600},
        {"the window size wins over the screen size",
         "<config fullscreen=\"0\" windowWidth=\"800\" windowHeight=\"600\" screenWidth=\"1024\" "
         "screenHeight=\"768\"/>",
         0, 800, 600},
        {"full screen in the file: the screen size",
         "<config fullscreen=\"true\" windowWidth=\"800\" windowHeight=\"600\" screenWidth=\"1024\" "
         "screenHeight=\"768\"/>",
         1, 1024, 768},
        {"one screen edge is not a size", "<config fullscreen=\"1\" screenWidth=\"1024\"/>", 1, 0, 0},
        {"an empty file: window size 0, the display's own", "<config fullscreen=\"false\"/>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RendererConfig config = configFrom(c.text);
        EXPECT_EQ(config.fullscreen, c.fullscreen);
        EXPECT_EQ(config.requestedWidth, c.width);
        EXPECT_EQ(config.requestedHeight, c.height);
    }
    // Started full screen by the tooltype and without a file, the display chooses the size.
    RendererConfig fullScreenStart = configFrom(nullptr, false);
    // The first case has the same null text and gets 1280, so the tooltype alone makes the
    // difference.
    EXPECT_EQ(fullScreenStart.requestedWidth, 0);
}

// forceOGL1 takes a number or a word in mixed case and, unlike vsync, is off when the attribute or
// the file is missing.
TEST(RendererConfig, MonitorAndForceOGL1)
{
    EXPECT_EQ(configFrom("<config monitor=\"0\"/>").monitorIndex, 0);
    EXPECT_EQ(configFrom("<config monitor=\"1\"/>").monitorIndex, 0);  // no monitor count
    EXPECT_TRUE(configFrom("<config forceOGL1=\"1\"/>").forceOGL1);
    EXPECT_TRUE(configFrom("<config forceOGL1=\"True\"/>").forceOGL1);
    EXPECT_FALSE(configFrom("<config/>").forceOGL1);
    EXPECT_FALSE(configFrom(nullptr).forceOGL1);
}

// "1e308" reads as the number 1: a size is taken only as a plain number of pixels in range, and
// one that is not keeps the size the program has without the file, with a line that says so.
TEST(RendererConfig, ASizeOutOfRangeKeepsTheDefaultAndIsLogged)
{
    struct Case
    {
        const char* text;
        // Width and height stand or fall together: 1600 with -900 gives 1280 x 720, not 1600 x
        // 720. Edges of 100 and 16384 are still accepted, 50 is not.
        int width, height;
        bool logged;
    } cases[] = {
        {"<config fullscreen=\"false\" windowWidth=\"1e308\" windowHeight=\"1e308\"/>", 1280, 720, true},
        {"<config fullscreen=\"false\" windowWidth=\"1600\" windowHeight=\"-900\"/>", 1280, 720, true},
        {"<config fullscreen=\"false\" windowWidth=\"99999999999\" windowHeight=\"900\"/>", 1280, 720, true},
        {"<config fullscreen=\"false\" windowWidth=\"50\" windowHeight=\"50\"/>", 1280, 720, true},
        {"<config fullscreen=\"false\" windowWidth=\"0x640\" windowHeight=\"900\"/>", 1280, 720, true},
        {"<config fullscreen=\"false\" windowWidth=\"1600\" windowHeight=\"900\"/>", 1600, 900, false},
        {"<config fullscreen=\"false\" windowWidth=\"100\" windowHeight=\"16384\"/>", 100, 16384, false},
        // Full screen: a screen size that is no size leaves the display's own.
        {"<config fullscreen=\"true\" screenWidth=\"1e308\" screenHeight=\"1080\"/>", 0, 0, true},
        {"<config fullscreen=\"true\" screenWidth=\"1920\" screenHeight=\"1080\"/>", 1920, 1080, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The capture has to exist before configFrom runs, and a new one for each case keeps an
        // earlier case's line from counting.
        StderrCapture log;
        RendererConfig config = configFrom(c.text);
        EXPECT_EQ(config.requestedWidth, c.width);
        EXPECT_EQ(config.requestedHeight, c.height);
        EXPECT_EQ(log.text().find("config.ini: ") != std::string::npos, c.logged) << log.text();
    }
}
