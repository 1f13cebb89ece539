/*
 * Creates, binds, shares and deletes render targets on a GL function table that records its calls,
 * and compares those calls and the records' fields with what a request should lead to. A test
 * starts a renderer through the fixture, on Mesa or on the OpenGL ES library branch, empties the
 * recording with clear(), does one step and then counts or looks up lines of text such as
 * "glDrawBuffers 1 p 0". Since counts cover what came after the last clear(), its place before a
 * step is part of the check. Faults are provoked by setting the recorder's failingCall or
 * framebufferStatus, and messages to the user are caught by the fake requester.
 */
#include "CEGL20Renderer.h"
#include "CRenderTarget.h"
#include "CTexture.h"
#include "FakeGLHosts.h"
#include "FakeRequester.h"
#include "Log.h"
#include "ShaderPrelude.h"
#include "StderrCapture.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A long long holds both a signed GLint and the whole range of an unsigned GL name or enum, so
// neither changes its value on the way into the text.
std::string number(long long value)
{
    return std::to_string(value);
}

// Builds the recorded line of a texture allocation, with enums in decimal. The fixed zeros are the
// mip level, the border and, at the end, the pixel pointer, as storage is made without a picture.
// For GL_RGB at 64 by 32 with unsigned bytes it gives "glTexImage2D 3553 0 6407 64 32 0 6407 5121
// 0".
std::string texImage(GLenum internalFormat, int width, int height, GLenum format, GLenum type)
{
    return "glTexImage2D 3553 0 " + number(internalFormat) + " " + number(width) + " " + number(height) + " 0 " +
        number(format) + " " + number(type) + " 0";
}

std::string texParameter(GLenum name, GLint value)
{
    return "glTexParameteri 3553 " + number(name) + " " + number(value);
}

// A renderer on the recording GL table, on Mesa or on the OpenGL ES library branch.
class RenderTargets : public ::testing::Test
{
protected:
    // The renderer goes first, while the flag still has the value it was started with. The flag is
    // global, so it is put back to 0 for the tests that follow.
    void TearDown() override
    {
        headless.reset();
        skipMesaFlag = 0;
    }

    // Sets the flag before building the renderer, so that it starts on the chosen branch. The
    // reference stays valid only until the next start() or a reset of headless, which owns the
    // renderer.
    CEGL20Renderer& start(bool library = false)
    {
        skipMesaFlag = library ? 1 : 0;
        headless = std::make_unique<HeadlessRenderer>(&activity);
        return *headless->renderer;
    }
    RecordingGL& gl() { return headless->gl; }

    FakeWindow window;
    TestActivity activity;
    FakeRequester requester;
    // Declared after the activity it is given a pointer to, so it would also be destroyed before
    // it.
    std::unique_ptr<HeadlessRenderer> headless;
};

}  // namespace

TEST_F(RenderTargets, OnMesaTheColourAndDepthFormatsAndDrawBuffersFollowTheRequest)
{
    CEGL20Renderer& r = start();
    const std::string rgb = texImage(GL_RGB, 64, 32, GL_RGB, GL_UNSIGNED_BYTE);
    const std::string rgbFloat = texImage(GL_RGBA16F, 64, 32, GL_RGBA, GL_FLOAT);
    const std::string depth = texImage(GL_DEPTH_COMPONENT24, 64, 32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    // The cases vary the number of colour textures, the depth and the float format. With no colour
    // at all the list of draw buffers still has one entry, which is 0.
    struct Case
    {
        int colours;
        bool depth, floatColour;
        const char* drawBuffers;
    } cases[] = {
        {3, false, false, "glDrawBuffers 3 p 36064 36065 36066"},
        {1, true, false, "glDrawBuffers 1 p 36064"},
        {0, true, false, "glDrawBuffers 1 p 0"},
        {2, false, true, "glDrawBuffers 2 p 36064 36065"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + (c.depth ? " with depth" : "") + (c.floatColour ? " float" : ""));
        // Drops the calls of start-up and of the case before, so that the counts below belong to
        // this one target.
        gl().clear();
        CRenderTarget* target = c.floatColour ? r.createFloatRenderTarget(64, 32, c.colours, c.depth, 0, false)
                                              : r.createRenderTarget(64, 32, c.colours, c.depth, 0, false);
        ASSERT_NE(target, nullptr);
        // One image for each colour and one for the depth: 3 + 0, 1 + 1, 0 + 1 and 2 + 0 over the
        // four cases. The depth counts here although the last argument is false, as on Mesa it is
        // a texture either way.
        EXPECT_EQ(gl().count("glTexImage2D"), c.colours + (c.depth ? 1 : 0));
        EXPECT_EQ(gl().has(depth), c.depth);
        EXPECT_EQ(gl().has(c.floatColour ? rgbFloat : rgb), c.colours > 0);
        EXPECT_EQ(gl().count("glFramebufferTexture2D"), c.colours + (c.depth ? 1 : 0));
        EXPECT_EQ(gl().callsOf("glDrawBuffers"), std::vector<std::string>{c.drawBuffers});
        EXPECT_EQ(gl().count("glGenFramebuffers"), 1);
        // Runs over all slots, beyond the colours asked for, so that a slot left filled by mistake
        // is noticed too.
        for (int i = 0; i < CRenderTarget::maxColorTextures; ++i) {
            CTexture* texture = target->colorTextures[i];
            ASSERT_EQ(texture != nullptr, i < c.colours);
            if (!texture)
                continue;
            EXPECT_EQ(texture->loaded, 1);  // drawing it never looks for a picture file
            EXPECT_EQ(texture->width, 64);
            EXPECT_EQ(texture->glHeight, 32);
            EXPECT_EQ(texture->glId, static_cast<int>(target->colorIds[i]));
            EXPECT_NE(texture->quadBuffer, nullptr);
        }
        ASSERT_EQ(target->depthTexture != nullptr, c.depth);
        if (c.depth) {
            // Unlike the colour textures, the depth texture is not marked as loaded.
            EXPECT_EQ(target->depthTexture->loaded, 0);
        }
        EXPECT_FALSE(target->isMultisampled());
        EXPECT_FALSE(target->colorDirty);
        // The projection maps the target's pixels with y running down from the top edge.
        EXPECT_FLOAT_EQ(target->projection.m[0], 2.0f / 64.0f);
        // The target's 64 by 32 pixels have to cover the clip range from -1 to 1, which is 2 wide:
        // 2 / 64 = 0.03125 per pixel across and -2 / 32 = -0.0625 per pixel down.
        EXPECT_FLOAT_EQ(target->projection.m[5], -2.0f / 32.0f);
        EXPECT_EQ(gl().count("glEnable 32925"), 0);  // OpenGL ES has no multisample switch
        r.deleteRenderTarget(target);
    }
    EXPECT_TRUE(requester.calls.empty());
}

TEST_F(RenderTargets, TheOpenGLESLibraryGetsOneColourTextureNoSamplesAndNoDrawBuffers)
{
    CEGL20Renderer& r = start(true);
    // Asks for no colour texture and 4 samples. This branch answers with one colour texture and no
    // multisampling, so a caller has to read the record and not rely on its request.
    CRenderTarget* target = r.createRenderTarget(640, 360, 0, true, 4, true);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->colorTextures[0], nullptr);
    EXPECT_EQ(target->colorTextures[1], nullptr);
    EXPECT_FALSE(target->isMultisampled());
    EXPECT_TRUE(gl().has(texImage(GL_RGB, 640, 360, GL_RGB, GL_UNSIGNED_BYTE)));
    EXPECT_TRUE(gl().has(texImage(GL_DEPTH_COMPONENT32F, 640, 360, GL_DEPTH_COMPONENT, GL_FLOAT)));
    EXPECT_EQ(gl().count("glTexStorage2DMultisample"), 0);
    EXPECT_EQ(gl().count("glDrawBuffers"), 0);
    r.deleteRenderTarget(target);

    // Without depth as texture the depth is a renderbuffer, deleted as one.
    gl().clear();
    // Here the last argument decides: false gives a renderbuffer, where Mesa would still make a
    // depth texture.
    target = r.createRenderTarget(320, 180, 1, true, 0, false);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->depthIsRenderbuffer);
    EXPECT_TRUE(gl().has("glRenderbufferStorage 36161 33190 320 180"));
    EXPECT_TRUE(gl().has("glFramebufferRenderbuffer 36160 36096 36161 " + number(target->depthId)));
    EXPECT_EQ(gl().count("glTexImage2D"), 1);                   // the colour texture only
    EXPECT_EQ(r.getRenderTargetDepthTexture(target), nullptr);  // nothing to sample
    // This one has a depth texture of its own, so the missing attach call below can only come from
    // the renderbuffer of the first target.
    CRenderTarget* other = r.createRenderTarget(320, 180, 1, true, 0, true);
    gl().clear();
    r.shareDepthTexture(other, target);  // nor to attach elsewhere
    EXPECT_EQ(gl().count("glFramebufferTexture2D"), 0);
    r.deleteRenderTarget(other);
    gl().clear();
    r.deleteRenderTarget(target);
    // Textures and renderbuffers have separate names in GL, so the depth name must go to the
    // delete call of its own kind. Passed to glDeleteTextures it could hit an unrelated texture
    // and leave the renderbuffer alive.
    EXPECT_EQ(gl().callsOf("glDeleteRenderbuffers").size(), 1u);
    EXPECT_EQ(gl().callsOf("glDeleteTextures").size(), 1u);  // the colour texture
}

TEST_F(RenderTargets, ShadowTargetsCompareInHardwareOnlyWhereComparisonSamplersExist)
{
    // The lines that must be recorded and those that must not. The absent ones catch a branch that
    // sets up the other kind of comparison as well.
    struct Case
    {
        bool library;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {false,
         {texParameter(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE),
          texParameter(GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL), "glDrawBuffers 1 p 0"},
         {texParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST)}},
        {true,
         {texParameter(GL_TEXTURE_COMPARE_MODE, GL_NONE), texParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST)},
         {texParameter(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library ? "OpenGL ES library" : "Mesa");
        CEGL20Renderer& r = start(c.library);
        CRenderTarget* target = r.createShadowRenderTarget(512, 512);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target->depthTexture, nullptr);
        EXPECT_FALSE(target->depthIsRenderbuffer);
        for (const std::string& line : c.expected) {
            EXPECT_TRUE(gl().has(line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(gl().has(line)) << line;
        }
        if (!c.library) {
            // The last filter set on the depth texture is the linear one of the comparison.
            std::vector<std::string> filters = gl().callsOf("glTexParameteri 3553 10241");
            EXPECT_EQ(filters.back(), texParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        }
        // On Mesa a shadow target has no colour texture, so slot 0 is checked. The library branch
        // may give it one in slot 0, so there the check starts at slot 1.
        EXPECT_EQ(target->colorTextures[c.library ? 1 : 0], nullptr);
        // Without this, the assignment in start() would build the next renderer before destroying
        // this one, and two would be alive at once.
        headless.reset();
    }

    CEGL20Renderer& r = start();
    const int32_t support = shadowSupport;
    // With shadow support switched off, creation returns null. The variable is global, so its
    // value is kept and restored; EXPECT rather than ASSERT lets the test reach that line even
    // after a failure.
    shadowSupport = 0;
    EXPECT_EQ(r.createShadowRenderTarget(512, 512), nullptr);
    shadowSupport = support;
}

TEST_F(RenderTargets, MultisampledTargetsResolveIntoPlainTexturesOrFallBackToPlain)
{
    CEGL20Renderer& r = start();
    // Multisampled textures come with OpenGL ES 3.1, which the recorded context is not.
    GLFunctionTable::glTexStorage2DMultisample =
        reinterpret_cast<GLFunctionTable::glTexStorage2DMultisampleFunction>(gl().address("glTexStorage2DMultisample"));
    CRenderTarget* target = r.createRenderTarget(64, 32, 2, true, 4, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->samples, 4);
    EXPECT_TRUE(target->colorDirty && target->depthDirty);
    // Two colour textures and the depth make three multisampled stores. The two framebuffers below
    // are the one drawn into and the one the samples are resolved into.
    EXPECT_EQ(gl().count("glTexStorage2DMultisample"), 3);
    EXPECT_TRUE(gl().has("glTexStorage2DMultisample 37120 4 32849 64 32 0"));
    EXPECT_TRUE(gl().has("glTexStorage2DMultisample 37120 4 33190 64 32 0"));
    EXPECT_EQ(gl().count("glFramebufferTexture2D 36160 36064 37120"), 1);
    EXPECT_EQ(gl().count("glGenFramebuffers"), 2);
    EXPECT_NE(target->resolveFramebuffer, target->framebuffer);
    EXPECT_EQ(gl().callsOf("glDrawBuffers").size(), 2u);
    EXPECT_EQ(gl().count("glEnable 32925"), 0);

    // Drawn into, its pictures are resolved once each until it is bound again.
    r.bindRenderTarget(target);
    r.bindRenderTarget(nullptr);
    gl().clear();
    EXPECT_EQ(r.getRenderTargetTexture(target, 0), target->colorTextures[0]);
    EXPECT_EQ(r.getRenderTargetTexture(target, 1), target->colorTextures[1]);
    // A slot beyond the target's textures gives null and adds no blit, so the count below stays at
    // 2.
    EXPECT_EQ(r.getRenderTargetTexture(target, 8), nullptr);
    EXPECT_EQ(gl().callsOf("glBlitFramebuffer").size(), 2u);  // one per colour texture
    EXPECT_EQ(r.getRenderTargetDepthTexture(target), target->depthTexture);
    EXPECT_EQ(r.getRenderTargetDepthTexture(target), target->depthTexture);
    EXPECT_TRUE(gl().has("glBlitFramebuffer 0 0 64 32 0 0 64 32 256 9728"));
    // The depth was asked for twice but blitted once, which makes 2 + 1 = 3 in all.
    EXPECT_EQ(gl().callsOf("glBlitFramebuffer").size(), 3u);
    r.deleteRenderTarget(target);

    // Storage that GL refuses leaves a plain target with nothing multisampled kept.
    gl().failingCall = "glTexStorage2DMultisample";
    gl().clear();
    target = r.createRenderTarget(64, 32, 2, true, 4, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->samples, 0);
    EXPECT_FALSE(target->colorDirty || target->depthDirty);
    EXPECT_EQ(gl().count("glGenFramebuffers"), 1);
    EXPECT_EQ(gl().count("glDeleteTextures"), 1);  // the refused one
    EXPECT_EQ(target->multisampleColorIds[0], 0xFFFFFFFFu);
    r.deleteRenderTarget(target);

    gl().failingCall.clear();
    // Now the function itself is gone, and a request for 4 samples gives a plain target with
    // samples at 0.
    gl().remove("glTexStorage2DMultisample");
    target = r.createRenderTarget(64, 32, 1, false, 4, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->samples, 0);
    r.deleteRenderTarget(target);
}

TEST_F(RenderTargets, ErrorsOfTheImagesAreLoggedAndCreationGoesOn)
{
    CEGL20Renderer& r = start(true);
    // The failing text picks the call by its beginning, and the internal format in it tells the
    // colour image from the depth image. The flag chooses between depth texture and renderbuffer,
    // which is why the test runs on the library branch.
    struct Case
    {
        const char* failing;
        bool depthAsTexture;
        const char* line;
    } cases[] = {
        {"glTexImage2D 3553 0 6407", true, "could not create colorTexture error: 1282"},
        {"glTexImage2D 3553 0 36012", true, "could not create depthTexture error: 1282"},
        {"glRenderbufferStorage", false, "could not create depthrenderbuffer error: 1282"},
        {"glFramebufferRenderbuffer", false, "could not create FrameBuffer error: 1282"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        gl().failingCall = c.failing;
        StderrCapture capture;
        CRenderTarget* target = r.createRenderTarget(32, 16, 1, true, 0, c.depthAsTexture);
        EXPECT_NE(target, nullptr);
        EXPECT_NE(capture.text().find(std::string(engineTag) + "\t" + c.line + "\n"), std::string::npos)
            << capture.text();
        r.deleteRenderTarget(target);
    }
}

TEST_F(RenderTargets, AnIncompleteFramebufferIsReportedAndItsTargetFreed)
{
    CEGL20Renderer& r = start();
    // The last status has no text of its own and falls to the general one. The texts are compared
    // letter for letter, including their spelling.
    struct Case
    {
        GLenum status;
        const char* text;
    } cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "incomplete attachment"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "missing attachment"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "unsuported format"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        requester.calls.clear();
        gl().framebufferStatus = c.status;
        gl().clear();
        EXPECT_EQ(r.createRenderTarget(1280, 720, 1, true, 0, true), nullptr);
        // Two messages in a fixed order: first the size and the attachments asked for, then the
        // reason.
        ASSERT_EQ(requester.calls.size(), 2u);
        EXPECT_EQ(requester.calls[0].title, engineTag);
        EXPECT_EQ(requester.calls[0].text,
                  "could not create framebuffer size: 1280 720 width Colorbuffer width Depthbuffer");
        EXPECT_EQ(requester.calls[1].text, c.text);
        // Entry 0 is free again after each failure, so the next case starts from the same empty
        // table. The two deleted textures are the colour and the depth.
        EXPECT_TRUE(r.renderTargetEntry(0)->isFree);
        EXPECT_EQ(gl().count("glDeleteTextures"), 2);
        EXPECT_EQ(gl().count("glDeleteFramebuffers"), 1);
    }
    requester.calls.clear();
    gl().framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    // With neither colour nor depth the message ends after the size.
    EXPECT_EQ(r.createRenderTarget(16, 16, 0, false, 0, true), nullptr);
    ASSERT_FALSE(requester.calls.empty());
    EXPECT_EQ(requester.calls[0].text, "could not create framebuffer size: 16 16");
}

TEST_F(RenderTargets, TheTableHoldsFiftyAndAFreedRecordStartsAfresh)
{
    CEGL20Renderer& r = start();
    std::vector<CRenderTarget*> made;
    for (int i = 0; i < CEGL20Renderer::renderTargetTableSize; ++i) {
        made.push_back(r.createRenderTarget(8, 8, 1, false, 4, false));
        ASSERT_NE(made.back(), nullptr);
        // Ids start at 1, one above the index in the table, so the last of the fifty has id 50.
        EXPECT_EQ(made.back()->id, i + 1);
    }
    EXPECT_EQ(r.createRenderTarget(8, 8, 1, false, 0, false), nullptr);
    EXPECT_TRUE(requester.calls.empty());  // refused without a message

    // Index 7 carries id 8. With the table full it becomes the only free record, so the next
    // creation has to take it.
    CRenderTarget* reused = made[7];
    r.deleteRenderTarget(reused);
    r.deleteRenderTarget(reused);  // a second delete passes no GL name on again
    // Differs from the old target in size, colour and depth, so that anything left over from the
    // record's first use would show.
    CRenderTarget* again = r.createRenderTarget(16, 16, 0, true, 0, true);
    ASSERT_EQ(again, reused);
    EXPECT_EQ(again->id, 8);
    EXPECT_EQ(again->samples, 0);
    EXPECT_EQ(again->colorTextures[0], nullptr);
    EXPECT_EQ(again->colorIds[0], 0xFFFFFFFFu);
    EXPECT_EQ(again->multisampleColorIds[0], 0xFFFFFFFFu);
    EXPECT_EQ(again->width, 16);
    // The renderer's shut-down deletes what is still in use.
}

TEST_F(RenderTargets, CreationLeavesTheBoundTargetAndTextureCachesTrue)
{
    CEGL20Renderer& r = start();
    CRenderTarget* drawn = r.createRenderTarget(32, 32, 1, false, 0, true);
    ASSERT_NE(drawn, nullptr);
    CTexture* picture = drawn->colorTextures[0];
    r.bindTexture(picture);
    r.bindRenderTarget(drawn);
    r.setActiveTexture(3);
    // From here the recording holds only what the creation does, so the last bind calls below are
    // the ones that put the earlier state back.
    gl().clear();
    CRenderTarget* other = r.createRenderTarget(16, 16, 1, true, 0, true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(r.currentRenderTarget, drawn);
    EXPECT_EQ(gl().callsOf("glBindFramebuffer").back(), "glBindFramebuffer 36160 " + number(drawn->framebuffer));
    EXPECT_EQ(gl().callsOf("glBindTexture").back(), "glBindTexture 3553 " + number(picture->glId));
    // Unit 3 was active before. Creation leaves unit 0 active, and the cached number has to say
    // so, or later binds would go to another unit than the renderer believes.
    EXPECT_EQ(r.activeTextureUnit, 0);
    EXPECT_EQ(boundTextures[0], picture);

    // Deleting the bound target returns to the screen; the next bind of any target reaches GL.
    r.deleteRenderTarget(drawn);
    EXPECT_EQ(r.currentRenderTarget, nullptr);
    // The picture belonged to the deleted target, so the cache must not keep pointing to it.
    EXPECT_EQ(boundTextures[0], nullptr);
    gl().clear();
    r.bindRenderTarget(other);
    EXPECT_TRUE(gl().has("glBindFramebuffer 36160 " + number(other->framebuffer)));
}
