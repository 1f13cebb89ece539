/*
 * Builds a renderer over fake GL, display and activity objects and checks what start-up leaves
 * behind: the surface, the log, the global flags and the order of window and context events. A
 * test first shapes the fakes or the global flags, since the constructor reads them, and then
 * calls start(), which runs the constructor with stderr captured. A start-up that fails still
 * returns an object, and its null surface is the sign of failure.
 */
#include "CBoneBuffer.h"
#include "CEGL20Renderer.h"
#include "CShaderProgram.h"
#include "CSpriteBatch.h"
#include "CVertexBuffer.h"
#include "Display.h"
#include "FakeGLHosts.h"
#include "FakeRequester.h"
#include "GLContext.h"
#include "ShaderPrelude.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The fakes are declared before the renderer, so they are destroyed after it and are still there
// while it shuts down.
class RendererStartup : public ::testing::Test
{
protected:
    // The global pointer is cleared before the object it may point at is deleted. The flags
    // outlive the fixture, so a value one test set would otherwise reach the next one.
    void TearDown() override
    {
        ::renderer = nullptr;
        made.reset();
        skipMesaFlag = 0;
        windowedFlag = 1;
        windowDepthBuffer = true;
    }

    // Starts a renderer in a folder of its own holding the given "config.ini" (none for null).
    CEGL20Renderer* start(const char* config = nullptr)
    {
        if (config)
            writeFileBytes(folder / "config.ini", config);
        // Both guards last until the function returns, so the constructor runs inside the folder
        // and under the capture.
        CurrentDirectory inFolder(folder.path());
        StderrCapture capture;
        made = std::make_unique<CEGL20Renderer>(&activity);
        // Replaces the text of an earlier start, so the log holds the latest start-up alone.
        log = capture.text();
        return made.get();
    }
    bool logged(const std::string& message) const
    {
        // The tab in front and the newline behind make this match a whole line, not a message that
        // is merely part of a longer one.
        return log.find("TAG: TalvenordixGameEngine\t" + message + "\n") != std::string::npos;
    }
    size_t position(const std::vector<std::string>& events, const std::string& event) const
    {
        // An event that is absent gives events.size(). A comparison of two positions therefore
        // needs a check that the later event was found.
        return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
    }

    FakeWindow window;
    TestActivity activity;
    HeadlessGL headless;
    TempFolder folder;
    std::unique_ptr<CEGL20Renderer> made;
    std::string log;
};

}  // namespace

TEST_F(RendererStartup, OpensTheWindowLogsWhatGLOffersAndLoadsThePrograms)
{
    // Set before start(), because the limit is logged during construction.
    headless.gl.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    CEGL20Renderer* r = start();
    ASSERT_NE(r->getSurface(), nullptr) << log;
    EXPECT_EQ(r->getSurface()->width, 1280);
    EXPECT_EQ(r->getSurface()->height, 720);
    EXPECT_EQ(headless.display.window.innerWidth, 1280);  // the activity's window size
    EXPECT_EQ(headless.display.window.title, windowTitle);
    EXPECT_TRUE(logged("Mesa GL Renderer"));
    EXPECT_TRUE(logged("OpenGLVersion: OpenGL ES 3.0 MesaVendor: Mesa"));
    EXPECT_TRUE(logged("MaxVertexAttribs: 16"));
    EXPECT_NE(log.find("TAG: Renderer: \tsurface created1280x720\n"), std::string::npos) << log;
    EXPECT_EQ(r->getName(), "Mesa");
    EXPECT_EQ(shadowSupport, 2);
    EXPECT_EQ(maxShadowQuality, 3);
    EXPECT_NE(program2D, nullptr);
    EXPECT_NE(program3D, nullptr);
    // Compile and link failures are logged under this tag, so its absence means that no program
    // failed.
    EXPECT_EQ(log.find("TAG: Shader"), std::string::npos);
    EXPECT_EQ(r->maxLights, 8u);
    EXPECT_EQ(activity.fullscreen, 0);  // without the "fullscreen" tooltype
}

TEST_F(RendererStartup, TheSwapIntervalIsAppliedOnceTheRendererIsPublished)
{
    CEGL20Renderer* r = start("<config vsync=\"0\" fullscreen=\"false\" windowWidth=\"640\" windowHeight=\"360\"/>");
    ASSERT_NE(r->getSurface(), nullptr);
    EXPECT_EQ(r->getSurface()->width, 640);
    ::renderer = r;
    r->init();
    splashShownFlag = 0;
    r->swapBuffers();
    // One entry after construction, init and swapBuffers together: the interval was neither set
    // early nor set twice.
    EXPECT_EQ(headless.context.intervals, std::vector<int>{0});
    EXPECT_EQ(vsyncMode, 0);
    delete spriteBatch;  // init made it; it goes before the renderer, as at shut-down
    spriteBatch = nullptr;
}

// A window without a depth buffer is only kept where the 3D can have its depth in a target.
TEST_F(RendererStartup, AWindowWithoutDepthIsOpenedAgainWithDepthWhereNoDepthTargetCanBeMade)
{
    struct Case
    {
        const char* what;
        bool askedForDepth;
        // What the fake GL answers when a framebuffer's completeness is checked.
        GLenum targetStatus;
        std::vector<std::string> windows;  // the display's events
        bool depthAtTheEnd;
    } const cases[] = {
        {"depth asked for", true, GL_FRAMEBUFFER_UNSUPPORTED, {"openWindow"}, true},
        {"targets with depth work", false, GL_FRAMEBUFFER_COMPLETE, {"openWindow"}, false},
        {"no target with depth", false, GL_FRAMEBUFFER_UNSUPPORTED, {"openWindow", "closeWindow", "openWindow"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This flag is input and result at once. In the last case it goes in false and comes out
        // true, because the window was opened again with depth.
        windowDepthBuffer = c.askedForDepth;
        headless.gl.framebufferStatus = c.targetStatus;
        // The three cases share one context, so the events of the case before must go.
        headless.context.events.clear();
        FakeRequester requester;
        CEGL20Renderer* r = start();
        ASSERT_NE(r->getSurface(), nullptr) << log;
        EXPECT_EQ(r->getSurface()->width, 1280);
        EXPECT_NE(program3D, nullptr);  // the programs are built on the context that stays
        std::vector<std::string> windows;
        for (const std::string& event : headless.context.events)
            if (event == "openWindow" || event == "closeWindow")
                windows.push_back(event);
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(headless.display.window.depthBuffer, c.depthAtTheEnd);
        EXPECT_EQ(windowDepthBuffer, c.depthAtTheEnd);
        // The message is expected just where the case lists more than one window event, which is
        // the last case with its three.
        EXPECT_EQ(logged("no render target with a depth buffer of 1280x720: the window is opened again with one"),
                  c.windows.size() > 1)
            << log;
        EXPECT_TRUE(requester.calls.empty()) << "the check is not the player's business";
        // Without this the next start() would build its renderer while the old one is still alive,
        // since the assignment deletes the old object only after the new one is made.
        made.reset();
    }
}

TEST_F(RendererStartup, ForceOGL1EndsTheStartUpWithItsOneLine)
{
    CEGL20Renderer* r = start("<config forceOGL1=\"1\"/>");
    EXPECT_EQ(r->getSurface(), nullptr);
    // The whole log is compared, so one further line from any later step would fail the test.
    EXPECT_EQ(log, "TAG: TalvenordixGameEngine\tforce OGL1\n");
    EXPECT_TRUE(headless.context.events.empty());
}

TEST_F(RendererStartup, AFailedContextClosesTheDisplay)
{
    // A GL function the context cannot supply. Start-up gives up over it after the window is open,
    // hence the one closed window below.
    headless.context.missing = {"glClear"};
    CEGL20Renderer* r = start();
    EXPECT_EQ(r->getSurface(), nullptr);
    EXPECT_TRUE(logged("OGLInitAfterContext error"));
    EXPECT_EQ(displayWindow, nullptr);
    EXPECT_EQ(headless.display.closedWindows, 1);
}

TEST_F(RendererStartup, ARequiredProgramThatFailsDestroysTheContextBeforeTheDisplay)
{
    headless.gl.linkStatus = GL_FALSE;
    CEGL20Renderer* r = start();
    EXPECT_EQ(r->getSurface(), nullptr);
    EXPECT_EQ(displayWindow, nullptr);
    const std::vector<std::string>& events = headless.context.events;
    // Asserted first because an absent event counts as last. If "deleteContext" were missing, its
    // position would be the list's size and the next check would fail as well.
    ASSERT_LT(position(events, "closeWindow"), events.size());
    EXPECT_LT(position(events, "deleteContext"), position(events, "closeWindow"));
    made.reset();  // deleting a renderer without a surface is safe
}

TEST_F(RendererStartup, TheOpenGLESBranchKeepsFixedLocationsInVertexArraysAndHasNoBoneBuffers)
{
    skipMesaFlag = 1;
    CEGL20Renderer* r = start();
    ASSERT_NE(r->getSurface(), nullptr) << log;
    EXPECT_TRUE(logged("OGLES 2 Renderer"));
    EXPECT_EQ(r->createBoneBuffer(100), nullptr);

    r->useProgram(program2D);
    EXPECT_EQ(vertexAttribLocations[attributePosition], program2D->loc.vPosition);  // the program's own
    static const float data[32] = {};
    // 128 bytes with a stride of 32 make four vertices. The bone indices start at byte 12, behind
    // three position floats of four bytes.
    CVertexBuffer* buffer = r->createVertexBuffer(128, data, vertexTagPositionComponents, 3, vertexTagPositionStride,
                                                  32, vertexTagBoneIndexComponents, 4, vertexTagBoneIndexOffset, 12,
                                                  vertexTagBoneIndexStride, 32, vertexTagEnd);
    headless.gl.clear();
    r->bindVertexBuffer(buffer);
    // The recording writes a null pointer as 0 and others as p, so offset 0 shows as 0 here and
    // the bones' offset of 12 shows as p.
    EXPECT_TRUE(headless.gl.has("glVertexAttribPointer 0 3 5126 0 32 0"));
    EXPECT_TRUE(headless.gl.has("glEnableVertexAttribArray 7"));
    EXPECT_TRUE(headless.gl.has("glVertexAttribIPointer 7 4 5124 32 p"));  // integer bone indices
    r->deleteVertexBuffer(buffer);
    r->useProgram(nullptr);
}
