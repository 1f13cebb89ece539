// Start-up and shut-down of the GL renderer.
#include "CEGL20Renderer.h"

#include "CIndexBuffer.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CVertexBuffer.h"
#include "CXmlDocument.h"
#include "Display.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Log.h"
#include "CSurfaceListener.h"
#include "RenderSurface.h"
#include "RenderView.h"
#include "RendererConfig.h"
#include "ShaderPrelude.h"
#include "Tooltypes.h"

#include <algorithm>

using namespace GLFunctionTable;

CTexture* boundTextures[CEGL20Renderer::textureUnitCount] = {};

namespace {

// Four (x, y) positions, then four (u, v) coordinates of each full-screen quad.
const float fullscreenQuadData[16] = {-1, -1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 0, 1, 1, 0, 1};
const float fullscreenQuadFlippedData[16] = {-1, -1, 1, -1, 1, 1, -1, 1, 0, 1, 1, 1, 1, 0, 0, 0};
const uint16_t quadIndices[6] = {0, 1, 3, 1, 2, 3};

std::string glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool glErrorRaised()
{
    return glGetError && glGetError() != GL_NO_ERROR;
}

void clearGLErrors()
{
    if (!glGetError)
        return;
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

// The display at the requested size with a GL context on it; false (nothing left open) without.
bool openWindowWithContext(bool fullscreen, int monitor, int& width, int& height)
{
    int depth = 24;
    DisplayWindow* window = openDisplay(fullscreen, windowTitle, 0, 0, width, height, depth, monitor);
    if (window && createGLContext(window))
        return true;
    // Without a window there is no context on this host either.
    log(engineTag, "OGLInitAfterContext error");
    if (window)
        closeDisplay();
    return false;
}

// Whether this GL makes a target with colour and a depth texture of that size, as the 3D frame
// is drawn into when the window has no depth buffer of its own. Asked quietly: the answer is
// handled here, not shown.
bool makesDepthTargets(CEGL20Renderer& gl, int width, int height)
{
    CRenderTarget* target = gl.createRenderTargetImpl(width, height, 1, true, 0, true, false, false, false);
    if (!target)
        return false;
    gl.deleteRenderTarget(target);
    return true;
}

}  // namespace

CEGL20Renderer::CEGL20Renderer(CSurfaceListener* listener) : CStateRenderer(listener)
{
    maxLights = 8;
    programTable = new CShaderProgram[programTableSize];
    for (int i = 0; i < programTableSize; ++i)
        programTable[i].id = i;
    renderTargetTable = new CRenderTarget[renderTargetTableSize];
    for (int i = 0; i < renderTargetTableSize; ++i)
        renderTargetTable[i].id = i + 1;
    lightParameters = new float[maxLights * 20]();
    lightPositions = new float[maxLights * 4]();
    for (CTexture*& entry : boundTextures)
        entry = nullptr;
    static const int fixedLocations[vertexAttributeCount] = {0, 2, 3, 1, 4, 5, 6, 7, 8};
    std::copy(fixedLocations, fixedLocations + vertexAttributeCount, vertexAttribLocations);

    textureFilters[0] = GL_NEAREST;
    textureFilters[1] = GL_LINEAR;
    textureFilters[2] = GL_LINEAR_MIPMAP_NEAREST;
    // The mipmapped textures are read from their nearest level: blending two levels doubles the
    // texture reads of every pixel on a software rasteriser, and the game's camera, looking at
    // the field nearly head-on, sees each surface at about one level anyway.
    textureFilters[3] = GL_LINEAR_MIPMAP_NEAREST;
    textureWraps[0] = GL_REPEAT;
    textureWraps[1] = GL_CLAMP_TO_EDGE;
    textureWraps[2] = -1;
    textureWraps[3] = -1;
    anisotropyLevel = 1;

    WindowSettings& request = windowSettings;
    RendererConfig config;
    config.monitorIndex = request.monitorIndex;
    config.monitorCount = request.monitorCount;
    config.fullscreen = request.fullscreen;
    config.windowWidth = request.windowWidth;
    config.windowHeight = request.windowHeight;
    config.windowedTooltype = windowedFlag != 0;
    TiXmlDocument* document = CXmlDocument::loadLocalFirst("config.ini");
    applyRendererConfig(document, config);
    CXmlDocument::free(document);
    request.monitorIndex = config.monitorIndex;
    request.fullscreen = config.fullscreen;
    request.windowWidth = config.windowWidth;
    request.windowHeight = config.windowHeight;
    configVsyncMode = config.vsyncMode;
    if (config.forceOGL1) {
        log(engineTag, "force OGL1");
        return;
    }

    if (!initGLPlatform()) {
        log(engineTag, "!OGLInit");
        return;
    }
    if (windowedFlag)
        request.fullscreen = 0;  // only the "fullscreen" tooltype allows full screen

    int width = config.requestedWidth, height = config.requestedHeight;
    if (!openWindowWithContext(request.fullscreen != 0, request.monitorIndex, width, height))
        return;
    if (!windowDepthBuffer && !makesDepthTargets(*this, width, height)) {
        // The window was asked for without depth because the 3D goes into a target with its own;
        // without such targets the 3D goes into the window, which then needs one. Nothing has
        // been made on this context yet, so it is replaced as a whole.
        log(engineTag,
            "no render target with a depth buffer of " + std::to_string(width) + "x" + std::to_string(height) +
                ": the window is opened again with one");
        destroyGLContext();
        closeDisplay();
        windowDepthBuffer = true;
        width = config.requestedWidth;
        height = config.requestedHeight;
        if (!openWindowWithContext(request.fullscreen != 0, request.monitorIndex, width, height))
            return;
    }

    if (listener)
        listener->onSurfaceChanged(width, height);
    queryRefreshPeriod();

    std::string vendor = glText(GL_VENDOR);
    if (!vendor.empty())
        name = vendor;
    std::string version = glText(GL_VERSION);
    if (!version.empty())
        log(engineTag, "OpenGLVersion: " + version + "Vendor: " + name);

    if (!oglesBackendLive()) {
        shadowSupport = 2;
        maxShadowQuality = 3;
    }
    logGLLimits();

    surface = new RenderSurface;
    surface->width = width;
    surface->height = height;
    log("Renderer: ", "surface created" + std::to_string(width) + "x" + std::to_string(height));

    if (shadowQuality == -1)
        shadowQuality = 1;
    createLightingShaderSource();
    if (!loadStartupPrograms()) {
        delete surface;
        surface = nullptr;
        destroyGLContext();  // the context goes before the window it draws into
        closeDisplay();
        return;
    }

    makeFullscreenQuads();
    setVsyncMode(configVsyncMode);
    currentTargetWidth = width;
    currentTargetHeight = height;
}

CEGL20Renderer::~CEGL20Renderer()
{
    if (frameFence && glDeleteSync)
        glDeleteSync(static_cast<GLsync>(frameFence));
    frameFence = nullptr;
    releasePostProcessResources();
    restoreFixedAttribLocations();
    destroyGLContext();
    closeDisplay();
    textureList.clear();
    for (CShaderProgram** global :
         {&program2D, &program3D, &program3DNoTexCoords, &program3DNoTexCoordsBones, &program3DBones,
          &programSolidColor, &programDepth, &programDepthBones, &programCompose, &programFxaa, &programDof,
          &programSsao, &programVGaussian, &programHGaussian, &programBrightness})
        *global = nullptr;  // they pointed into this renderer's table
    for (CTexture*& entry : boundTextures)
        entry = nullptr;
    delete fullscreenQuad;
    delete fullscreenQuadFlipped;
    delete quadIndexBuffer;
    delete surface;
    surface = nullptr;
    delete[] programTable;
    delete[] renderTargetTable;
    delete[] lightParameters;
    delete[] lightPositions;
}

void CEGL20Renderer::logGLLimits()
{
    clearGLErrors();
    GLint extensionCount = glInteger(GL_NUM_EXTENSIONS);
    if (glErrorRaised()) {
        std::string all = glText(GL_EXTENSIONS);
        if (!all.empty())
            log(engineTag, " GL Extensions:" + all);
    } else if (extensionCount > 0) {
        log(engineTag, std::to_string(extensionCount) + " GL Extensions:");
        for (GLint i = 0; glGetStringi && i < extensionCount; ++i) {
            const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (!extension || glErrorRaised())
                break;
            log(engineTag, reinterpret_cast<const char*>(extension));
        }
    }

    log(engineTag, "maxColorAttachements: " + std::to_string(glInteger(GL_MAX_COLOR_ATTACHMENTS)));
    log(engineTag, "maxDrawBuffer: " + std::to_string(glInteger(GL_MAX_DRAW_BUFFERS)));

    GLint languageCount = glInteger(GL_NUM_SHADING_LANGUAGE_VERSIONS);
    clearGLErrors();  // an OpenGL ES 3.0 context does not know that name
    if (languageCount > 0) {
        log(engineTag, std::to_string(languageCount) + " versions of supported GLSL:");
        for (GLint i = 0; glGetStringi && i < languageCount; ++i) {
            const GLubyte* language = glGetStringi(GL_SHADING_LANGUAGE_VERSION, static_cast<GLuint>(i));
            if (language)
                log(engineTag, reinterpret_cast<const char*>(language));
        }
        clearGLErrors();
    }

    log(engineTag, "MaxVertexAttribs: " + std::to_string(glInteger(GL_MAX_VERTEX_ATTRIBS)));
    const struct
    {
        const char* text;
        GLenum name;
    } limits[] = {
        {"MaxVertexUniformComponents: ", GL_MAX_VERTEX_UNIFORM_COMPONENTS},
        {"MaxFragmentUniformComponents: ", GL_MAX_FRAGMENT_UNIFORM_COMPONENTS},
        {"MaxUniformLocations: ", GL_MAX_UNIFORM_LOCATIONS},
        {"maxVAryingComponents: ", GL_MAX_VARYING_COMPONENTS},
        {"maxVAryingFloats: ", GL_MAX_VARYING_FLOATS},
        {"maxVAryingVectors: ", GL_MAX_VARYING_VECTORS},
        {"maxVertexUniformBlocks: ", GL_MAX_VERTEX_UNIFORM_BLOCKS},
        {"maxFragmentUniformBlocks: ", GL_MAX_FRAGMENT_UNIFORM_BLOCKS},
        {"maxUniformBlocksize: ", GL_MAX_UNIFORM_BLOCK_SIZE},
    };
    for (const auto& limit : limits) {
        GLint value = glInteger(limit.name);
        if (value > 0)
            log(engineTag, limit.text + std::to_string(value));
    }
    clearGLErrors();  // names an OpenGL ES 3.0 context does not know leave an error behind
}

void CEGL20Renderer::makeFullscreenQuads()
{
    fullscreenQuad = createVertexBuffer(64, fullscreenQuadData, vertexTagCount, 4, vertexTagPositionComponents, 2,
                                        vertexTagTexCoord0Components, 2, vertexTagTexCoord0Offset, 32, vertexTagEnd);
    fullscreenQuadFlipped =
        createVertexBuffer(64, fullscreenQuadFlippedData, vertexTagCount, 4, vertexTagPositionComponents, 2,
                           vertexTagTexCoord0Components, 2, vertexTagTexCoord0Offset, 32, vertexTagEnd);
    quadIndexBuffer = createIndexBuffer(12, quadIndices);
}

void CEGL20Renderer::init()
{
    use2DProgram();
    CStateRenderer::init();
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (glPointSize)
        glPointSize(2.0f);
    // The renderer is published by now, so the swap interval reaches the context.
    setSwapInterval(vsyncMode);
}

void CEGL20Renderer::resetState()
{
    CStateRenderer::resetState();
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    depthTestFlag = false;
    glDepthMask(GL_TRUE);
    depthWriteFlag = true;
    glDepthFunc(GL_LEQUAL);
    depthFunction = GL_LEQUAL;
    glEnable(GL_BLEND);
    blendingOff = false;
    // The faces in front as the bound target has them.
    drawingUpsideDown = currentRenderTarget && currentRenderTarget->upsideDown;
    glFrontFace(drawingUpsideDown ? GL_CW : GL_CCW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blendMode = 2;  // the caches follow what GL holds now, so none of them lies afterwards
    uploadMatrices(renderView.modelMatrix, renderView.viewMatrix);
}

void CEGL20Renderer::onSurfaceChanged(int width, int height)
{
    CStateRenderer::onSurfaceChanged(width, height);
    if (!currentRenderTarget) {
        currentTargetWidth = surfaceWidth;
        currentTargetHeight = surfaceHeight;
    }
    restoreViewport();
}
