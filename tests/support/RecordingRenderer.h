/*
 * Lets a test check what an activity asks of its renderer without a GL context. Calls that shape a
 * frame or the renderer's life append a line to one record, which a test reads in place or empties
 * with take(). The other drawing, state, shader and buffer calls have bodies that do nothing or
 * return zero, false or null. Two calls also act: init() notifies the listener, and
 * onSurfaceChanged() passes the size on to CStateRenderer.
 */
#pragma once

#include "CStateRenderer.h"
#include "GameActivity.h"
#include "RenderSurface.h"

#include <string>
#include <vector>

// A renderer that draws nothing and records the frame calls in order: "beginFrame",
// "clearScreen", "setViewport x y w h", "endFrame", "swapBuffers", "init", "resetState",
// "surfaceChanged w h". With a surface of the given size unless it is made without one.
class RecordingRenderer : public CStateRenderer
{
public:
    // The size goes into the surface alone; without a surface, `width` and `height` are ignored
    // and the base class's member stays as its constructor left it.
    RecordingRenderer(GameActivity* activity, int width, int height, bool withSurface = true) : CStateRenderer(activity)
    {
        if (withSurface) {
            surface = new RenderSurface();
            surface->width = width;
            surface->height = height;
        }
    }
    // Frees the surface made by the constructor. The member belongs to the base class, whose
    // destructor runs after this one, so it is set to null rather than left pointing at freed
    // memory.
    ~RecordingRenderer() override
    {
        delete surface;
        surface = nullptr;
    }

    void beginFrame() override { calls.push_back("beginFrame"); }
    void endFrame() override { calls.push_back("endFrame"); }
    // As the renderer's start-up does: tells the activity that the renderer is ready.
    void init() override
    {
        // Noted before the listener hears of it, so whatever the listener calls on this renderer
        // in response comes after "init" in the record. Without a listener only the line is kept.
        calls.push_back("init");
        if (getListener())
            getListener()->onRendererReady();
    }
    void resetState() override { calls.push_back("resetState"); }
    void onSurfaceChanged(int width, int height) override
    {
        // Noted before the base class acts, so recorded calls that it might make in turn would
        // follow this line. A change to 1280 x 720 reads "surfaceChanged 1280 720".
        calls.push_back("surfaceChanged " + std::to_string(width) + " " + std::to_string(height));
        CStateRenderer::onSurfaceChanged(width, height);
    }
    // Recorded too, with its value, e.g. "setShadowQuality 2".
    void setShadowQuality(int quality) override { calls.push_back("setShadowQuality " + std::to_string(quality)); }
    // This and supportsNpotTextures() answer from public fields, so a test can play a device with
    // other limits by setting them before the code asks.
    int getMaxTextureSize() override { return maxTextureSize; }
    bool supportsNpotTextures() override { return npot; }

    // The calls since the last take, which empties the record.
    std::vector<std::string> take()
    {
        // Swapping with an empty list hands over the lines and clears the record in one step.
        // After beginFrame() and endFrame() the first take() returns both lines, and a second one
        // straight after returns none.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // Public, so a test can also look at the lines without emptying them.
    std::vector<std::string> calls;
    int maxTextureSize = 2048;
    bool npot = true;

    // No program is ever made: creation gives null and compiling gives false, so code under test
    // follows its path for a renderer without shaders.
    CShaderProgram* createProgram(const void*, int, const void*, int, int, bool) override { return nullptr; }
    CShaderProgram* createProgramFromFiles(CFileHandle*, CFileHandle*, int) override { return nullptr; }
    bool compileProgram(CShaderProgram*, const void*, int, const void*, int, bool) override { return false; }
    bool compileProgramFromFiles(CShaderProgram*, CFileHandle*, CFileHandle*) override { return false; }
    void deleteProgram(CShaderProgram*) override {}
    int bindProgram(CShaderProgram*) override { return 0; }
    void setUniformMatrix4(int, bool, const Matrix4&) override {}
    void setUniform3f(int, float, float, float) override {}
    void setUniform3fv(int, int, const float*) override {}
    void setUniform2f(int, float, float) override {}
    void setUniform2fv(int, int, const float*) override {}
    void setUniform4f(int, float, float, float, float) override {}
    void setUniform4fv(int, int, const float*) override {}
    void setUniform1i(int, int) override {}
    void setUniform1f(int, float) override {}
    void setUniform1fv(int, int, const float*) override {}
    // 0 is a valid location in GL, where -1 means not found, so code that skips missing uniforms
    // still goes on to the setters, which ignore the value.
    int getUniformLocation(CShaderProgram*, const char*) override { return 0; }
    void setBlendMode(int) override {}
    bool useProgram(CShaderProgram*) override { return false; }
    void setCullMode(int) override {}
    void uploadTexture(CTexture*, const void*) override {}
    void bindTextureUnit(CTexture*, int, int) override {}
    void bindTexture(CTexture*) override {}
    void bindNormalMap(CTexture*) override {}
    void bindEmissionMap(CTexture*) override {}
    void bindSpecularMap(CTexture*) override {}
    void bindDepthMap(CTexture*) override {}
    void setTextureWrap(int, int) override {}
    void setTextureFilter(int, int) override {}
    void setDepthMask(bool) override {}
    void setDepthFuncAlways() override {}
    void setDepthFuncLessEqual() override {}
    void setReservedUniformFlag(int) override {}
    void setDepthTest(bool) override {}
    void setReservedStateA(int) override {}
    void setReservedStateB(int) override {}
    void setReservedStateC() override {}
    void setReservedStatePair(int, int) override {}
    void setTexCoordSetFlag(int, int) override {}
    void setShininess(float) override {}
    void setModelMatrix(Matrix4*) override {}
    void setViewMatrix(Matrix4*) override {}
    void setProjectionMatrix(Matrix4*) override {}
    // Part of the record, so a test can check that clearing falls between the right frame calls.
    void clearScreen() override { calls.push_back("clearScreen"); }
    void clearDepthBuffer() override {}
    void setViewport(int x, int y, int width, int height) override
    {
        // The four values stand as they were passed, e.g. "setViewport 0 60 1920 960".
        calls.push_back("setViewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                        " " + std::to_string(height));
    }
    // Leaves no line, so the record shows viewports that were set but not their restoring.
    void restoreViewport() override {}
    void setMaterialParameter(uint32_t) override {}
    void setFog(CFog*) override {}
    void enableFog(bool) override {}
    void uploadMatrices(Matrix4&, Matrix4&) override {}
    void drawLines(int, int) override {}
    void drawPoints(int, int) override {}
    void drawTriangles(int, int) override {}
    void drawFullscreenQuad() override {}
    void drawFullscreenQuadVariant(bool) override {}
    void bindIndexBuffer(CIndexBuffer*) override {}
    void bindVertexBuffer(CVertexBuffer*) override {}
    // Bindings are not tracked: the answer is null whatever bindVertexBuffer() was given.
    CVertexBuffer* getBoundVertexBuffer() override { return nullptr; }
    void drawElements(int) override {}
    CIndexBuffer* createIndexBuffer(int, const uint16_t*) override { return nullptr; }
    CIndexBuffer* createDynamicIndexBuffer(int, const uint16_t*) override { return nullptr; }
    CIndexBuffer* createIndexBuffer32(int, const uint32_t*) override { return nullptr; }
    CIndexBuffer* createDynamicIndexBuffer32(int, const uint32_t*) override { return nullptr; }
    // The ellipsis is part of the signature and must be repeated for the override to match; the
    // arguments behind it are not read.
    CVertexBuffer* createVertexBuffer(int, const void*, ...) override { return nullptr; }
    CVertexBuffer* createDynamicVertexBuffer(int, const void*, ...) override { return nullptr; }
    CVertexBuffer* createVertexBufferFromTags(int, const void*, const uint32_t*) override { return nullptr; }
    CVertexBuffer* createDynamicVertexBufferFromTags(int, const void*, const uint32_t*) override { return nullptr; }
    // Render targets are null as well, and so are the textures asked of them below.
    CRenderTarget* createRenderTarget(int, int, int, bool, int, bool) override { return nullptr; }
    CRenderTarget* createShadowRenderTarget(int, int) override { return nullptr; }
    CRenderTarget* createFloatRenderTarget(int, int, int, bool, int, bool) override { return nullptr; }
    CTexture* getRenderTargetTexture(CRenderTarget*, int) override { return nullptr; }
    CTexture* getRenderTargetDepthTexture(CRenderTarget*) override { return nullptr; }
    void bindRenderTarget(CRenderTarget*) override {}
    void deleteRenderTarget(CRenderTarget*) override {}
    void updateVertexBuffer(int, int, const void*) override {}
    void deleteVertexBuffer(CVertexBuffer*) override {}
    void deleteIndexBuffer(CIndexBuffer*) override {}
    // Frees nothing, like the other delete calls here: an object passed in still exists afterwards
    // and remains the caller's to free.
    void deleteTexture(CTexture*) override {}
    void setAmbientColor(float, float, float) override {}
    void swapBuffers() override { calls.push_back("swapBuffers"); }
    int uploadLightUniforms() override { return 0; }
};
