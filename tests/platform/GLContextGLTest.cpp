/*
 * Opens a window and a context on the host's real GL and checks the result for both back ends.
 * skipMesaFlag picks the back end and must be set before createGLContext. Each case collects the
 * start-up log, looks at the function pointers and the splash flag, and then closes the context
 * and the display so that the next case starts afresh.
 */
#include "Display.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "StderrCapture.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

using namespace GLFunctionTable;

namespace {

// The log is kept with the result so that a failed check can print what the start-up wrote.
struct ContextRun
{
    std::string log;
    bool created = false;
    int width = 320, height = 200, depth = 24;
};

// If no window opens, created stays false and the log tells why. The capture begins before
// openDisplay, so messages from the display are collected as well.
ContextRun openWindowAndContext(bool oglesOnly)
{
    ContextRun run;
    skipMesaFlag = oglesOnly ? 1 : 0;
    StderrCapture capture;
    DisplayWindow* window = openDisplay(false, "context test", 0, 0, run.width, run.height, run.depth, 0);
    if (window)
        run.created = createGLContext(window);
    run.log = capture.text();
    return run;
}

// The context goes before the window it was made for. Both flags are put back because they are
// globals: a splash flag left at 1 would let the next case pass its splash check without showing
// one.
void closeAll()
{
    destroyGLContext();
    closeDisplay();
    splashShownFlag = 0;
    skipMesaFlag = 0;
}

}  // namespace

TEST(GLContext, BothBackEndsGiveAnES3ContextWithTheirMessagesAndShowTheSplash)
{
    struct Case
    {
        bool oglesOnly;
        const char* renderedLine;
        const char* absentLine;
    } cases[] = {
        {false, "Mesa GL Renderer", "OGLES 2 Renderer"},
        {true, "OGLES 2 Renderer", "MesaCreateWindowDrawable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderedLine);
        ContextRun run = openWindowAndContext(c.oglesOnly);
        ASSERT_TRUE(run.created) << run.log;
        EXPECT_NE(run.log.find(c.renderedLine), std::string::npos) << run.log;
        // The line of the other back end must be missing, which shows that the chosen one was used
        // directly and not reached as a fallback.
        EXPECT_EQ(run.log.find(c.absentLine), std::string::npos) << run.log;
        EXPECT_EQ(mesaBackendLive(), !c.oglesOnly);
        EXPECT_EQ(run.width, 320);
        EXPECT_EQ(run.height, 200);

        ASSERT_NE(glGetString, nullptr);
        std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
        // Names that OpenGL ES lacks stay null although Mesa would hand out an address.
        EXPECT_EQ(glGetTexImage, nullptr);
        EXPECT_EQ(glDrawBuffer, nullptr);
        EXPECT_NE(glBlitFramebuffer, nullptr);
        EXPECT_NE(glBindVertexArray, nullptr);
        EXPECT_EQ(splashShownFlag, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        closeAll();
    }
}
