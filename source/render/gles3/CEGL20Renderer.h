#pragma once

#include "CStateRenderer.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The OpenGL ES 3.0 renderer. Its constructor opens the display and the GL context and loads the
// built-in programs; the activity judges the outcome by getSurface() (null: no render surface).
//
// Every piece of GL state it sets is cached (blend, cull, depth test, mask and function, scissor,
// viewport, active unit, bound texture per unit, program, buffers, render target) and an unchanged
// value never reaches GL; the caches are only true because all GL state changes of the program
// go through these operations.
//
// The class is split into topic files: CEGL20Renderer.cpp (start-up and shut-down),
// CEGL20RendererState.cpp (render state, matrices, uniforms), CEGL20RendererPrograms.cpp (the
// program table), CEGL20RendererTextures.cpp, CEGL20RendererBuffers.cpp (buffers, bone buffers,
// queries, render-target access), CEGL20RendererDraw.cpp (vertex arrays and draws),
// CEGL20RendererLights.cpp (the light and fog upload), CEGL20RendererShaders.cpp
// (compilation, the built-in programs, the lighting prelude), CEGL20RendererTargets.cpp (render
// target creation) and CEGL20RendererPostProcess.cpp (the post-processing passes).
enum class BuiltinProgram;

class CEGL20Renderer : public CStateRenderer
{
public:
    static constexpr int programTableSize = 100;
    static constexpr int renderTargetTableSize = 50;
    static constexpr int textureUnitCount = 16;  // units the bound-texture cache tracks

    explicit CEGL20Renderer(CSurfaceListener* listener);
    ~CEGL20Renderer() override;

    // --- shaders (CEGL20RendererShaders.cpp) ---
    void loadSceneShaders() override;
    const char* missingProgram() const override;
    int getMaxShadowQuality() override;
    void setShadowQuality(int quality) override;
    bool compileProgram(CShaderProgram* program, const void* vertexCode, int vertexLength, const void* fragmentCode,
                        int fragmentLength, bool spirv) override;
    bool setSpecularTexture(bool on) override;
    bool setBumpMapping(bool on) override;
    int getShadowSupport();
    void markProgramsLightsDirty();     // every used entry uploads its lights and fog at its next bind
    void createLightingShaderSource();  // builds the vertex and fragment preludes
    bool loadStartupPrograms();         // the built-in programs in start-up order; false: a required one failed
    CShaderProgram* loadBuiltinProgram(BuiltinProgram program);  // (re)loads it into its global; null: failed
    void reloadSceneVariants();                                  // the selected variants of the 3D program
    // A post-processing program is compiled when a pass first needs it, not at the start (the
    // default settings draw with none of them): the loaded one, or null when it is not selected
    // or did not load (it is tried once).
    CShaderProgram* postProgram(BuiltinProgram program);
    uint32_t postProgramsTried = 0;  // the selection bits of the post-processing programs tried
    // The lighting programs (the 3D program and its variants) are also built for the light set
    // they draw with: its layout (the light count, which lights are directional and which have a
    // direction) becomes constants of the program. useProgram binds the build for the current
    // layout, made on first need; the program as loaded stands in when one cannot be built.
    uint32_t lightLayout() const;  // the count of enabled lights (bits 0-7), directional (8-15) and aimed (16-23) bits
    CShaderProgram* lightingBuild(CShaderProgram* program);  // the program itself unless a lighting program
    void dropLightingBuilds(CShaderProgram* program);
    // While the builds draw, a lighting program as loaded only stands in for them: it is compiled
    // once (so that a broken file pair still falls back to the built-in sources), then its GL
    // program is let go, and compiled again only when something has to draw with it.
    void setLightingBuilds(bool on) override;
    void releaseLightingProgram(CShaderProgram* program);
    bool ensureCompiled(CShaderProgram* program);  // false when a let-go program does not compile again
    bool specialiseLighting = false;
    void setMaterialTextures(bool diffuse, bool layers, bool emission) override;
    uint32_t materialTextureBits = 0;  // the textures the lighting builds leave out, as buildKey places them
    void setPixelLighting(bool normalMap, bool largeFaces) override;
    void setOpaqueDrawing(bool on, const CTexture* texture) override;
    bool blendingOff = false;  // GL_BLEND disabled for opaque drawing
    void setVertexLighting(bool on) override { vertexLighting = on; }
    bool materialNormalMap = true, largeFaces = true;
    bool vertexLighting = true;  // the lighting builds light each vertex where the material lets them
    uint32_t buildKey() const;   // the light layout and the textures left out
    // The prelude side of the bloom and depth-of-field passes: true when a switch changed, the
    // preludes were rebuilt and the brightness or depth-of-field program was reloaded.
    bool applyBloomParameters(bool linearBrightness, float brightFactor);
    bool applyDofParameters(const Vector2D* focusPoint, float range, float focalDepth);
    CBloomPass* createBloomPass(int width, int height, int levels, bool linearBrightness, float brightFactor) override;
    CDofPass* createDofPass(const Vector2D* focusPoint, float range, float focalDepth) override;

    // --- post-processing passes (CEGL20RendererPostProcess.cpp) ---
    CBlurChain* createBlurChain(int width, int height, int levels) override;
    void deleteBlurChain(CBlurChain* chain) override;
    CFxaaPass* createFxaaPass() override;
    void deleteFxaaPass(CFxaaPass* pass) override;
    void deleteDofPass(CDofPass* pass) override;
    CSsaoPass* createSsaoPass(int width, int height, int blurLevels) override;
    void deleteSsaoPass(CSsaoPass* pass) override;
    CPostProcessor* createPostProcessor() override;
    void deletePostProcessor(CPostProcessor* processor) override;
    void deleteBloomPass(CBloomPass* pass) override;
    CTexture* makeNoiseTexture();  // 512 x 512 random RGB, opaque, repeating
    // The noise texture and every target still in use, while GL is there (shut-down).
    void releasePostProcessResources();
    CTexture* noiseTexture = nullptr;  // made by the first ambient-occlusion pass, kept until shut-down

    // --- program table (CEGL20RendererPrograms.cpp) ---
    CShaderProgram* createProgram(const void* vertexCode, int vertexLength, const void* fragmentCode,
                                  int fragmentLength, int option, bool spirv) override;
    CShaderProgram* createProgramFromFiles(CFileHandle* vertexFile, CFileHandle* fragmentFile, int option) override;
    bool compileProgramFromFiles(CShaderProgram* program, CFileHandle* vertexFile, CFileHandle* fragmentFile) override;
    void deleteProgram(CShaderProgram* program) override;
    int bindProgram(CShaderProgram* program) override;
    bool useProgram(CShaderProgram* program) override;
    bool use2DProgram();
    CShaderProgram* programEntry(int index);  // entry of the program table, null outside 0-99

    // --- render state, matrices, uniforms (CEGL20RendererState.cpp) ---
    void setUniformMatrix4(int location, bool transpose, const Matrix4& matrix) override;
    void setUniform3f(int location, float x, float y, float z) override;
    void setUniform3fv(int location, int count, const float* values) override;
    void setUniform2f(int location, float x, float y) override;
    void setUniform2fv(int location, int count, const float* values) override;
    void setUniform4f(int location, float x, float y, float z, float w) override;
    void setUniform4fv(int location, int count, const float* values) override;
    void setUniform1i(int location, int value) override;
    void setUniform1f(int location, float value) override;
    void setUniform1fv(int location, int count, const float* values) override;
    int getUniformLocation(CShaderProgram* program, const char* name) override;
    void setBlendMode(int mode) override;
    void setCullMode(int mode) override;
    void setScissorTest(bool on) override;
    void setScissor(float x, float y, float width, float height) override;
    void issueScissor();  // the scissor box asked for, as GL takes it in the bound target
    void setDepthMask(bool on) override;
    void setDepthFuncAlways() override;
    void setDepthFuncLessEqual() override;
    void setReservedUniformFlag(int flag) override;
    void setDepthTest(bool on) override;
    void setReservedStateA(int flag) override;
    void setReservedStateB(int flag) override;
    void setReservedStateC() override;
    void setReservedStatePair(int first, int second) override;
    void setTexCoordSetFlag(int index, int value) override;
    void setShininess(float value) override;
    void setModelMatrix(Matrix4* matrix) override;
    void setViewMatrix(Matrix4* matrix) override;
    void setProjectionMatrix(Matrix4* matrix) override;
    void clearScreen() override;
    void clearDepthBuffer() override;
    void clearColorBuffer();  // colour buffer only, scissor untouched
    void setViewport(int x, int y, int width, int height) override;
    void issueViewport();  // the viewport asked for, as GL takes it in the bound target (once)
    void restoreViewport() override;
    void setActiveTexture(int unit);
    void setMaterialParameter(uint32_t value) override;
    void setFog(CFog* fog) override;
    void enableFog(bool on) override;
    void uploadMatrices(Matrix4& model, Matrix4& view) override;
    void setAmbientColor(float red, float green, float blue) override;
    void setPostProcessSize(CRenderTarget* target) override;
    CRenderTarget* getPostProcessTarget() override { return postProcessTarget; }
    void drawFullscreenQuad() override;
    void drawFullscreenQuadVariant(bool first) override;
    void drawFullscreenCopy(CTexture* texture) override;  // a framebuffer blit where the texture is a target's
    bool copyRenderTarget(CRenderTarget* source, CRenderTarget* target, bool depth) override;
    bool copyRenderTargetRows(CRenderTarget* source, int sourceRow, CRenderTarget* target, int targetRow, int rows,
                              bool depth) override;
    void swapBuffers() override;
    void setSwapInterval(int mode) override;
    void flush() override;
    void reservedHook() {}

    // --- start-up pieces (CEGL20Renderer.cpp) ---
    void init() override;
    void resetState() override;
    void onSurfaceChanged(int width, int height) override;

    // --- textures and pixel reads (CEGL20RendererTextures.cpp) ---
    uint32_t genTexture();
    void uploadTexture(CTexture* texture, const void* pixels) override;
    void deleteTexture(CTexture* texture) override;
    void bindTextureUnit(CTexture* texture, int unit, int combineMode) override;
    void bindTexture(CTexture* texture) override;
    void bindNormalMap(CTexture* texture) override;
    void bindEmissionMap(CTexture* texture) override;
    void bindSpecularMap(CTexture* texture) override;
    void bindDepthMap(CTexture* texture) override;
    void setTextureWrap(int s, int t) override;
    void setTextureFilter(int minFilter, int magFilter) override;
    int getMaxAnisotropy() override;
    void setAnisotropyLevel(int level) override;
    int getMaxTextureSize() override;
    bool supportsNpotTextures() override { return true; }
    float readDepth(int x, int y) override;
    bool readTexturePixels(CTexture* texture, void* buffer, int bufferSize) override;
    bool readScreenPixels(void* buffer, int bufferSize) override;
    const std::list<CTexture*>& uploadedTextures() const { return textureList; }

    // --- buffers, bone buffers, queries, render-target access (CEGL20RendererBuffers.cpp) ---
    CIndexBuffer* createIndexBuffer(int byteSize, const uint16_t* indices) override;
    CIndexBuffer* createDynamicIndexBuffer(int byteSize, const uint16_t* indices) override;
    CIndexBuffer* createIndexBuffer32(int byteSize, const uint32_t* indices) override;
    CIndexBuffer* createDynamicIndexBuffer32(int byteSize, const uint32_t* indices) override;
    CVertexBuffer* createVertexBuffer(int byteSize, const void* data, ...) override;
    CVertexBuffer* createDynamicVertexBuffer(int byteSize, const void* data, ...) override;
    CVertexBuffer* createVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags) override;
    CVertexBuffer* createDynamicVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags) override;
    void updateVertexBuffer(int offset, int size, const void* data) override;
    CVertexBuffer* getBoundVertexBuffer() override;
    void deleteVertexBuffer(CVertexBuffer* buffer) override;
    void deleteIndexBuffer(CIndexBuffer* buffer) override;
    CBoneBuffer* createBoneBuffer(int matrixCount) override;
    void updateBoneBuffer(CBoneBuffer* buffer, const void* data, int byteCount) override;
    void deleteBoneBuffer(CBoneBuffer* buffer) override;
    void setBoneBuffer(CBoneBuffer* buffer) override;
    CGpuQuery* createOcclusionQuery() override;
    CGpuQuery* createAnySamplesQuery() override;
    void beginQuery(CGpuQuery* query) override;
    void endQuery(CGpuQuery* query) override;
    int getQueryResult(CGpuQuery* query) override;
    bool isQueryResultAvailable(CGpuQuery* query) override;
    void deleteQuery(CGpuQuery* query);
    CRenderTarget* createRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                      bool depthAsTexture) override;
    CRenderTarget* createShadowRenderTarget(int width, int height) override;
    CRenderTarget* createScreenTarget(int width, int height) override;
    CRenderTarget* createFloatRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                           bool depthAsTexture) override;
    void bindRenderTarget(CRenderTarget* target) override;
    CTexture* getRenderTargetTexture(CRenderTarget* target, int index) override;
    CTexture* getRenderTargetDepthTexture(CRenderTarget* target) override;
    void shareDepthTexture(CRenderTarget* target, CRenderTarget* source) override;
    int getMaxSamples() override;
    bool multisamplingCostly() override;
    void deleteRenderTarget(CRenderTarget* target) override;
    CRenderTarget* renderTargetEntry(int index);  // entry of the target table, null outside 0-49
    // The three creation slots in one (CEGL20RendererTargets.cpp): float colour, shadow-map depth;
    // an incomplete target is shown in two requesters unless tellFailure is false.
    // `screenOrder`: the colour in the screen's byte order (BGRA).
    CRenderTarget* createRenderTargetImpl(int width, int height, int colorCount, bool depth, int samples,
                                          bool depthAsTexture, bool floatColor, bool shadow, bool tellFailure = true,
                                          bool screenOrder = false);

    // --- vertex arrays, binding and draws (CEGL20RendererDraw.cpp) ---
    void bindVertexBuffer(CVertexBuffer* buffer) override;
    void bindIndexBuffer(CIndexBuffer* buffer) override;
    void drawTriangles(int first, int count) override;
    void drawLines(int first, int count) override;
    void drawPoints(int first, int count) override;
    void drawElements(int indexCount) override;
    void invalidateBindings() override;
    void clearLights() override;
    bool setColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override;
    void setCamera(CCamera* camera) override;
    bool begin2D() override;
    void setColor(float red, float green, float blue, float alpha) override;
    void setClearColor(float red, float green, float blue, float alpha) override;
    void setLightingEnabled(bool on) override;

    // --- lights and fog of the current program (CEGL20RendererLights.cpp) ---
    int uploadLightUniforms() override;  // the number of enabled lights uploaded

    // Cached state, readable by tests and by the other topic files.
    bool depthTestFlag = false;
    bool depthWriteFlag = true;
    uint32_t depthFunction = 0x0203;           // GL_LEQUAL
    int scissor[4] = {0, 0, -1, -1};           // as asked, in the picture's rows; none asked yet
    int viewport[4] = {-1, -1, -1, -1};        // as asked, in the picture's rows
    int issuedViewport[4] = {-1, -1, -1, -1};  // as handed to GL (turned over in an upside-down target)
    bool drawingUpsideDown = false;            // the bound target is upside down: clockwise faces front
    int activeTextureUnit = -1;
    bool fogEnabledFlag = false;
    int reservedUniformFlag = 0;
    float ambientColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int postProcessWidth = 1920;
    int postProcessHeight = 1080;
    CRenderTarget* postProcessTarget = nullptr;  // the target last handed to setPostProcessSize
    int currentTargetWidth = 0;
    int currentTargetHeight = 0;
    int configVsyncMode = 1;     // from "config.ini"
    void* frameFence = nullptr;  // the end of the last frame swapped, waited for at the next swap

    CVertexBuffer* boundVertexBuffer = nullptr;  // or forcedRebindVertexBuffer()
    CShaderProgram* programAtLastVertexBind = nullptr;
    CIndexBuffer* boundIndexBuffer = nullptr;  // or forcedRebindIndexBuffer()
    bool attributeEnabled[9] = {};             // used without vertex arrays only
    CBoneBuffer* currentBoneBuffer = nullptr;

    // Markers that equal no buffer or target: the next bind of that kind reaches GL.
    static CVertexBuffer* forcedRebindVertexBuffer();
    static CIndexBuffer* forcedRebindIndexBuffer();
    static CRenderTarget* forcedRebindRenderTarget();

    // Fields of the shader side.
    std::string fragmentPrelude;
    std::string vertexPrelude;
    std::string variantDefines;
    float brightFactor = 0.5f;
    bool linearBrightness = false;
    float dofFocusX = 0.5f;
    float dofFocusY = 0.5f;
    float dofFocalDepth = 0.94f;
    float dofRange = 60.0f;
    bool dofAutoFocus = false;
    float* lightParameters = nullptr;  // maxLights x 20 floats
    float* lightPositions = nullptr;   // maxLights x 4 floats

    // The full-screen quads: the first as drawn, the second with v flipped.
    CVertexBuffer* fullscreenQuad = nullptr;
    CVertexBuffer* fullscreenQuadFlipped = nullptr;
    CIndexBuffer* quadIndexBuffer = nullptr;

private:
    void readConfig(int& requestedWidth, int& requestedHeight);
    void logGLLimits();
    void makeFullscreenQuads();
    void bindOnUnit(CTexture* texture, int unit);
    void makeTextureQuad(CTexture* texture);  // the texture's own quad of its size (new record and buffer)
    CTexture* makeTargetTexture(uint32_t glId, int width, int height);  // a target's image as a texture
    void releaseOwnedTexture(CTexture* texture, bool renderbuffer);     // GL name, quad and object
    void bindMap(CTexture* texture, int unit, int location, bool& enabled);
    void uploadVertexBuffer(CVertexBuffer* buffer);
    void uploadIndexBuffer(CIndexBuffer* buffer);
    void drawPrepare();
    CVertexBuffer* makeVertexBuffer(int byteSize, const void* data, bool dynamic);
    CIndexBuffer* makeIndexBuffer(int byteSize, const uint16_t* indices16, const uint32_t* indices32, bool dynamic);
    void resolveColor(CRenderTarget* target);
    void resolveDepth(CRenderTarget* target);
    void uploadShadowMap(CShaderProgram& program, Light& light, int slot);

    // A lighting program's sources and the builds made from them for light layouts.
    struct LightingSources
    {
        CShaderProgram* program = nullptr;
        std::string vertex, fragment, defines;
        std::vector<std::pair<uint32_t, CShaderProgram*>> builds;  // by buildKey; null: could not be built
    };
    std::vector<LightingSources> lightingSources;
    void keepLightingSources(CShaderProgram* program, const char* vertex, const char* fragment);
    // The kept sources compiled with `defines`: into `entry`, or into a free entry when it is null.
    CShaderProgram* compileLighting(const LightingSources& sources, const std::string& defines, CShaderProgram* entry);

    CShaderProgram* programTable = nullptr;      // programTableSize entries
    CRenderTarget* renderTargetTable = nullptr;  // renderTargetTableSize entries
    std::list<CTexture*> textureList;            // in upload order, once per upload
    int maxSamples = -1;                         // -1 until asked
    int softwareRasteriser = -1;                 // -1 until asked, then 0 or 1
};

// Textures last bound on each unit by the renderer (null: none known). Emptied for a unit whose
// texture is re-uploaded or deleted, so no cache entry names a deleted GL texture.
extern CTexture* boundTextures[CEGL20Renderer::textureUnitCount];
