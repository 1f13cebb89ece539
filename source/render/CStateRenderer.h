#pragma once

#include <cstdint>
#include <list>
#include <string>

class CSurfaceListener;
class CShaderProgram;
class CTexture;
class CFog;
class CCamera;
class Light;
class Matrix4;
class Vector2D;
class CFileHandle;
class CBlurChain;
class CFxaaPass;
class CDofPass;
class CSsaoPass;
class CPostProcessor;
class CBloomPass;
class CRenderTarget;
class CVertexBuffer;
class CIndexBuffer;
class CGpuQuery;
class CBoneBuffer;
struct RenderSurface;

// The abstract renderer. Everything that draws talks to the one global instance through these
// operations and never calls GL itself. The base owns the state that every implementation shares
// (the surface listener, name, light list, colours, colour mask, drawing mode, camera, fog and lighting
// flags), implements the light list, the switches between 2D and 3D drawing and the reaction to a
// new surface size, and gives default bodies for the optional operations.
//
// The virtual operations are declared in dispatch-table order. A null result of an optional
// factory (post-processing passes, queries, bone buffers, render targets) means the feature is off.
class CStateRenderer
{
public:
    // The listener hears of the surface (the framework; may be null).
    explicit CStateRenderer(CSurfaceListener* listener);

    virtual void loadSceneShaders() {}  // (re)loads the 3D program and its selected variants
    // The name of a program that every frame needs and that is not built, or null.
    virtual const char* missingProgram() const { return nullptr; }

    // Post-processing passes; null when the program they need is missing.
    virtual CBlurChain* createBlurChain(int width, int height, int levels);
    virtual void deleteBlurChain(CBlurChain* chain);
    virtual void* createReservedPass();
    virtual void deleteReservedPass(void* pass);
    virtual CFxaaPass* createFxaaPass();
    virtual void deleteFxaaPass(CFxaaPass* pass);
    virtual CDofPass* createDofPass(const Vector2D* focusPoint, float range,
                                    float focalDepth);  // a focus point selects autofocus
    virtual void deleteDofPass(CDofPass* pass);
    virtual CSsaoPass* createSsaoPass(int width, int height, int blurLevels);
    virtual void deleteSsaoPass(CSsaoPass* pass);
    virtual CPostProcessor* createPostProcessor();
    virtual void deletePostProcessor(CPostProcessor* processor);
    virtual CBloomPass* createBloomPass(int width, int height, int levels, bool linearBrightness, float brightFactor);
    virtual void deleteBloomPass(CBloomPass* pass);

    // Programs. createProgram takes the first free entry of the program table; the code is
    // NUL-terminated source text (lengths ignored) unless spirv is set.
    virtual CShaderProgram* createProgram(const void* vertexCode, int vertexLength, const void* fragmentCode,
                                          int fragmentLength, int option, bool spirv) = 0;
    virtual CShaderProgram* createProgramFromFiles(CFileHandle* vertexFile, CFileHandle* fragmentFile, int option) = 0;
    virtual int getMaxAnisotropy() { return 0; }
    virtual void setAnisotropyLevel(int level) { (void)level; }
    virtual int getMaxShadowQuality() { return 0; }
    virtual void setShadowQuality(int quality) { (void)quality; }
    virtual bool compileProgram(CShaderProgram* program, const void* vertexCode, int vertexLength,
                                const void* fragmentCode, int fragmentLength, bool spirv) = 0;  // true when linked
    virtual bool compileProgramFromFiles(CShaderProgram* program, CFileHandle* vertexFile,
                                         CFileHandle* fragmentFile) = 0;
    virtual void deleteProgram(CShaderProgram* program) = 0;
    virtual int bindProgram(CShaderProgram* program) = 0;  // unconditional; result of uploadLightUniforms

    // Uniforms of the current program.
    virtual void setUniformMatrix4(int location, bool transpose, const Matrix4& matrix) = 0;
    virtual void setUniform3f(int location, float x, float y, float z) = 0;
    virtual void setUniform3fv(int location, int count, const float* values) = 0;
    virtual void setUniform2f(int location, float x, float y) = 0;
    virtual void setUniform2fv(int location, int count, const float* values) = 0;
    virtual void setUniform4f(int location, float x, float y, float z, float w) = 0;
    virtual void setUniform4fv(int location, int count, const float* values) = 0;
    virtual void setUniform1i(int location, int value) = 0;
    virtual void setUniform1f(int location, float value) = 0;
    virtual void setUniform1fv(int location, int count, const float* values) = 0;
    virtual int getUniformLocation(CShaderProgram* program, const char* name) = 0;  // -1 for null or free

    virtual void setBlendMode(int mode) = 0;  // 1 additive, 2 alpha, 3 multiply, 4 double multiply, 5 overlay
    // Blending stays on for every drawing but the opaque draws between `setOpaqueDrawing(true, t)`
    // and `setOpaqueDrawing(false, ...)`: with it off their pixels are written without reading
    // the target, which a blend of alpha 1 over it would give anyway. Their diffuse texture t
    // (or none) must be opaque too, else blending stays on.
    virtual void setOpaqueDrawing(bool on, const CTexture* texture)
    {
        (void)on;
        (void)texture;
    }
    virtual bool useProgram(CShaderProgram* program) = 0;  // binds unless current; true when switched
    virtual void clearLights();                            // destroys every light in the list
    virtual void invalidateBindings() {}                   // forgets cached buffer bindings of the current program
    virtual void setCullMode(int mode) = 0;                // 1 front, 2 none, 3 front and back, other back

    // Textures.
    virtual void uploadTexture(CTexture* texture, const void* pixels) = 0;
    virtual void bindTextureUnit(CTexture* texture, int unit, int combineMode) = 0;
    virtual void bindTexture(CTexture* texture) = 0;  // unit 0
    virtual float readDepth(int x, int y)
    {
        (void)x;
        (void)y;
        return 1.0f;
    }
    virtual bool readTexturePixels(CTexture* texture, void* buffer, int bufferSize);     // RGBA
    virtual bool readScreenPixels(void* buffer, int bufferSize);                         // RGBA
    virtual bool setColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);  // true when changed
    virtual void bindNormalMap(CTexture* texture) = 0;                                   // unit 4
    virtual void bindEmissionMap(CTexture* texture) = 0;                                 // unit 6
    virtual void bindSpecularMap(CTexture* texture) = 0;                                 // unit 5
    virtual void bindDepthMap(CTexture* texture) = 0;                                    // unit 7
    virtual void setTextureWrap(int s, int t) = 0;
    virtual void setTextureFilter(int minFilter, int magFilter) = 0;

    // Render state.
    virtual void setScissorTest(bool on) { scissorFlag = on; }
    virtual void setScissor(float x, float y, float width, float height)
    {
        (void)x;
        (void)y;
        (void)width;
        (void)height;
    }
    virtual void setDepthMask(bool on) = 0;
    virtual void setDepthFuncAlways() = 0;
    virtual void setDepthFuncLessEqual() = 0;
    virtual void setReservedUniformFlag(int flag) = 0;  // callers pass 0
    virtual void setDepthTest(bool on) = 0;
    virtual void setReservedStateA(int flag) = 0;
    virtual void setReservedStateB(int flag) = 0;
    virtual void setReservedStateC() = 0;
    virtual void setReservedStatePair(int first, int second) = 0;
    virtual void setTexCoordSetFlag(int index, int value) = 0;
    virtual bool setSpecularTexture(bool on)
    {
        (void)on;
        return false;
    }  // true when the lighting programs changed
    virtual bool setBumpMapping(bool on)
    {
        (void)on;
        return false;
    }
    virtual void setShininess(float value) = 0;

    virtual ~CStateRenderer();  // does not delete the lights: their creators own them

    virtual void onSurfaceChanged(int width, int height);
    virtual void setColor(float red, float green, float blue, float alpha);
    virtual void setClearColor(float red, float green, float blue, float alpha);
    virtual void init();                               // once, after creation
    virtual void resetState();                         // viewport and default matrices
    virtual void setModelMatrix(Matrix4* matrix) = 0;  // null = the default model matrix
    virtual void setViewMatrix(Matrix4* matrix) = 0;
    virtual void setProjectionMatrix(Matrix4* matrix) = 0;
    virtual void clearScreen() = 0;  // the whole colour buffer, whatever the scissor
    virtual void clearDepthBuffer() = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual void restoreViewport() = 0;
    virtual void setMaterialParameter(uint32_t value) = 0;
    virtual void setFog(CFog* fog) = 0;
    virtual void enableFog(bool on) = 0;
    virtual void uploadMatrices(Matrix4& model, Matrix4& view) = 0;
    virtual void drawLines(int first, int count) = 0;
    virtual void drawPoints(int first, int count) = 0;
    virtual void drawTriangles(int first, int count) = 0;  // nothing for count below 1
    virtual void drawFullscreenQuad() = 0;
    virtual void drawFullscreenQuadVariant(bool first) = 0;  // false: the quad with v flipped
    // Lets the back end build its lighting programs for the light set they draw with (off at
    // first: the game turns it on).
    virtual void setLightingBuilds(bool on) { (void)on; }
    // Which of the material's textures the next lighting draws read: the diffuse texture (unit
    // 0), the secondary layers (units 1-3) and the emission map. A lighting build may leave out
    // the others; without the diffuse texture it draws the material's own colour. The program
    // is chosen by the next useProgram. All on until told otherwise.
    virtual void setMaterialTextures(bool diffuse, bool layers, bool emission)
    {
        (void)diffuse;
        (void)layers;
        (void)emission;
    }
    // Whether the next lighting draws must be lit at each pixel: their material has a normal map
    // (which bends the normal within a face; it counts with bump mapping on), or their faces are
    // too large for the light to vary linearly across them. The others may be lit at each vertex
    // (see setVertexLighting). Each pixel until told otherwise.
    virtual void setPixelLighting(bool normalMap, bool largeFaces)
    {
        (void)normalMap;
        (void)largeFaces;
    }
    // Lets the lighting builds light each vertex of faces whose normal a map does not bend (on at
    // first); off, every build lights each pixel.
    virtual void setVertexLighting(bool on) { (void)on; }
    // The full-screen quad of a program that copies `texture` (bound on unit 0): a back end may
    // copy the texture's render target instead, with the same picture.
    virtual void drawFullscreenCopy(CTexture* texture)
    {
        (void)texture;
        drawFullscreenQuad();
    }
    virtual bool begin2D();  // false when already in 2D
    // Copies the colour, and with `depth` the depth, of `source` into `target`: two targets of one
    // size made alike, the source perhaps multisampled (it is resolved first, a resolve that is
    // kept until the source is drawn into again). False, and nothing copied, where the renderer
    // cannot (a multisampled or missing target, sizes that differ, no framebuffer blit). Drawing
    // goes on into the target that was bound.
    virtual bool copyRenderTarget(CRenderTarget* source, CRenderTarget* target, bool depth)
    {
        (void)source, (void)target, (void)depth;
        return false;
    }
    // The same for `rows` whole rows (counted from the bottom, as GL counts them) from sourceRow
    // of the source to targetRow of the target: two targets of one width made alike. False, and
    // nothing copied, where copyRenderTarget would say no or the rows lie outside either target.
    virtual bool copyRenderTargetRows(CRenderTarget* source, int sourceRow, CRenderTarget* target, int targetRow,
                                      int rows, bool depth)
    {
        (void)source, (void)sourceRow, (void)target, (void)targetRow, (void)rows, (void)depth;
        return false;
    }

    // Bone buffers: uniform buffers of 4x4 matrices for skinned draws.
    virtual void setBoneBuffer(CBoneBuffer* buffer) { (void)buffer; }
    virtual CBoneBuffer* createBoneBuffer(int matrixCount)
    {
        (void)matrixCount;
        return nullptr;
    }
    virtual void updateBoneBuffer(CBoneBuffer* buffer, const void* data, int byteCount)
    {
        (void)buffer;
        (void)data;
        (void)byteCount;
    }
    virtual void deleteBoneBuffer(CBoneBuffer* buffer) { (void)buffer; }

    virtual void setCamera(CCamera* camera);  // switches to 3D drawing; null is ignored

    // Vertex and index buffers. Buffer data is not copied: it must stay valid until the first bind.
    // Vertex tags are pairs of 32-bit (tag, value) ending with tag 0 (see CVertexBuffer.h).
    virtual void bindIndexBuffer(CIndexBuffer* buffer) = 0;
    virtual void bindVertexBuffer(CVertexBuffer* buffer) = 0;
    virtual CVertexBuffer* getBoundVertexBuffer() = 0;
    virtual void drawElements(int indexCount) = 0;
    virtual CIndexBuffer* createIndexBuffer(int byteSize, const uint16_t* indices) = 0;
    virtual CIndexBuffer* createDynamicIndexBuffer(int byteSize, const uint16_t* indices) = 0;
    virtual CIndexBuffer* createIndexBuffer32(int byteSize, const uint32_t* indices) = 0;
    virtual CIndexBuffer* createDynamicIndexBuffer32(int byteSize, const uint32_t* indices) = 0;
    virtual CVertexBuffer* createVertexBuffer(int byteSize, const void* data, ...) = 0;
    virtual CVertexBuffer* createDynamicVertexBuffer(int byteSize, const void* data, ...) = 0;
    virtual CVertexBuffer* createVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags) = 0;
    virtual CVertexBuffer* createDynamicVertexBufferFromTags(int byteSize, const void* data, const uint32_t* tags) = 0;

    // Render targets (every caller of the first passes colourCount 1, no depth, no samples,
    // depth as texture).
    virtual CRenderTarget* createRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                              bool depthAsTexture) = 0;
    virtual CRenderTarget* createShadowRenderTarget(int width, int height) = 0;
    // A target for frames that go onto the screen whole: one colour image, depth as texture, in
    // the form the screen takes by the cheapest copy (drawFullscreenCopy). Where the renderer
    // knows no better form, a plain target.
    virtual CRenderTarget* createScreenTarget(int width, int height)
    {
        return createRenderTarget(width, height, 1, true, 0, true);
    }
    virtual CRenderTarget* createFloatRenderTarget(int width, int height, int colorCount, bool depth, int samples,
                                                   bool depthAsTexture) = 0;
    virtual void shareDepthTexture(CRenderTarget* target, CRenderTarget* source)
    {
        (void)target;
        (void)source;
    }
    virtual void setPostProcessSize(CRenderTarget* target) { (void)target; }
    virtual CRenderTarget* getPostProcessTarget() { return nullptr; }  // the one last given to setPostProcessSize
    virtual CTexture* getRenderTargetTexture(CRenderTarget* target, int index) = 0;
    virtual CTexture* getRenderTargetDepthTexture(CRenderTarget* target) = 0;
    virtual int getMaxSamples() { return 0; }
    // True where a multisampled draw costs several plain ones (a rasteriser on the CPU, which
    // tests, writes and blends every sample): what is drawn every frame is then better drawn
    // plain, and multisampling kept for what is drawn once and kept.
    virtual bool multisamplingCostly() { return false; }
    virtual void bindRenderTarget(CRenderTarget* target) = 0;  // null: the screen
    virtual void deleteRenderTarget(CRenderTarget* target) = 0;

    virtual void updateVertexBuffer(int offset, int size, const void* data) = 0;  // part of the bound buffer
    virtual void deleteVertexBuffer(CVertexBuffer* buffer) = 0;
    virtual void deleteIndexBuffer(CIndexBuffer* buffer) = 0;
    virtual void deleteTexture(CTexture* texture) = 0;
    virtual void setAmbientColor(float red, float green, float blue) = 0;
    virtual void setLightingEnabled(bool on) { lightingFlag = on; }
    virtual int getReservedValue() { return -9999; }
    virtual void swapBuffers() = 0;
    virtual int uploadLightUniforms() = 0;  // lights and fog of the current program
    virtual int getMaxTextureSize() { return 256; }
    virtual bool supportsNpotTextures() { return false; }

    // GPU queries; null when the back end has none.
    virtual CGpuQuery* createOcclusionQuery() { return nullptr; }
    virtual CGpuQuery* createAnySamplesQuery() { return nullptr; }
    virtual void beginQuery(CGpuQuery* query) { (void)query; }
    virtual void endQuery(CGpuQuery* query) { (void)query; }
    virtual int getQueryResult(CGpuQuery* query)
    {
        (void)query;
        return -1;
    }
    virtual bool isQueryResultAvailable(CGpuQuery* query)
    {
        (void)query;
        return false;
    }
    virtual void reservedQueryOp(CGpuQuery* query) { (void)query; }

    virtual void setSwapInterval(int mode) { (void)mode; }
    virtual void beginFrame() {}  // the frame step calls it before drawing
    virtual void endFrame() {}    // after the sprite batch, before swapBuffers
    virtual void flush() {}       // hands the drawing queued so far to the GL

    // The light list (main task only). A full list refuses new lights without a log line.
    Light* createLight();            // a white light, or null when the list is full
    bool addLight(Light* light);     // false when full; the light must not be null
    void removeLight(Light* light);  // detaches; the light stays alive
    void deleteLight(Light* light);  // takes it out and destroys it
    void removeAllLights();
    void deleteAllLights();
    int lightCount() const { return static_cast<int>(lights.size()); }
    const std::list<Light*>& lightList() const { return lights; }

    CSurfaceListener* getListener() const { return listener; }
    RenderSurface* getSurface() const { return surface; }
    CCamera* getCamera() const { return currentCamera; }
    CShaderProgram* getCurrentProgram() const { return currentProgram; }
    const std::string& getName() const { return name; }
    int getDrawingMode() const { return drawingMode; }  // -1 none yet, 0 3D, 1 2D
    bool isLightingEnabled() const { return lightingFlag; }
    const float* getColor() const { return currentColor; }
    const float* getClearColor() const { return clearColor; }

    // Fields shared with the implementation (see the renderer's start-up for their values).
    int cullMode = 2;
    int textureFilters[4] = {0, 0, 0, 0};  // nearest, linear, linear-mipmap-nearest, linear-mipmap-linear
    int textureWraps[4] = {0, 0, 0, 0};    // repeat, clamp to edge, then two unsupported kinds
    CSurfaceListener* listener = nullptr;
    RenderSurface* surface = nullptr;  // made by the implementation when its surface opens
    unsigned int maxLights = 16;
    std::string name = "not set";  // the implementation stores the GL vendor here
    CShaderProgram* currentProgram = nullptr;
    int blendMode = 2;
    uint8_t squareTexturesFlag = 0;  // read by the picture decoder when it sizes a texture
    uint8_t colorMask[4] = {1, 1, 1, 1};
    bool scissorFlag = false;
    float currentColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CFog* currentFog = nullptr;
    bool fogFlag = false;
    int drawingMode = -1;
    CCamera* currentCamera = nullptr;
    CRenderTarget* currentRenderTarget = nullptr;  // the bound target, null for the surface
    bool lightingFlag = false;
    std::list<Light*> lights;  // the list owns its nodes, not the lights

private:
    void logLightAdded(const char* verb, Light* light);
    void removeEntries(Light* light);
};

extern CStateRenderer* renderer;   // the one renderer, made by the activity's start
extern uint8_t lightsChangedFlag;  // set by every change of a light or the light list; useProgram consumes it
extern int anisotropyLevel;        // at least 1
extern int multisampling;          // sample count asked for the scene render target (0 at start)
