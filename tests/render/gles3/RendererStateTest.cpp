/*
 * Drives a started renderer over a GL that records its calls as text, and checks which calls get
 * through for state changes, textures, buffers, programs and render targets. The usual path is to
 * bring the renderer to a known state, clear the recording, act, and compare the text or the
 * number of calls. The order matters, because the renderer remembers what it last sent and drops
 * repeats. Some of that memory is global, such as boundTextures and lightsChangedFlag, and tests
 * that swap entries of the GL function table put them back themselves.
 */
#include "CEGL20Renderer.h"
#include "CFog.h"
#include "CIndexBuffer.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "FakeGLHosts.h"
#include "GLFunctionTable.h"
#include "RenderSurface.h"
#include "StderrCapture.h"
#include "TestActivity.h"
#include "TestPictures.h"
#include "PictureData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are initialised in the order written: the renderer needs the activity, and the two
// references need the finished renderer host.
class RendererState : public ::testing::Test
{
protected:
    FakeWindow window;
    TestActivity activity;
    HeadlessRenderer headless{&activity};
    CEGL20Renderer& r = *headless.renderer;
    RecordingGL& gl = headless.gl;
};

// A texture with a GL name of its own, as an upload leaves it; the renderer never sees pixels.
struct NamedTexture
{
    explicit NamedTexture(GameActivity*, int id) { texture.glId = id; }
    // The name was made up by the test. It is taken away before the texture member is destroyed,
    // as a member's destructor runs after this body.
    ~NamedTexture() { texture.glId = CTexture::noGlTexture; }
    CTexture texture;
};

}  // namespace

// Each row goes through the values 0, 1, 1, 1, 0. The two changes must reach GL and the two
// repeats must not.
TEST_F(RendererState, EveryCacheSkipsARepeatedValueAndPassesAChangedOneOnce)
{
    ASSERT_NE(r.getSurface(), nullptr);
    NamedTexture first(&activity, 41), second(&activity, 42);
    CVertexBuffer* vertices = r.createVertexBuffer(48, nullptr, vertexTagPositionComponents, 3, vertexTagEnd);
    CVertexBuffer* otherVertices = r.createVertexBuffer(48, nullptr, vertexTagPositionComponents, 3, vertexTagEnd);
    static const uint16_t indices[3] = {0, 1, 2};
    CIndexBuffer* triangle = r.createIndexBuffer(6, indices);
    CIndexBuffer* otherTriangle = r.createIndexBuffer(6, indices);
    // Each buffer is bound once before the table runs, so whatever a first bind has to do stays
    // out of the counts.
    r.bindVertexBuffer(vertices);
    r.bindVertexBuffer(otherVertices);
    r.bindIndexBuffer(triangle);
    r.bindIndexBuffer(otherTriangle);
    CRenderTarget* target = r.renderTargetEntry(0);
    CRenderTarget* otherTarget = r.renderTargetEntry(1);
    // Made-up framebuffer names. They differ, so going from one target to the other is a real
    // change for GL.
    target->framebuffer = 7;
    otherTarget->framebuffer = 8;
    CShaderProgram* secondProgram = program3D;
    // A set flag makes useProgram bind again even for the same program, which would look like a
    // broken cache in the "program" row.
    lightsChangedFlag = 0;

    struct Case
    {
        const char* what;
        std::function<void(int)> set;  // 0 and 1 are two different values
        // Null leaves out the count by name. The scissor test, for one, goes through glEnable one
        // way and glDisable the other, so neither name would be counted twice.
        const char* glFunction;
    } cases[] = {
        {"blend mode", [&](int v) { r.setBlendMode(v ? 1 : 3); }, "glBlendFunc"},
        {"cull mode", [&](int v) { r.setCullMode(v ? 1 : 3); }, "glCullFace"},
        {"depth test", [&](int v) { r.setDepthTest(v != 0); }, nullptr},
        {"depth mask", [&](int v) { r.setDepthMask(v != 0); }, "glDepthMask"},
        {"depth function", [&](int v) { v ? r.setDepthFuncAlways() : r.setDepthFuncLessEqual(); }, "glDepthFunc"},
        {"scissor test", [&](int v) { r.setScissorTest(v == 0); }, nullptr},
        {"viewport", [&](int v) { r.setViewport(0, 0, 100 + v, 50); }, "glViewport"},
        {"active unit", [&](int v) { r.setActiveTexture(v ? 3 : 9); }, "glActiveTexture"},
        {"bound texture", [&](int v) { r.bindTexture(v ? &first.texture : &second.texture); }, "glBindTexture"},
        {"texture on unit 10", [&](int v) { r.bindTextureUnit(v ? &first.texture : &second.texture, 10, 3); },
         "glBindTexture"},
        {"program", [&](int v) { r.useProgram(v ? program2D : secondProgram); }, "glUseProgram"},
        {"vertex buffer", [&](int v) { r.bindVertexBuffer(v ? vertices : otherVertices); }, "glBindVertexArray"},
        {"index buffer", [&](int v) { r.bindIndexBuffer(v ? triangle : otherTriangle); }, "glBindBuffer"},
        {"render target", [&](int v) { r.bindRenderTarget(v ? target : otherTarget); }, nullptr},
        {"colour mask", [&](int v) { r.setColorMask(1, 1, 1, v ? 0 : 1); }, "glColorMask"},
        {"clear colour", [&](int v) { r.setClearColor(0.1f * v, 0, 0, 1); }, "glClearColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the cache holds after start-up differs from row to row. Setting 0 first makes the
        // following 1 a change in each of them.
        c.set(0);  // a known value first
        gl.clear();
        c.set(1);
        size_t changed = gl.calls.size();
        // At least one and not exactly one, since a single set may need several GL calls, such as
        // choosing a unit before binding on it.
        EXPECT_GE(changed, 1u);
        c.set(1);
        c.set(1);
        EXPECT_EQ(gl.calls.size(), changed) << "a repeated value reached GL";
        c.set(0);
        // Going back to the first value must be sent again: a cache remembers the latest value,
        // not the values seen so far.
        EXPECT_GT(gl.calls.size(), changed);
        if (c.glFunction) {
            // One call for the change to 1 and one for the change back to 0. The repeats add
            // nothing.
            EXPECT_EQ(gl.count(c.glFunction), 2);
        }
    }

    r.deleteIndexBuffer(triangle);
    r.deleteIndexBuffer(otherTriangle);
    r.deleteVertexBuffer(vertices);
    r.deleteVertexBuffer(otherVertices);
}

// The recorded calls are compared as a whole list, so an extra call or another order fails as much
// as a missing one.
TEST_F(RendererState, StateOperationsIssueTheirGLCalls)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> calls;
    } cases[] = {
        {"blend 0 is alpha blending",
         [&] {
             // Mode 1 goes first so that mode 0 is a change whatever was set before. That is why
             // two calls are expected.
             r.setBlendMode(1);
             r.setBlendMode(0);
         },
         {"glBlendFunc 770 1", "glBlendFunc 770 771"}},
        {"blend modes 3 to 5",
         [&] {
             r.setBlendMode(3);
             r.setBlendMode(4);
             r.setBlendMode(5);
         },
         {"glBlendFunc 774 0", "glBlendFunc 774 1", "glBlendFunc 774 770"}},
        {"cull front then none then front",
         [&] {
             // Each set sends two calls, the switch and then the face. Mode 2 switches culling off
             // and still sends face 1029, so the return to mode 1 has to send both the enable and
             // 1028 again.
             r.setCullMode(1);
             r.setCullMode(2);
             r.setCullMode(1);
         },
         {"glEnable 2884", "glCullFace 1028", "glDisable 2884", "glCullFace 1029", "glEnable 2884", "glCullFace 1028"}},
        {"clear with the scissor on clears everything",
         [&] {
             // GL limits glClear to the scissor rectangle while the test is on. clearScreen
             // therefore turns it off around the clear and on again afterwards; the recording is
             // emptied in between so that this set-up call does not count.
             r.setScissorTest(true);
             gl.clear();
             r.clearScreen();
         },
         {"glDisable 3089", "glClear 16384", "glEnable 3089"}},
        {"scissor truncates", [&] { r.setScissor(10.9f, 0.0f, 100.5f, 50.0f); }, {"glScissor 10 0 100 50"}},
        {"a float uniform goes as a vector of one", [&] { r.setUniform1f(3, 0.5f); }, {"glUniform1fv 3 1 p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        c.run();
        EXPECT_EQ(gl.calls, c.calls);
        // The clear row leaves the scissor test on. This puts it back before the next row empties
        // the recording, so the call is not counted there.
        r.setScissorTest(false);
    }
}

TEST_F(RendererState, ResetStateLeavesNoCacheBehindGL)
{
    // Four values that differ from those resetState sets, so that the reset has something to
    // change in each cache.
    r.setDepthMask(false);
    r.setBlendMode(1);
    r.setDepthFuncAlways();
    r.setDepthTest(true);
    gl.clear();
    r.resetState();
    EXPECT_TRUE(gl.has("glDepthMask 1"));
    EXPECT_TRUE(gl.has("glBlendFunc 770 771"));
    gl.clear();
    // What resetState set is what the caches hold: the same values again reach GL no more.
    r.setDepthMask(true);
    // Mode 2 passes in silence, so it is the mode resetState leaves in the cache along with the
    // factors 770 and 771. Had GL been reset without the cache, this line would send a call.
    r.setBlendMode(2);
    r.setDepthFuncLessEqual();
    r.setDepthTest(false);
    // The message is built only when the check fails, and then the list has a first element to
    // show.
    EXPECT_TRUE(gl.calls.empty()) << gl.calls.front();
    r.setDepthMask(false);
    // A change after the reset still gets through, so the silence above came from equal values and
    // not from a cache that blocks everything.
    EXPECT_EQ(gl.calls, std::vector<std::string>{"glDepthMask 0"});
}

TEST_F(RendererState, FogNeedsAFogBeforeItSwitchesOn)
{
    r.useProgram(program2D);
    // A made-up location, so that the switch can be recognised in the recording by its number.
    program2D->loc.enableFog = 11;
    gl.clear();
    r.enableFog(true);
    // With no fog set, the request to switch on sends nothing at all, not even an off.
    EXPECT_TRUE(gl.calls.empty());
    CFog fog(0.5f, 0.5f, 0.5f, 10.0f, 20.0f);
    r.setFog(&fog);
    // setFog sends the switch itself: there is no second enableFog call, and setting null below
    // sends the 0.
    EXPECT_TRUE(gl.has("glUniform1i 11 1"));
    EXPECT_TRUE(r.fogEnabledFlag);
    r.setFog(nullptr);
    EXPECT_TRUE(gl.has("glUniform1i 11 0"));
}

TEST_F(RendererState, TheProgramTableTakesTheFirstFreeEntry)
{
    std::vector<CShaderProgram*> taken;
    // Ends when the table is full, as createProgram then returns null. Programs made at start-up
    // hold entries too, so the count of those made here is not the size of the table.
    while (CShaderProgram* program = r.createProgram("void main(){}", 0, "void main(){}", 0, 0, false))
        taken.push_back(program);
    int used = static_cast<int>(taken.size());
    for (int i = 0; i < CEGL20Renderer::programTableSize; ++i)
        EXPECT_FALSE(r.programEntry(i)->isFree);
    gl.clear();
    EXPECT_EQ(r.createProgram("void main(){}", 0, "void main(){}", 0, 0, false), nullptr);
    EXPECT_EQ(gl.count("glCreateShader"), 0) << "a full table compiles nothing";

    CShaderProgram* fifth = r.programEntry(5);
    CShaderProgram* current = r.getCurrentProgram();
    // Deleting the current program would change the binding, and the check on getCurrentProgram
    // below would then say nothing.
    ASSERT_NE(fifth, current);
    r.deleteProgram(fifth);
    EXPECT_EQ(r.getCurrentProgram(), current) << "deleting another program keeps the binding";
    // The deleted entry is the one gap in a full table, so the new program must get the same
    // address.
    EXPECT_EQ(r.createProgram("void main(){}", 0, "void main(){}", 0, 0, false), fifth);
    EXPECT_GT(used, 80);

    // The entry is freed again first. A null result could otherwise come from a full table instead
    // of from the link.
    gl.linkStatus = GL_FALSE;  // a failed link leaves the entry free
    r.deleteProgram(fifth);
    EXPECT_EQ(r.createProgram("void main(){}", 0, "void main(){}", 0, 0, false), nullptr);
    EXPECT_TRUE(fifth->isFree);
}

TEST_F(RendererState, UseProgramBindsAgainOnlyAfterALightChange)
{
    // Starts from a bound program and no pending light change, so the next call is a pure repeat.
    lightsChangedFlag = 0;
    r.useProgram(program3D);
    gl.clear();
    EXPECT_FALSE(r.useProgram(program3D));
    EXPECT_TRUE(gl.calls.empty());
    lightsChangedFlag = 1;
    // The result tells whether a bind took place: false for the repeat above, true here, where the
    // light change forces one.
    EXPECT_TRUE(r.useProgram(program3D));
    EXPECT_EQ(gl.count("glUseProgram"), 1);
    // The bind uses the flag up. Were it left set, each later call would bind again.
    EXPECT_EQ(lightsChangedFlag, 0);
}

TEST_F(RendererState, TheTextureCacheCoversEveryUnitAndForgetsDeletedAndReuploadedTextures)
{
    NamedTexture a(&activity, 41), b(&activity, 42);
    for (int unit : {0, 3, 7, 8, 10}) {
        SCOPED_TRACE(unit);
        gl.clear();
        r.bindTextureUnit(&a.texture, unit, 3);
        r.bindTextureUnit(&a.texture, unit, 3);
        EXPECT_EQ(gl.count("glBindTexture"), 1);
        // The cache is a global array indexed by unit, so a skipped bind on one unit says nothing
        // about another.
        EXPECT_EQ(boundTextures[unit], &a.texture);
    }

    // A deleted texture's GL name may come back for another texture: that one must be bound.
    r.deleteTexture(&a.texture);
    // The texture was bound on five units and deleted once. A unit that kept the pointer would
    // skip the bind when the same address or name returns.
    for (int unit : {0, 3, 7, 8, 10})
        EXPECT_EQ(boundTextures[unit], nullptr);
    gl.clear();
    r.bindTextureUnit(&b.texture, 8, 3);
    r.bindTexture(&b.texture);
    // The second call is not skipped although the texture is already on unit 8, because the cache
    // is kept for each unit separately.
    EXPECT_EQ(gl.count("glBindTexture"), 2);

    // A re-upload gives the texture a new name: no other unit may still claim it.
    r.bindTextureUnit(&b.texture, 9, 3);
    r.uploadTexture(&b.texture, nullptr);
    EXPECT_EQ(boundTextures[9], nullptr);
    // The upload binds the texture under its new name on unit 0, so that entry is right and stays,
    // while the one for unit 9 is dropped.
    EXPECT_EQ(boundTextures[0], &b.texture);
    r.deleteTexture(&b.texture);

    // One that is not loaded has no GL name to bind: the unit is left without a texture.
    CTexture waiting;
    gl.clear();
    r.bindTextureUnit(&waiting, 2, 3);
    // Name 0 is what GL takes for no texture, so the unit does not go on showing what was bound
    // there before.
    EXPECT_EQ(gl.callsOf("glBindTexture"), std::vector<std::string>{"glBindTexture 3553 0"});
    r.bindTextureUnit(nullptr, 2, 0);
}

TEST_F(RendererState, UploadsUseFormatsThatOpenGLESTakes)
{
    struct Case
    {
        int bytesPerPixel;
        int filterKind, wrapKind;
        std::vector<std::string> expected;
    } cases[] = {
        {4,
         3,
         0,
         {"glTexImage2D 3553 0 6408 2 2 0 6408 5121 0", "glTexParameteri 3553 10241 9985",
          "glTexParameteri 3553 10242 10497", "glGenerateMipmap 3553"}},
        {3,
         5,
         2,
         {"glTexImage2D 3553 0 6407 2 2 0 6407 5121 0", "glTexParameteri 3553 10241 9729",
          "glTexParameteri 3553 10240 9729"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerPixel);
        CTexture texture;
        // No pixels, so the recorded glTexImage2D ends in 0. With nothing to shrink, the mipmaps
        // of filter kind 3 have to come from glGenerateMipmap.
        texture.picture = new PictureData(nullptr, 2, 2);
        texture.picture->bytesPerPixel = c.bytesPerPixel;
        texture.width = texture.height = 2;
        texture.filterKind = c.filterKind;
        texture.wrapKind = c.wrapKind;
        gl.clear();
        r.uploadTexture(&texture, nullptr);
        // Each line has to be present, but other calls and their order are left open.
        for (const std::string& line : c.expected)
            EXPECT_TRUE(gl.has(line)) << line;
        // count matches the beginning of a call, so this finds the parameter with whatever value.
        // Wrap kind 2 leaves it unset.
        if (c.wrapKind == 2) {
            EXPECT_EQ(gl.count("glTexParameteri 3553 10242"), 0);
        }
        EXPECT_EQ(gl.count("glGenerateMipmap"), c.filterKind == 3 ? 1 : 0);
        ASSERT_NE(texture.quadBuffer, nullptr);
        // The quad's positions come first: four corners of three floats with four bytes each take
        // 48 bytes, and the texture coordinates follow.
        EXPECT_EQ(texture.quadBuffer->attributes[attributeTexCoord0].offset, 48);
        EXPECT_EQ(texture.quadBuffer->attributes[attributePosition].components, 3);
        delete texture.picture;
        texture.picture = nullptr;
        texture.loaded = 1;
    }
}

TEST_F(RendererState, MipmappedPicturesFillStorageMadeForTheWholeChain)
{
    // A 4 x 2 picture has three levels: 4 x 2, 2 x 1, 1 x 1. With storage for all of them the
    // levels go in as sub-images; without glTexStorage2D each level is specified on its own.
    struct Case
    {
        int bytesPerPixel;
        bool storage;
        std::vector<std::string> expected;
    } cases[] = {
        {4,
         true,
         {"glTexStorage2D 3553 3 32856 4 2", "glTexSubImage2D 3553 0 0 0 4 2 6408 5121 p",
          "glTexSubImage2D 3553 1 0 0 2 1 6408 5121 p", "glTexSubImage2D 3553 2 0 0 1 1 6408 5121 p"}},
        {3, true, {"glTexStorage2D 3553 3 32849 4 2", "glTexSubImage2D 3553 2 0 0 1 1 6407 5121 p"}},
        {4,
         false,
         {"glTexImage2D 3553 0 6408 4 2 0 6408 5121 p", "glTexImage2D 3553 1 6408 2 1 0 6408 5121 p",
          "glTexImage2D 3553 2 6408 1 1 0 6408 5121 p"}},
    };
    // Kept to be put back after the loop. The loop uses EXPECT checks alone, which do not leave
    // the test, so the restoring line is reached.
    const GLFunctionTable::glTexStorage2DFunction storage = GLFunctionTable::glTexStorage2D;
    ASSERT_NE(storage, nullptr);  // an OpenGL ES 3.0 entry
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytesPerPixel) + (c.storage ? " with storage" : " without"));
        GLFunctionTable::glTexStorage2D = c.storage ? storage : nullptr;
        CTexture texture;
        // Room for four bytes per pixel, 32 in all, which also covers the three-byte case with its
        // 24.
        texture.picture = new PictureData(new uint8_t[4 * 2 * 4](), 4, 2);
        texture.picture->bytesPerPixel = c.bytesPerPixel;
        texture.width = 4;
        texture.height = 2;
        texture.filterKind = 3;
        gl.clear();
        r.uploadTexture(&texture, texture.picture->pixels);
        for (const std::string& line : c.expected)
            EXPECT_TRUE(gl.has(line)) << line;
        // Halving 4 x 2 down to 1 x 1 gives three levels: one storage call and three sub-images
        // with storage, three full images without.
        EXPECT_EQ(gl.count("glTexStorage2D"), c.storage ? 1 : 0);
        EXPECT_EQ(gl.count("glTexSubImage2D"), c.storage ? 3 : 0);
        EXPECT_EQ(gl.count("glTexImage2D"), c.storage ? 0 : 3);
        // Pixels were passed in, so the smaller levels are worked out before the upload and GL is
        // not asked to make them.
        EXPECT_EQ(gl.count("glGenerateMipmap"), 0);
        r.deleteTexture(&texture);
        delete texture.picture;
        texture.picture = nullptr;
    }
    GLFunctionTable::glTexStorage2D = storage;
}

// The first byte that each level's sub-image brought.
std::vector<int> subImageFirstBytes;
// Stands in the function table for one test. Table entries are plain function pointers with no
// object behind them, so the result goes into a global.
void GL_APIENTRY recordSubImage(GLenum, GLint level, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void* data)
{
    // Grows to the level given and fills skipped levels with -1. A level that never came would
    // thus show as -1 and not shift the others.
    if (subImageFirstBytes.size() <= size_t(level))
        subImageFirstBytes.resize(size_t(level) + 1, -1);
    subImageFirstBytes[size_t(level)] = data ? *static_cast<const uint8_t*>(data) : -1;
}

TEST_F(RendererState, MipmapLevelsMadeAheadAreUploadedWhenTheyFitThePicture)
{
    const GLFunctionTable::glTexSubImage2DFunction kept = GLFunctionTable::glTexSubImage2D;
    // Asserted before the swap below, because a failed ASSERT leaves the test at once and would
    // skip the line that restores the entry.
    ASSERT_NE(GLFunctionTable::glTexStorage2D, nullptr);
    GLFunctionTable::glTexSubImage2D = recordSubImage;
    struct Case
    {
        size_t levelBytes;  // of the levels made ahead (4 x 2 of RGBA has 2 x 1 and 1 x 1: 12 bytes)
        std::vector<int> expected;
    } cases[] = {
        {12, {10, 7, 7}},  // taken as they are
        {8, {10, 5, 3}},   // not of this picture: made again of its pixels
        {0, {10, 5, 3}},   // none made ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelBytes);
        subImageFirstBytes.clear();
        CTexture texture;
        texture.picture = new PictureData(new uint8_t[4 * 2 * 4], 4, 2);
        // The first texel of level 1 averages the texels at bytes 0, 4, 16 and 20: (10 + 10 + 0 +
        // 0) / 4 = 5. The second averages four ones, giving 1. Level 2 is then (5 + 1) / 2 = 3,
        // hence 10, 5, 3.
        for (int i = 0; i < 4 * 2 * 4; ++i)  // the first texels' red: 10, 0, ..., the first level's 5
            texture.picture->pixels[i] = uint8_t(i == 0 ? 10 : i == 4 ? 10 : i == 16 ? 0 : i == 20 ? 0 : 1);
        // The value 7 cannot come out of averaging these pixels, so it shows that the ready-made
        // levels were used. Twelve bytes are 8 for 2 x 1 and 4 for 1 x 1; with 8 bytes the size is
        // wrong and the sevens must not appear.
        texture.picture->levels.assign(c.levelBytes, 7);
        texture.width = 4;
        texture.height = 2;
        texture.filterKind = 3;
        r.uploadTexture(&texture, texture.picture->pixels);
        EXPECT_EQ(subImageFirstBytes, c.expected);
        r.deleteTexture(&texture);
        delete texture.picture;
        texture.picture = nullptr;
    }
    GLFunctionTable::glTexSubImage2D = kept;
}

TEST_F(RendererState, AnisotropyKeepsTexturesMadeFromMemory)
{
    std::vector<uint8_t> png = makeTestPng(4, 4);
    CTexture* fromMemory = CTexture::createFromMemory(png.data(), static_cast<int>(png.size()));
    ASSERT_TRUE(fromMemory->loaded);
    // Remembered because an upload gives a texture a new name. The same name afterwards means the
    // level was changed on the existing texture.
    int glId = fromMemory->glId;
    gl.clear();
    r.setAnisotropyLevel(4);
    EXPECT_TRUE(fromMemory->loaded);
    EXPECT_EQ(fromMemory->glId, glId);
    EXPECT_TRUE(gl.has("glTexParameterf 3553 34046 4"));
    EXPECT_EQ(anisotropyLevel, 4);
    CTexture::destroy(fromMemory);
    // This was the one texture uploaded here, so destroying it must leave the renderer's list
    // empty.
    EXPECT_TRUE(r.uploadedTextures().empty());
    // The level is a global and would carry over into later tests.
    r.setAnisotropyLevel(1);
}

TEST_F(RendererState, VertexTagsDescribeTheAttributes)
{
    FakeRequester requester;
    // A list of tag and value pairs, read up to the end tag. The pair 1, 7 is there to show that
    // the pairs behind it are still read.
    const uint32_t tags[] = {vertexTagCount,
                             99,
                             vertexTagPositionComponents,
                             5,
                             vertexTagPositionStride,
                             20,
                             vertexTagColorComponents,
                             0,
                             vertexTagTexCoord2Offset,
                             12,
                             1,
                             7,
                             vertexTagTexCoord0Components,
                             2,
                             vertexTagEnd};
    CVertexBuffer* buffer = r.createVertexBufferFromTags(64, nullptr, tags);
    EXPECT_EQ(buffer->attributes[attributePosition].components, 5);  // kept, and told
    EXPECT_EQ(buffer->attributes[attributePosition].stride, 20);
    EXPECT_EQ(buffer->attributes[attributeTexCoord2].offset, 12);
    EXPECT_EQ(buffer->attributes[attributeTexCoord0].components, 2);
    // Exactly two pairs are reported and the others pass without a message. The size is asserted
    // because the next two lines index into the list.
    ASSERT_EQ(requester.calls.size(), 2u);
    EXPECT_EQ(requester.calls[0].text, "invalis size");
    EXPECT_EQ(requester.calls[1].text, "invalid size");
    EXPECT_FALSE(buffer->dynamic);
    r.deleteVertexBuffer(buffer);

    CVertexBuffer* dynamic = r.createDynamicVertexBuffer(12, nullptr, vertexTagNormalComponents, 3, vertexTagEnd);
    EXPECT_TRUE(dynamic->dynamic);
    EXPECT_EQ(dynamic->attributes[attributeNormal].components, 3);
    r.deleteVertexBuffer(dynamic);
}

TEST_F(RendererState, DeletedBuffersAreFreedAndForgotten)
{
    static const float data[6] = {};
    CVertexBuffer* buffer = r.createVertexBuffer(24, data, vertexTagPositionComponents, 3, vertexTagEnd);
    r.bindVertexBuffer(buffer);
    EXPECT_EQ(r.getBoundVertexBuffer(), buffer);
    gl.clear();
    r.deleteVertexBuffer(buffer);
    // One vertex buffer owns two GL objects, the buffer and its vertex array, and both have to be
    // freed.
    EXPECT_EQ(gl.count("glDeleteBuffers"), 1);
    EXPECT_EQ(gl.count("glDeleteVertexArrays"), 1);
    EXPECT_EQ(r.getBoundVertexBuffer(), nullptr);
    // A new buffer that the allocator places where the old one was is bound all the same.
    CVertexBuffer* next = r.createVertexBuffer(24, data, vertexTagPositionComponents, 3, vertexTagEnd);
    gl.clear();
    r.bindVertexBuffer(next);
    // Compares just the last call, so a bind may do other work before it.
    EXPECT_EQ(gl.calls.back(), "glBindVertexArray " + std::to_string(next->vertexArray));
    r.deleteVertexBuffer(next);
}

TEST_F(RendererState, DrawElementsNeedsBothBuffers)
{
    static const float data[9] = {};
    static const uint16_t indices[3] = {0, 1, 2};
    CVertexBuffer* vertices = r.createVertexBuffer(36, data, vertexTagPositionComponents, 3, vertexTagEnd);
    r.bindVertexBuffer(vertices);
    // Creating an index buffer does not select it, which is why the message below still shows -1
    // for it.
    CIndexBuffer* triangle = r.createIndexBuffer(6, indices);
    {
        // Closed by its block before the second capture starts, so the expected complaint is not
        // in the text that must be empty.
        StderrCapture capture;
        r.drawElements(3);
        EXPECT_NE(capture.text().find("no buffer selected I: -1 V: "), std::string::npos) << capture.text();
    }
    r.bindIndexBuffer(triangle);
    gl.clear();
    StderrCapture capture;
    // Two indices make no triangle, so nothing is drawn. With both buffers bound this is not
    // reported either.
    r.drawElements(2);
    EXPECT_EQ(gl.count("glDrawElements"), 0);
    r.drawElements(3);
    EXPECT_TRUE(gl.has("glDrawElements 4 3 5123 0"));
    EXPECT_TRUE(capture.text().empty());
    r.drawTriangles(0, 0);
    r.drawLines(0, 0);
    // One call for two draws: an empty drawTriangles is dropped, while drawLines passes its zero
    // count on to GL.
    EXPECT_EQ(gl.callsOf("glDrawArrays"), std::vector<std::string>{"glDrawArrays 1 0 0"});
    r.deleteIndexBuffer(triangle);
    r.deleteVertexBuffer(vertices);
}

TEST_F(RendererState, DeletingTheBoundRenderTargetClearsTheBinding)
{
    CRenderTarget* first = r.renderTargetEntry(0);
    CRenderTarget* second = r.renderTargetEntry(1);
    // The entries are claimed by hand instead of through a create call, so their fields can be
    // given chosen values.
    first->isFree = second->isFree = false;
    first->framebuffer = 5;
    second->framebuffer = 5;  // GL may give the freed name to the next target
    first->width = 64;
    first->height = 32;
    r.bindRenderTarget(first);
    EXPECT_EQ(r.currentTargetWidth, 64);
    r.deleteRenderTarget(first);
    EXPECT_TRUE(first->isFree);
    EXPECT_EQ(r.currentRenderTarget, nullptr);
    // Without a target the size falls back to that of the surface, so nothing is laid out for a
    // target that is gone.
    EXPECT_EQ(r.currentTargetWidth, r.getSurface()->width);
    gl.clear();
    r.bindRenderTarget(second);
    // Both targets carry the name 5. A binding still remembered from the deleted one would make
    // this bind look like a repeat.
    EXPECT_TRUE(gl.has("glBindFramebuffer 36160 5"));
    r.bindRenderTarget(nullptr);
    second->isFree = true;
}

TEST_F(RendererState, PerProgramAndSizeCachesSendAValueOnce)
{
    r.useProgram(program2D);
    ShaderLocations& loc = program2D->loc;
    // Made-up locations that all differ, so each uniform can be told apart in the recording by its
    // number.
    loc.enableNormalMap = 30;
    loc.shininess = 31;
    loc.ambienteColor = 32;
    loc.sColor = 33;
    CRenderTarget* target = r.renderTargetEntry(2);
    target->width = 512;
    target->height = 512;
    NamedTexture map(&activity, 77);

    struct Case
    {
        const char* what;
        std::function<void()> set;
        const char* glCall;
    } cases[] = {
        {"normal map on", [&] { r.bindNormalMap(&map.texture); }, "glUniform1i 30 1"},
        {"normal map off", [&] { r.bindNormalMap(nullptr); }, "glUniform1i 30 0"},
        {"shininess", [&] { r.setShininess(8.0f); }, "glUniform1fv 31 1 p"},
        {"ambient colour", [&] { r.setAmbientColor(0.2f, 0.2f, 0.2f); }, "glUniform3fv 32 1 p"},
        {"draw colour", [&] { r.setColor(0.5f, 0.5f, 0.5f, 1.0f); }, "glUniform4fv 33 1 p"},
        {"post-processing size", [&] { r.setPostProcessSize(target); }, "glUseProgram"},
    };
    // The rows build on each other: "normal map off" sends something because the row before it
    // switched the map on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        c.set();
        EXPECT_GE(gl.count(c.glCall), 1);
        size_t sent = gl.calls.size();
        c.set();
        // The second identical set must add no call at all, neither the uniform nor a texture or
        // program bind.
        EXPECT_EQ(gl.calls.size(), sent) << gl.calls.back();
    }
    EXPECT_EQ(boundTextures[4], nullptr);  // a null map forgets the unit's texture

    // The full-screen quad covers the bound target.
    target->isFree = false;
    target->framebuffer = 9;
    r.bindRenderTarget(target);
    gl.clear();
    r.drawFullscreenQuad();
    // The viewport follows the bound target's 512 x 512 and not the surface. The quad is two
    // triangles, hence six indices.
    EXPECT_TRUE(gl.has("glViewport 0 0 512 512"));
    EXPECT_TRUE(gl.has("glDrawElements 4 6 5123 0"));
    r.bindRenderTarget(nullptr);
    // The entry was claimed by hand, so it is given back the same way after it is unbound.
    target->isFree = true;
}
