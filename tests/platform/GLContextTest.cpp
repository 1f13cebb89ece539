/*
 * Checks how a GL context is created, chosen, refused and torn down, with a fake host in place of
 * real GL. The fixture installs the host, and each test sets its answers, such as a failing call,
 * a library version or missing names, before it calls create(). The results are then read from
 * three places: the host's event list, the captured log and the global function pointers. Back-end
 * choice and splash state are globals, so TearDown resets them after each test.
 */
#include "Display.h"
#include "GLContext.h"
#include "FakeGLHosts.h"
#include "StderrCapture.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <set>

using namespace GLFunctionTable;

namespace {

// Only the address matters: it gives the window a host handle that is not null.
int windowToken;

class GLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setHostGL(&host);
        window.hostWindow = &windowToken;
        window.innerWidth = 640;
        window.innerHeight = 360;
    }
    // The context is destroyed while the fake host is still set, because its release calls go
    // through that host. A test may have destroyed it already, so a second destroyGLContext must
    // do no harm.
    void TearDown() override
    {
        destroyGLContext();
        setHostGL(nullptr);
        skipMesaFlag = 0;
        splashShownFlag = 0;
        releaseSplashPicture();
    }

    // The log is replaced on each call, so the checks after a second creation see only that
    // creation's lines.
    bool create()
    {
        StderrCapture capture;
        bool created = createGLContext(&window);
        log = capture.text();
        return created;
    }
    // Cuts the log at line ends. For a last line without one, find gives npos; substr then takes
    // the rest, and start moves to the end of the log to stop the loop.
    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            lines.push_back(log.substr(start, end - start));
            start = end == std::string::npos ? log.size() : end + 1;
        }
        return lines;
    }

    RecordingGL gl;
    // The host refers to gl, so gl has to be declared before it.
    FakeHostGL host{gl};
    DisplayWindow window;
    std::string log;
};

const std::string tag = "TAG: TalvenordixGameEngine\t";

}  // namespace

TEST_F(GLContextTest, MesaComesFirstAndTheTooltypeSkipsIt)
{
    ASSERT_TRUE(create());
    EXPECT_TRUE(mesaBackendLive());
    EXPECT_EQ(logLines().at(0), tag + "MesaCreateWindowDrawable res: 0");
    EXPECT_EQ(logLines().at(3), tag + "Mesa GL Renderer");
    destroyGLContext();

    skipMesaFlag = 1;
    // Drops the events of the Mesa run, so that the list below shows the second creation alone and
    // proves that Mesa was not even tried.
    host.events.clear();
    ASSERT_TRUE(create());
    EXPECT_EQ(host.events, std::vector<std::string>{"createLibraryContext"});
    EXPECT_TRUE(oglesBackendLive());
    EXPECT_FALSE(mesaBackendLive());
    EXPECT_NE(log.find("OGLES 2 Renderer"), std::string::npos);
}

TEST_F(GLContextTest, AFailedMesaMakeCurrentReleasesMesaAndFallsBack)
{
    // Any result other than 0 counts as a failure; the two steps before this one still report 0.
    host.makeCurrentResult = 5;
    ASSERT_TRUE(create());
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], tag + "MesaCreateWindowDrawable res: 0");
    EXPECT_EQ(lines[1], tag + "MesaCreateContext res: 0");
    EXPECT_EQ(lines[2], tag + "MesaMakeCurrent res: 5");
    EXPECT_EQ(lines[3], tag + "OGLES 2 Renderer");
    // What Mesa had built is taken down in reverse order, context before drawable, and only then
    // is the other library's context created.
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"createDrawable", "createContext", "makeCurrent", "releaseCurrent",
                                        "deleteContext", "deleteDrawable", "createLibraryContext"}));
    EXPECT_FALSE(mesaBackendLive());
}

TEST_F(GLContextTest, TheLibraryVersionCheckRefuses118)
{
    struct Case
    {
        // Major version and revision are compared together: 0.40 fails despite its high revision,
        // and 2.0 passes although 0 is below 19.
        int version, revision;
        bool accepted;
    } cases[] = {{1, 18, false}, {0, 40, false}, {1, 19, true}, {2, 0, true}};
    skipMesaFlag = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + "." + std::to_string(c.revision));
        host.libraryVersion = c.version;
        host.libraryRevision = c.revision;
        EXPECT_EQ(create(), c.accepted);
        // The message must appear exactly when the version is refused, so both sides of the
        // comparison turn with accepted.
        EXPECT_EQ(log.find("ogles2.library 1.19 or newer required for Warp3DNova renderer") != std::string::npos,
                  !c.accepted);
        destroyGLContext();
    }
}

TEST_F(GLContextTest, ARequiredNameEndsTheLookupAndAnOptionalOneStaysNull)
{
    // Creation succeeds without these three names. The missing glGetError is still logged, so a
    // "not found" line alone does not mean that creation failed.
    host.missing = {"glGetError", "glBlitFramebuffer", "glGenQueries"};
    ASSERT_TRUE(create());
    EXPECT_EQ(glGetError, nullptr);
    EXPECT_EQ(glBlitFramebuffer, nullptr);
    EXPECT_EQ(glGenQueries, nullptr);
    EXPECT_NE(glClear, nullptr);
    EXPECT_NE(log.find("glGetError not found (MESA)"), std::string::npos);
    destroyGLContext();

    // glClear is required on either back end. Its line must be the last in the log, as the look-up
    // stops there; under Mesa this also shows that a missing name does not lead to a fallback.
    for (bool oglesOnly : {false, true}) {
        skipMesaFlag = oglesOnly;
        host.missing = {"glClear"};
        EXPECT_FALSE(create());
        EXPECT_EQ(logLines().back(), tag + (oglesOnly ? "glClear not found (OGLES2)" : "glClear not found (MESA)"));
        destroyGLContext();
    }
}

TEST_F(GLContextTest, OptionalNamesFollowTheContextVersionNotTheAddress)
{
    struct Case
    {
        int version;
        bool multisampleStorage;
    } cases[] = {{30, false}, {32, true}};
    for (const Case& c : cases) {
        // No name is listed as missing here, so the context version alone decides whether the
        // multisample pointer is filled in.
        host.contextVersion = c.version;
        ASSERT_TRUE(create());
        EXPECT_EQ(glTexStorage2DMultisample != nullptr, c.multisampleStorage) << c.version;
        EXPECT_EQ(glGetTexImage, nullptr);  // desktop GL only
        EXPECT_EQ(glPointSize, nullptr);
        EXPECT_NE(glVertexAttribIPointer, nullptr);
        destroyGLContext();
    }
}

// Follows the splash from the decoded picture to the screen, then checks when swaps reach the
// host. The splash makes the first swap itself.
TEST_F(GLContextTest, TheSplashIsBlitOnceAndSwapsPresentNothingWhileItShows)
{
    // A picture waits only after openDisplay: the fake display decodes a 2 x 1 one.
    FakeHostDisplay splashHost;
    splashHost.pictureDecodes = true;
    setHostDisplay(&splashHost);
    int w = 640, h = 360, d = 24;
    DisplayWindow* opened = openDisplay(false, "", 0, 0, w, h, d, 0);
    ASSERT_NE(opened, nullptr);

    StderrCapture capture;
    ASSERT_TRUE(createGLContext(opened));
    EXPECT_EQ(splashShownFlag, 1);
    EXPECT_EQ(host.swaps, 1);
    // Target GL_TEXTURE_2D, format GL_RGBA, 2 x 1 pixels of GL_UNSIGNED_BYTE: the size is that of
    // the decoded picture, not of the window.
    EXPECT_TRUE(gl.has("glTexImage2D 3553 0 6408 2 1 0 6408 5121 p"));
    EXPECT_TRUE(gl.has("glBlitFramebuffer 0 0 2 1 0 360 640 0 16384 9729"));  // flipped, stretched
    EXPECT_EQ(gl.count("glDeleteTextures"), 1);
    EXPECT_EQ(gl.count("glDeleteFramebuffers"), 1);
    // The picture is given up once it has been drawn, so a later context would find none waiting.
    EXPECT_EQ(pendingSplashPicture(), nullptr);

    // While splashShownFlag is 1 the swap is swallowed, which keeps the splash on screen; the
    // count stays at 1.
    swapGLBuffers();
    EXPECT_EQ(host.swaps, 1);
    splashShownFlag = 0;
    setGLSwapInterval(0);  // vsync off: Mesa applies it at the next swap
    swapGLBuffers();
    swapGLBuffers();
    EXPECT_EQ(host.swaps, 3);
    // Two swaps took the count from 1 to 3, yet the interval was handed over once: it is applied
    // at the first swap after the change and not repeated.
    EXPECT_EQ(host.intervals, std::vector<int>{0});

    // splashHost is local to this test, so the display is closed and the host unset before it goes
    // out of scope.
    closeDisplay();
    setHostDisplay(nullptr);
}
