#include "MainActivity.h"

#include "CCamera.h"
#include "CCameraShake.h"
#include "CHud.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMenuScreen.h"
#include "CObject.h"
#include "CPassTimer.h"
#include "CParticle3DSystem.h"
#include "CPlayer.h"
#include "CPostProcessor.h"
#include "CRenderTarget.h"
#include "CScene.h"
#include "CSpriteBatch.h"
#include "CStateRenderer.h"
#include "CStuff.h"
#include "Color.h"
#include "Light.h"
#include "MathH.h"
#include "RenderView.h"
#include "ShaderPrelude.h"

#include <string>

namespace {

// A stage framed by its world set hides the playfield and the star field behind it.
bool worldSetShown(const MainActivity& game)
{
    return game.currentLevel && game.currentLevel->hasWorldSet();
}

// The 3D parts drawn into every shadow map that is due this frame.
void drawShadowCasters(MainActivity& game)
{
    if (game.currentLevel) {
        game.currentLevel->drawObjects(false, 1);
        game.currentLevel->drawObjects(true, 1);
    }
    // Under a world set's floor the playfield shadows nothing that shows.
    if (!worldSetShown(game)) {
        if (game.playfieldShadowModel)
            game.playfieldShadowModel->draw();
        else if (game.playfieldModel)
            game.playfieldModel->draw();
    }
    if (game.player) {
        game.player->drawPaddle(1);
        game.player->drawBalls();
    }
    game.drawLayerOverlays();
}

// The viewport over the post-processing target, or over the surface without one.
void setSceneViewport(CStateRenderer* r)
{
    CRenderTarget* target = r->getPostProcessTarget();
    if (target)
        r->setViewport(0, 0, target->width, target->height);
    else
        r->setViewport(0, 0, surfaceWidth, surfaceHeight);
}

// The star field behind the world on the canvas. It is drawn after the opaque world (the level,
// the field and the paddle) at the far plane with the depth test, so only the pixels the world
// leaves free are shaded; they come out as if the star field had been drawn first, and the
// pixels the world covers would have been painted over anyway.
void drawBackground(MainActivity& game, CStateRenderer* r)
{
    if (!spriteBatch || worldSetShown(game))
        return;
    static Matrix4 farCanvas;
    farCanvas.copyFrom(game.canvasProjection);
    farCanvas.m[14] = 1.0f;  // the canvas at depth 1, the value the depth buffer was cleared to
    farCanvas.markChanged();
    // Already in 2D, the batch's state entries leave the depth test as it is set here.
    r->begin2D();
    r->setDepthTest(true);
    r->setDepthMask(false);
    const Color fade = game.hud->fadeColour;
    spriteBatch->addModelMatrix(nullptr, &farCanvas);
    if (game.starfieldTexture)
        spriteBatch->addImageRegion(game.starfieldTexture, Vector2D(game.starfieldRect.x, game.starfieldRect.y),
                                    &game.starfieldSource, fade, 0.0f, Vector2D(), 1.0f, 0);
    spriteBatch->addState(1, nullptr, &farCanvas);
    for (int band = 0; band < 4; ++band) {
        CTexture* texture = game.starLayerTextures[band < 2 ? 0 : 1];
        if (texture)
            spriteBatch->addImageRegion(texture, Vector2D(game.starBands[band].x, game.starBands[band].y),
                                        &game.starBandSource, fade, 0.0f, Vector2D(), 1.0f, 0);
    }
    spriteBatch->flush();
    r->setDepthMask(true);
    r->setCamera(game.camera);
    setSceneViewport(r);
}

// The balls over everything drawn before them, as if the depth buffer had been cleared for them:
// their depth is squeezed into the nearest 1/64 of the range, in front of everything farther
// than about 1.016 times the near plane's distance, while among themselves the depth test still
// sorts them. A depth clear of the whole target costs more than the balls.
void drawBallsInFront(CPlayer* player)
{
    constexpr float share = 1.0f / 64.0f;
    Matrix4& projection = renderView.projectionMatrix;
    static Matrix4 kept;
    kept.copyFrom(projection);
    for (int column = 0; column < 4; ++column) {
        float& z = projection.m[column * 4 + 2];
        z = share * z + (share - 1.0f) * projection.m[column * 4 + 3];
    }
    projection.markChanged();
    player->drawBalls();
    projection.copyFrom(kept);
    projection.markChanged();
}

const char* shadowPassName(int lightIndex)
{
    static const char* const names[] = {"shadow map 1", "shadow map 2", "shadow map 3", "shadow map 4",
                                        "shadow map 5", "shadow map 6", "shadow map 7", "shadow map 8+"};
    return names[lightIndex < 7 ? lightIndex : 7];
}

}  // namespace

bool MainActivity::sceneShown() const
{
    const bool loadingShown = loadingScreen && loadingScreen->active && loadingScreen->fadingIn;
    const bool menuShown = menuScreen && menuScreen->active && menuScreen->shown;
    return !loadingShown && !menuShown && hud && hud->active && renderer;
}

bool MainActivity::drawCoversSurface() const
{
    // The present below copies the last picture over the whole surface, every frame.
    return sceneShown() && postProcessor && renderer->getPostProcessTarget();
}

void MainActivity::draw(bool updated)
{
    frameCounter += 1;
    if (fpsTimer <= 0.0) {
        fpsText = std::to_string(frameCounter);
        frameCounter = 0;
        fpsTimer = 1.0;
    }

    if (!sceneShown()) {
        beginTimedPass("2D layer");
        drawLayers();
        return;
    }

    CStateRenderer* r = renderer;
    r->setCamera(camera);
    CRenderTarget* sceneTarget = r->getPostProcessTarget();
    if (updated) {
        r->setDepthTest(true);
        r->setColor(1.0f, 1.0f, 1.0f, 1.0f);

        // Shadow passes, one per light whose map is due; none while no program reads the maps.
        int lightIndex = 0;
        for (Light* light : r->lightList()) {
            const int index = lightIndex++;
            if (::shadowQuality <= 0 || !Light::beginShadowPass(light, false))
                continue;
            beginTimedPass(shadowPassName(index));
            shadowPass = true;
            // The still blocks' depth, where it is kept, in place of drawing them.
            const bool stillCast = stillShadow.restore(*this, light);
            if (currentLevel)
                currentLevel->stillBlocksDrawnElsewhere = stillCast;
            drawShadowCasters(*this);
            if (currentLevel)
                currentLevel->stillBlocksDrawnElsewhere = false;
        }
        if (!r->lightList().empty())
            Light::endShadowPass();
        shadowPass = false;

        beginTimedPass("scene: targets");
        // The stage's still picture, copied in place of the clear where it is kept.
        const bool stillKept = stageBackdrop.restore(*this, sceneTarget);
        r->bindRenderTarget(sceneTarget);
        setSceneViewport(r);
        r->setColorMask(1, 1, 1, 1);
        r->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        r->setCullMode(0);
        if (!stillKept) {
            r->clearScreen();
            r->clearDepthBuffer();
        }
        r->setCamera(camera);
        setSceneViewport(r);
        r->setDepthTest(true);
        r->setDepthMask(true);
        // Over the still picture, the still blocks and the HUD's numbers where they are kept
        // beside it.
        const bool blocksKept = stillKept && stageBackdrop.restoreBlocks(*this, sceneTarget);
        const bool numbersKept = stillKept && stageBackdrop.restoreNumbers(*this, sceneTarget);

        beginTimedPass("scene: level");
        if (currentLevel) {
            Light* light = currentLevel->shadowLight;
            if (light)
                light->setPositional(true);
            currentLevel->staticDrawnElsewhere = stillKept;
            currentLevel->sheetDrawnElsewhere = stillKept && stageBackdrop.sheetKept();
            currentLevel->stillBlocksDrawnElsewhere = blocksKept;
            currentLevel->drawObjects(true, 0);
            currentLevel->drawObjects(false, 0);
            currentLevel->staticDrawnElsewhere = false;
            currentLevel->sheetDrawnElsewhere = false;
            currentLevel->stillBlocksDrawnElsewhere = false;
            if (light)
                light->setPositional(false);
        }
        // The level is most of the frame's drawing: handed over now, the rasteriser starts on
        // it while the rest is queued, and the commands queued at once stay fewer.
        r->flush();
        beginTimedPass("scene: field");
        if (playfieldModel && !worldSetShown(*this))
            playfieldModel->draw();
        beginTimedPass("scene: paddle");
        if (player)
            player->drawPaddle(0);
        beginTimedPass("scene: background");
        drawBackground(*this, r);
        beginTimedPass("scene: HUD models");
        if (hud)
            hud->numbersDrawnElsewhere = numbersKept;
        drawLayerOverlays();
        if (hud)
            hud->numbersDrawnElsewhere = false;
        beginTimedPass("scene: balls");
        if (player)
            drawBallsInFront(player);
        r->setDepthTest(false);
        beginTimedPass("scene: glow");
        if (playfieldGlowModel && !stillKept)  // else it is in the still picture
            playfieldGlowModel->draw();
        if (currentLevel)
            currentLevel->drawOverlay();
        beginTimedPass("scene: particles");
        for (CParticle3DSystem* system : burstEffects)
            system->draw();
        for (CParticle3DSystem* system : playerEffects)
            system->draw();
        if (postProcessor)
            postProcessor->prepare(sceneTarget);
    }
    // The last post-processed picture, anew or again; a last compose of the chain draws
    // straight onto the screen.
    beginTimedPass("present");
    if (postProcessor && sceneTarget)
        postProcessor->present();

    beginTimedPass("2D layer");
    if (currentLevel)
        r->setLightingEnabled(currentLevel->lightsOn);
    r->restoreViewport();

    if (stdFont && spriteBatch) {
        spriteBatch->addStateReset();
        r->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        setModelMatrix(nullptr);
        if (showFPS && settingsFont)
            spriteBatch->addText(settingsFont, fpsText,
                                 Vector2D(visibleDesignRegion.x + 10.0f, visibleDesignRegion.y + 10.0f),
                                 Color(1.0f, 1.0f, 1.0f, 1.0f));
        spriteBatch->flush();
    }
    drawLayers();
}

namespace {

// Edges are smoothed after the frame where the context cannot multisample.
bool fxaaWanted()
{
    return renderer && renderer->getMaxSamples() <= 1;
}

}  // namespace

void MainActivity::createRenderTarget()
{
    if (!renderer)
        return;
    if (sceneRenderTarget)
        renderer->deleteRenderTarget(sceneRenderTarget);
    sceneRenderTarget = nullptr;
    const int w = surfaceWidth, h = surfaceHeight;
    int width = w, height = h;
    switch (renderResolution) {
    case 1:
        width = static_cast<int>(static_cast<float>(w) / 3.0f);
        height = static_cast<int>(static_cast<float>(h) / 3.0f);
        break;
    case 2:
        width = static_cast<int>(static_cast<float>(w) * 0.5f);
        height = static_cast<int>(static_cast<float>(h) * 0.5f);
        break;
    case 3:
        width = static_cast<int>(static_cast<float>(w) / 1.5f);
        height = static_cast<int>(static_cast<float>(h) / 1.5f);
        break;
    default: break;
    }
    renderTargetWidth = width;
    renderTargetHeight = height;
    stageBackdrop.release();
    stillShadow.release();
    // Where multisampled drawing is costly, the frame is drawn plain and only the stage's kept
    // still picture is multisampled (CStageBackdrop).
    const int samples = renderer->multisamplingCostly() ? 0 : multisampling;
    // A frame that goes onto the screen whole, at its size, with nothing that reads it in screen
    // space (no post-processing pass, no normal maps, whose tangents come from screen-space
    // derivatives) is drawn in the form the screen takes by the cheapest copy; so is one drawn
    // plain where multisampling is asked, the kept still picture being multisampled on its own.
    const bool wholeOntoScreen =
        samples == 0 && width == w && height == h && !enableBloom && !fxaaWanted() && !bumpMappingEnabled;
    sceneRenderTarget = wholeOntoScreen ? renderer->createScreenTarget(width, height)
                                        : renderer->createRenderTarget(width, height, 1, true, samples, true);
    renderer->setPostProcessSize(sceneRenderTarget);
    rebuildPostProcessor();
}

void MainActivity::rebuildPostProcessor()
{
    if (!renderer)
        return;
    if (postProcessor)
        renderer->deletePostProcessor(postProcessor);
    postProcessor = renderer->createPostProcessor();
    onRenderTargetsChanged();
    if (!postProcessor)
        return;
    // The bright parts at a quarter of the size, blurred through one level: about the halo of
    // the half-size pass blurred through two, for a sixth of its pixels.
    if (enableBloom)
        postProcessor->enableBloom(false, 200.0f, 4.0f);
    if (fxaaWanted())
        postProcessor->enableFxaa();
}

void MainActivity::blockHitEffects(const Vector3D& vector, bool explosion, CObject* object)
{
    if (cameraShake)
        cameraShake->start();
    const Vector3D& place = object ? object->position : vector;
    const Vector3D p(place.x + 0.5f, -place.y - 1.0f, 1.0f);
    if (explosion) {
        const Vector3D zeroRotation(0.0f, 0.0f, 0.0f);
        if (explosionBlockEffect)
            explosionBlockEffect->emit(p, &zeroRotation, nullptr);
        if (cameraShake)
            for (int i = 0; i < 4; ++i)
                cameraShake->start();
        return;
    }
    CStuff* block = dynamic_cast<CStuff*>(object);
    if (block && currentLevel)
        currentLevel->spawnDebris(block, MathH::angleOf(Vector2D(vector.x, vector.y)));
    if (blockBurstEffect)
        blockBurstEffect->emit(p, nullptr, nullptr);
}

void MainActivity::updateBackgroundRects()
{
    const float W = 1920.0f, H = 1080.0f;
    const float ox = visibleDesignRegion.x, oy = visibleDesignRegion.y;
    const float top = (H - 400.0f) / 2.0f + oy;
    starfieldRect = CQuadRect((W - 400.0f) / 2.0f + ox - 150.0f, top, 450.0f, 450.0f);
    starfieldSource = CQuadRect(640.0f, 310.0f, 450.0f, 450.0f);
    starBandSource = CQuadRect(0.0f, 310.0f, 1024.0f, 450.0f);
    starBandOriginX = (W - 400.0f) / 2.0f + ox - 512.0f;
    starBands[0] = starBands[2] = CQuadRect(starBandOriginX, top, 1024.0f, 450.0f);
    starBands[1] = starBands[3] = CQuadRect(starBandOriginX - 1024.0f, top, 1024.0f, 450.0f);
}
