// First bodies of the renderer: it opens nothing yet and keeps no render surface, so the
// activity reports that no render surface could be opened.
#include "CEGL20Renderer.h"

// One slot for each texture unit, null from the start because static storage is zeroed before any
// constructor runs. The bind functions below leave the slots untouched.
CTexture* boundTextures[CEGL20Renderer::textureUnitCount] = {};

namespace {
// Private to this source file and reached through the two functions below. The activity is not
// owned: nothing here deletes it.
GameActivity* activityServed = nullptr;
}

// The last call wins, and null clears the pointer. The constructor does not call this, so creating
// a renderer leaves the served activity unchanged.
void setGameActivity(GameActivity* activity) { activityServed = activity; }
// Null until setGameActivity has been given an activity, so callers have to check the result.
GameActivity* servingActivity() { return activityServed; }

CEGL20Renderer::CEGL20Renderer(GameActivity* activity) : CStateRenderer(activity)
{
    // Assigned after the CStateRenderer constructor has run, so 8 stands whatever the base did
    // before.
    maxLights = 8;
}

CEGL20Renderer::~CEGL20Renderer() = default;

// Reads neither source and returns null, so the caller receives no program to own and must check
// before using the result.
CShaderProgram* CEGL20Renderer::createProgram(const void*, int, const void*, int, int, bool) { return nullptr; }
CShaderProgram* CEGL20Renderer::createProgramFromFiles(CFileHandle*, CFileHandle*, int) { return nullptr; }
// False reports failure, and the program passed in keeps its state.
bool CEGL20Renderer::compileProgramFromFiles(CShaderProgram*, CFileHandle*, CFileHandle*) { return false; }
void CEGL20Renderer::deleteProgram(CShaderProgram*) { }
int CEGL20Renderer::bindProgram(CShaderProgram*) { return 0; }
bool CEGL20Renderer::useProgram(CShaderProgram*) { return false; }
bool CEGL20Renderer::use2DProgram() { return false; }
// The index is not read, so one that is out of range gives null as well.
CShaderProgram* CEGL20Renderer::programEntry(int) { return nullptr; }
void CEGL20Renderer::setUniformMatrix4(int, bool, const Matrix4&) { }
void CEGL20Renderer::setUniform3f(int, float, float, float) { }
// The array setters do not read through the pointer, whatever the count says.
void CEGL20Renderer::setUniform3fv(int, int, const float*) { }
void CEGL20Renderer::setUniform2f(int, float, float) { }
void CEGL20Renderer::setUniform2fv(int, int, const float*) { }
void CEGL20Renderer::setUniform4f(int, float, float, float, float) { }
void CEGL20Renderer::setUniform4fv(int, int, const float*) { }
void CEGL20Renderer::setUniform1i(int, int) { }
void CEGL20Renderer::setUniform1f(int, float) { }
void CEGL20Renderer::setUniform1fv(int, int, const float*) { }
// Gives 0 for any name. OpenGL itself uses -1 for an unknown uniform, so this result does not tell
// whether the name exists.
int CEGL20Renderer::getUniformLocation(CShaderProgram*, const char*) { return 0; }
void CEGL20Renderer::setBlendMode(int) { }
void CEGL20Renderer::setCullMode(int) { }
void CEGL20Renderer::setScissorTest(bool) { }
void CEGL20Renderer::setScissor(float, float, float, float) { }
void CEGL20Renderer::setDepthMask(bool) { }
void CEGL20Renderer::setDepthFuncAlways() { }
void CEGL20Renderer::setDepthFuncLessEqual() { }
void CEGL20Renderer::setReservedUniformFlag(int) { }
void CEGL20Renderer::setDepthTest(bool) { }
void CEGL20Renderer::setReservedStateA(int) { }
void CEGL20Renderer::setReservedStateB(int) { }
void CEGL20Renderer::setReservedStateC() { }
void CEGL20Renderer::setReservedStatePair(int, int) { }
void CEGL20Renderer::setTexCoordSetFlag(int, int) { }
void CEGL20Renderer::setShininess(float) { }
// The matrix is neither read nor kept, so the caller's object need not outlive the call.
void CEGL20Renderer::setModelMatrix(Matrix4*) { }
void CEGL20Renderer::setViewMatrix(Matrix4*) { }
void CEGL20Renderer::setProjectionMatrix(Matrix4*) { }
void CEGL20Renderer::clearScreen() { }
void CEGL20Renderer::clearDepthBuffer() { }
void CEGL20Renderer::clearColorBuffer() { }
void CEGL20Renderer::setViewport(int, int, int, int) { }
// Has no rectangle to go back to, because setViewport stores none.
void CEGL20Renderer::restoreViewport() { }
void CEGL20Renderer::setActiveTexture(int) { }
void CEGL20Renderer::setMaterialParameter(uint32_t) { }
void CEGL20Renderer::setFog(CFog*) { }
void CEGL20Renderer::enableFog(bool) { }
void CEGL20Renderer::uploadMatrices(Matrix4&, Matrix4&) { }
void CEGL20Renderer::setAmbientColor(float, float, float) { }
void CEGL20Renderer::setPostProcessSize(CRenderTarget*) { }
void CEGL20Renderer::drawFullscreenQuad() { }
void CEGL20Renderer::drawFullscreenQuadVariant(bool) { }
void CEGL20Renderer::swapBuffers() { }
void CEGL20Renderer::setSwapInterval(int) { }
void CEGL20Renderer::init() { }
void CEGL20Renderer::resetState() { }
void CEGL20Renderer::onSurfaceChanged(int, int) { }
// OpenGL never hands out 0 as a new texture name, so the result reads as "no texture".
uint32_t CEGL20Renderer::genTexture() { return 0; }
void CEGL20Renderer::uploadTexture(CTexture*, const void*) { }
void CEGL20Renderer::deleteTexture(CTexture*) { }
void CEGL20Renderer::bindTextureUnit(CTexture*, int, int) { }
void CEGL20Renderer::bindTexture(CTexture*) { }
void CEGL20Renderer::bindNormalMap(CTexture*) { }
void CEGL20Renderer::bindEmissionMap(CTexture*) { }
void CEGL20Renderer::bindSpecularMap(CTexture*) { }
void CEGL20Renderer::bindDepthMap(CTexture*) { }
void CEGL20Renderer::setTextureWrap(int, int) { }
void CEGL20Renderer::setTextureFilter(int, int) { }
int CEGL20Renderer::getMaxAnisotropy() { return 0; }
void CEGL20Renderer::setAnisotropyLevel(int) { }
// A zero limit: code that divides by it or clamps a size to it has to handle 0 first.
int CEGL20Renderer::getMaxTextureSize() { return 0; }
// 1.0 is the far end of OpenGL's default depth range, so the pixel looks as if nothing had been
// drawn there. A point at depth 0.9 compares as nearer than this reading.
float CEGL20Renderer::readDepth(int, int) { return 1.0f; }
// On false the buffer is left as it was passed in, so its contents must not be taken for pixels.
bool CEGL20Renderer::readTexturePixels(CTexture*, void*, int) { return false; }
bool CEGL20Renderer::readScreenPixels(void*, int) { return false; }
CIndexBuffer* CEGL20Renderer::createIndexBuffer(int, const uint16_t*) { return nullptr; }
CIndexBuffer* CEGL20Renderer::createDynamicIndexBuffer(int, const uint16_t*) { return nullptr; }
CIndexBuffer* CEGL20Renderer::createIndexBuffer32(int, const uint32_t*) { return nullptr; }
CIndexBuffer* CEGL20Renderer::createDynamicIndexBuffer32(int, const uint32_t*) { return nullptr; }
// The trailing arguments are never fetched, so no va_start or va_end is needed and no end marker
// is looked for.
CVertexBuffer* CEGL20Renderer::createVertexBuffer(int, const void*, ...) { return nullptr; }
CVertexBuffer* CEGL20Renderer::createDynamicVertexBuffer(int, const void*, ...) { return nullptr; }
CVertexBuffer* CEGL20Renderer::createVertexBufferFromTags(int, const void*, const uint32_t*) { return nullptr; }
CVertexBuffer* CEGL20Renderer::createDynamicVertexBufferFromTags(int, const void*, const uint32_t*) { return nullptr; }
void CEGL20Renderer::updateVertexBuffer(int, int, const void*) { }
CVertexBuffer* CEGL20Renderer::getBoundVertexBuffer() { return nullptr; }
// The argument is not touched, so a null from the create functions can be passed straight back.
void CEGL20Renderer::deleteVertexBuffer(CVertexBuffer*) { }
void CEGL20Renderer::deleteIndexBuffer(CIndexBuffer*) { }
CBoneBuffer* CEGL20Renderer::createBoneBuffer(int) { return nullptr; }
void CEGL20Renderer::updateBoneBuffer(CBoneBuffer*, const void*, int) { }
void CEGL20Renderer::deleteBoneBuffer(CBoneBuffer*) { }
void CEGL20Renderer::setBoneBuffer(CBoneBuffer*) { }
CGpuQuery* CEGL20Renderer::createOcclusionQuery() { return nullptr; }
CGpuQuery* CEGL20Renderer::createAnySamplesQuery() { return nullptr; }
void CEGL20Renderer::beginQuery(CGpuQuery*) { }
void CEGL20Renderer::endQuery(CGpuQuery*) { }
// Returns 0 without waiting, which for an occlusion query reads as no samples passed.
int CEGL20Renderer::getQueryResult(CGpuQuery*) { return 0; }
// Never becomes true, so a loop that waits for the result would not end; callers have to carry on
// without it.
bool CEGL20Renderer::isQueryResultAvailable(CGpuQuery*) { return false; }
void CEGL20Renderer::deleteQuery(CGpuQuery*) { }
CRenderTarget* CEGL20Renderer::createRenderTarget(int, int, int, bool, int, bool) { return nullptr; }
CRenderTarget* CEGL20Renderer::createShadowRenderTarget(int, int) { return nullptr; }
CRenderTarget* CEGL20Renderer::createFloatRenderTarget(int, int, int, bool, int, bool) { return nullptr; }
void CEGL20Renderer::bindRenderTarget(CRenderTarget*) { }
// Does not look into the target, so a null target gives a null texture too.
CTexture* CEGL20Renderer::getRenderTargetTexture(CRenderTarget*, int) { return nullptr; }
CTexture* CEGL20Renderer::getRenderTargetDepthTexture(CRenderTarget*) { return nullptr; }
void CEGL20Renderer::shareDepthTexture(CRenderTarget*, CRenderTarget*) { }
int CEGL20Renderer::getMaxSamples() { return 0; }
void CEGL20Renderer::deleteRenderTarget(CRenderTarget*) { }
CRenderTarget* CEGL20Renderer::renderTargetEntry(int) { return nullptr; }
void CEGL20Renderer::bindVertexBuffer(CVertexBuffer*) { }
void CEGL20Renderer::bindIndexBuffer(CIndexBuffer*) { }
void CEGL20Renderer::drawTriangles(int, int) { }
void CEGL20Renderer::drawLines(int, int) { }
void CEGL20Renderer::drawPoints(int, int) { }
void CEGL20Renderer::drawElements(int) { }
void CEGL20Renderer::invalidateBindings() { }
void CEGL20Renderer::clearLights() { }
bool CEGL20Renderer::setColorMask(uint8_t, uint8_t, uint8_t, uint8_t) { return false; }
void CEGL20Renderer::setCamera(CCamera*) { }
// False with no state changed, so there is nothing for the caller to undo.
bool CEGL20Renderer::begin2D() { return false; }
void CEGL20Renderer::setColor(float, float, float, float) { }
void CEGL20Renderer::setClearColor(float, float, float, float) { }
void CEGL20Renderer::setLightingEnabled(bool) { }
int CEGL20Renderer::uploadLightUniforms() { return 0; }
// This and the next two return null, matching the create functions, which supply no buffer or
// target that could be bound again.
CVertexBuffer* CEGL20Renderer::forcedRebindVertexBuffer() { return nullptr; }
CIndexBuffer* CEGL20Renderer::forcedRebindIndexBuffer() { return nullptr; }
CRenderTarget* CEGL20Renderer::forcedRebindRenderTarget() { return nullptr; }
