/*
 * Keeps the renderer state that needs no graphics calls and sequences the virtual operations that
 * do. Start-up empties the light list, sets the default state and then tells the listener; later
 * size changes are stored in the surface and passed on to it. setCamera and begin2D switch between
 * 3D and 2D by replacing the matrices in the shared renderView, with drawingMode recording which
 * is active. The light functions edit one list of pointers, and the changes made through them
 * raise the global lightsChangedFlag. The optional factories here return null.
 */
#include "CStateRenderer.h"

#include "Assert.h"
#include "CCamera.h"
#include "CPassTimer.h"
#include "CSurfaceListener.h"
#include "Light.h"
#include "RenderSurface.h"
#include "RenderView.h"
#include "Log.h"

#include <algorithm>
#include <cstdio>

CStateRenderer* renderer = nullptr;
uint8_t lightsChangedFlag = 0;
int anisotropyLevel = 1;
int multisampling = 0;
CPassTimer* passTimer = nullptr;

namespace {

// Joins prefix, count and word as they are: "now has " and 3 give "now has 3lights".
std::string lightsLine(const char* prefix, size_t count)
{
    return std::string(prefix) + std::to_string(count) + "lights";
}

// Destroys every light of the list once (a light added twice has two entries) and empties it.
// Owners are cleared first, so that no destructor calls back into the list.
void destroyLights(std::list<Light*>& lights)
{
    // The swap empties the caller's list before the first delete, so code run by a destructor
    // finds no half-destroyed entries there.
    std::list<Light*> doomed;
    doomed.swap(lights);
    for (auto it = doomed.begin(); it != doomed.end(); ++it) {
        // Searches only the entries before this one, comparing pointers without following them.
        // For A, B, A the third entry finds the first and is skipped, so A is deleted once.
        if (std::find(doomed.begin(), it, *it) != it)
            continue;
        (*it)->setOwner(nullptr);
        delete *it;
    }
}

}  // namespace

CStateRenderer::CStateRenderer(CSurfaceListener* listener) : listener(listener)
{
    // The level is a global that outlives a renderer, so each new one starts again from 1.
    anisotropyLevel = 1;
}

CStateRenderer::~CStateRenderer() = default;

// --- optional factories: the feature is off unless an implementation makes them ---------------

CBlurChain* CStateRenderer::createBlurChain(int, int, int)
{
    return nullptr;
}
void CStateRenderer::deleteBlurChain(CBlurChain*) {}
void* CStateRenderer::createReservedPass()
{
    return nullptr;
}
void CStateRenderer::deleteReservedPass(void*) {}
CFxaaPass* CStateRenderer::createFxaaPass()
{
    return nullptr;
}
void CStateRenderer::deleteFxaaPass(CFxaaPass*) {}
CDofPass* CStateRenderer::createDofPass(const Vector2D*, float, float)
{
    return nullptr;
}
void CStateRenderer::deleteDofPass(CDofPass*) {}
CSsaoPass* CStateRenderer::createSsaoPass(int, int, int)
{
    return nullptr;
}
void CStateRenderer::deleteSsaoPass(CSsaoPass*) {}
CPostProcessor* CStateRenderer::createPostProcessor()
{
    return nullptr;
}
void CStateRenderer::deletePostProcessor(CPostProcessor*) {}
CBloomPass* CStateRenderer::createBloomPass(int, int, int, bool, float)
{
    return nullptr;
}
void CStateRenderer::deleteBloomPass(CBloomPass*) {}

bool CStateRenderer::readTexturePixels(CTexture*, void*, int)
{
    return false;
}
bool CStateRenderer::readScreenPixels(void*, int)
{
    return false;
}

bool CStateRenderer::setColorMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // Only records the mask. The mask starts as all ones, so a first call with 1, 1, 1, 1 returns
    // false.
    if (colorMask[0] == red && colorMask[1] == green && colorMask[2] == blue && colorMask[3] == alpha)
        return false;
    colorMask[0] = red;
    colorMask[1] = green;
    colorMask[2] = blue;
    colorMask[3] = alpha;
    return true;
}

void CStateRenderer::setColor(float red, float green, float blue, float alpha)
{
    currentColor[0] = red;
    currentColor[1] = green;
    currentColor[2] = blue;
    currentColor[3] = alpha;
}

void CStateRenderer::setClearColor(float red, float green, float blue, float alpha)
{
    clearColor[0] = red;
    clearColor[1] = green;
    clearColor[2] = blue;
    clearColor[3] = alpha;
}

// --- the surface: its size, start-up, 2D and 3D --------------------------------------

void CStateRenderer::onSurfaceChanged(int width, int height)
{
    log("Renderer: ", "onSurfaceChanged " + std::to_string(width) + "x" + std::to_string(height));
    // The surface must exist by now. Its size is stored before the listener is called, so a
    // listener that reads it sees the new values.
    surface->width = width;
    surface->height = height;
    if (listener) {
        listener->onSurfaceChanged(width, height);
        listener->updateViewport(width, height);
    }
}

void CStateRenderer::init()
{
    // Also puts the drawing mode back to -1, so the first begin2D does its full work.
    clearLights();
    invalidateBindings();
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
    // This and the next call are pure virtual here, which is why init runs after construction and
    // not from the base constructor.
    setReservedStateB(1);
    setReservedStatePair(0, 1);
    if (listener)
        listener->onRendererReady();
}

void CStateRenderer::resetState()
{
    setViewport(viewportX, viewportY, viewportWidth, viewportHeight);

    // Must come before the projection is handed over below; the model and view matrices are passed
    // as they stand.
    renderView.resetProjection();
    setProjectionMatrix(&renderView.projectionMatrix);
    setModelMatrix(&renderView.modelMatrix);
    setViewMatrix(&renderView.viewMatrix);
}

void CStateRenderer::setCamera(CCamera* camera)
{
    if (!camera)
        return;
    currentCamera = camera;
    // Leaves 2D mode, so the next begin2D sets up its state again instead of returning early.
    drawingMode = 0;
    // Forced: the camera hands out the same matrices every frame, changed in place.
    renderView.setProjectionMatrix(camera->getProjectionMatrix(), true);
    renderView.setViewMatrix(camera->getViewMatrix(), true);
}

bool CStateRenderer::begin2D()
{
    // A repeated call changes nothing, so matrices or a depth test set since the first one stay in
    // force.
    if (drawingMode == 1)
        return false;
    drawingMode = 1;
    renderView.setProjectionMatrix(nullptr);
    renderView.setModelMatrix(nullptr);
    renderView.setViewMatrix(nullptr);
    setDepthTest(false);
    return true;
}

// --- the light list ----------------------------------------------------------------------------

void CStateRenderer::logLightAdded(const char* verb, Light* light)
{
    char line[160];
    // The casts truncate: a red of 0.5 gives 127.5 and is logged as 127. The light must already be
    // in the list, because the count is read below.
    std::snprintf(line, sizeof line, "%s new Light: color:%d %d %dintensity: %f", verb,
                  static_cast<int>(light->red() * 255.0f), static_cast<int>(light->green() * 255.0f),
                  static_cast<int>(light->blue() * 255.0f), static_cast<double>(light->getIntensity()));
    log(engineTag, line);
    log(engineTag, lightsLine("now has ", lights.size()));
}

void CStateRenderer::removeEntries(Light* light)
{
    // Removes every entry equal to the pointer, so a light added twice is gone after one call; one
    // that is not listed changes nothing.
    lights.remove(light);
}

Light* CStateRenderer::createLight()
{
    // The limit counts entries, not distinct lights: with 16 allowed, a light added twice takes
    // two places.
    if (lights.size() >= maxLights)
        return nullptr;
    Light* light = new Light(1.0f, 1.0f, 1.0f);
    lights.push_back(light);
    lightsChangedFlag = 1;
    logLightAdded("create", light);
    return light;
}

bool CStateRenderer::addLight(Light* light)
{
    QV_ASSERT(light, "addLight needs a light");
    if (lights.size() >= maxLights)
        return false;
    // Set only after the check for a full list, so a refused light keeps the owner it had.
    light->setOwner(this);
    lights.push_back(light);
    logLightAdded("add", light);
    lightsChangedFlag = 1;
    return true;
}

void CStateRenderer::removeLight(Light* light)
{
    if (!light)
        return;
    light->releaseShadowMap();
    removeEntries(light);
    log(engineTag, lightsLine("remove Light now has ", lights.size()));
    lightsChangedFlag = 1;
}

void CStateRenderer::deleteLight(Light* light)
{
    if (!light)
        return;
    // The entries go first, so the list never holds a pointer to a destroyed light. A light that
    // was not listed is destroyed all the same.
    removeEntries(light);
    log(engineTag, lightsLine("delete Light now has ", lights.size()));
    light->setOwner(nullptr);
    delete light;
    lightsChangedFlag = 1;
}

void CStateRenderer::removeAllLights()
{
    for (Light* light : lights)
        light->releaseShadowMap();
    lights.clear();
    log(engineTag, lightsLine("remove all Light now has ", 0));
    lightsChangedFlag = 1;
}

void CStateRenderer::deleteAllLights()
{
    destroyLights(lights);
    lightsChangedFlag = 1;
    log(engineTag, lightsLine("delete all Light now has ", 0));
}

void CStateRenderer::clearLights()
{
    // The camera is only forgotten, not deleted.
    currentCamera = nullptr;
    destroyLights(lights);
    drawingMode = -1;
}
