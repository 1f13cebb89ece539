/*
 * Builds a running game around a test's screens and feeds it input one step at a time. Both
 * constructors save the global settings, create the activity and a renderer, and end in start(),
 * which adds what screens need. The input helpers write the current and the previous state side by
 * side, so a test can stage a press or a release without running a step before it. The destructor
 * takes everything down and puts the saved settings back.
 */
#include "ScreenTestGame.h"

#include "CEGL20Renderer.h"
#include "CGameScreen.h"
#include "CResourceManager.h"
#include "CShaderProgram.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "GamePadState.h"
#include "ImageFiles.h"
#include "InputCodes.h"
#include "ShaderPrelude.h"
#include "Tooltypes.h"
#include "TouchCollection.h"

#include <vector>

// The globals are saved in the initializer list, before the activity and the renderer exist,
// because creating those may change them. The order must match the fields of RendererGlobals.
ScreenTestGame::ScreenTestGame()
    : saved{windowedFlag,           shadowQuality,      maxShadowQuality,    shadowSupport,   vsyncMode,
            specularTextureEnabled, bumpMappingEnabled, shaderSelectionMask, anisotropyLevel, multisampling}
{
    assignKeyCodes();
    game = new MainActivity();
    spy = new ScreenSpyRenderer(game);
    start();
}

ScreenTestGame::ScreenTestGame(int width, int height)
    : saved{windowedFlag,           shadowQuality,      maxShadowQuality,    shadowSupport,   vsyncMode,
            specularTextureEnabled, bumpMappingEnabled, shaderSelectionMask, anisotropyLevel, multisampling}
{
    assignKeyCodes();
    game = new MainActivity();
    // Must be set before start(), which reads it to decide whether to keep an existing sprite
    // batch.
    onGl = true;
    windowedFlag = 1;
    game->windowWidth = width;
    game->windowHeight = height;
    renderer = new CEGL20Renderer(game);
    // Initialised only when the renderer got a surface.
    if (renderer->getSurface())
        renderer->init();
    game->updateViewport(width, height);
    start();
}

void ScreenTestGame::start()
{
    game->setDesignSize(1920.0f, 1080.0f);
    game->resourceManager = new CResourceManager();
    if (!onGl || !spriteBatch) {  // on GL the renderer's start has made the activity's
        spriteBatch = new CSpriteBatch();
        spriteBatch->init();
    }
    screenTransition = false;
    gamepadInUse = false;
    visibleAreaTopOffset = 0;
    CGameScreen::pressedObject = nullptr;
}

ScreenTestGame::~ScreenTestGame()
{
    // The textures go while the activity's resource manager can still be reached; the globals
    // follow after the activity is gone, so its teardown cannot overwrite them.
    deleteManagedTextures(game->resourceManager);
    delete game;  // the sprite batch and the renderer go with it
    screenTransition = false;
    gamepadInUse = false;
    windowedFlag = saved.windowed;
    shadowQuality = saved.shadowQuality;
    maxShadowQuality = saved.maxShadowQuality;
    shadowSupport = saved.shadowSupport;
    vsyncMode = saved.vsyncMode;
    specularTextureEnabled = saved.specularTexture;
    bumpMappingEnabled = saved.bumpMapping;
    shaderSelectionMask = saved.selectionMask;
    anisotropyLevel = saved.anisotropy;
    multisampling = saved.multisampling;
}

void deleteManagedTextures(CResourceManager* manager)
{
    std::vector<CTexture*> textures;
    // Collected first, so that the second loop does not walk the manager's entries while
    // forgetTexture works on them.
    for (CResourceManager::TextureEntry& entry : manager->textureEntries())
        textures.push_back(entry.texture);
    for (CTexture* texture : textures) {
        manager->forgetTexture(texture);
        delete texture;
    }
}

void ScreenTestGame::file(const std::string& name, const std::string& content)
{
    writeFileBytes(folder / name, content);
}

void ScreenTestGame::picture(const std::string& name, int width, int height)
{
    file(name + ".png", encodePlainPng(width, height, 255, 255, 255, 255));
}

void ScreenTestGame::layout(const std::string& name, const std::string& children)
{
    file(name, "<screen name=\"root\" width=\"1920\" height=\"1080\">" + children + "</screen>");
}

void ScreenTestGame::key(int code, bool downNow, bool downBefore)
{
    GamePadState* input = game->combinedInput;
    input->values[code] = downNow ? 1.0f : 0.0f;
    // The twin holds the previous step: 1 now and 0 before reads as a fresh press, 0 now and 1
    // before as a release.
    if (input->twin)
        input->twin->values[code] = downBefore ? 1.0f : 0.0f;
}

void ScreenTestGame::pointer(float x, float y, bool downNow, bool downBefore)
{
    game->pointerState->positions[0].set(x, y);
    game->pointerState->buttons[0] = downNow ? 1 : 0;
    // Both steps get the same position, so the pointer does not appear to move.
    game->previousPointerState->positions[0].set(x, y);
    game->previousPointerState->buttons[0] = downBefore ? 1 : 0;
}

void ScreenTestGame::clearInput()
{
    GamePadState* input = game->combinedInput;
    for (float& v : input->values)
        v = 0.0f;
    if (input->twin)
        for (float& v : input->twin->values)
            v = 0.0f;
    // Only button 0 is cleared; the pointer keeps its position.
    game->pointerState->buttons[0] = game->previousPointerState->buttons[0] = 0;
}

void ScreenTestGame::tap(int code)
{
    gamepadInUse = true;
    game->combinedInput->active = 1;
    key(code, true, false);
}

void ScreenTestGame::letGo(int code)
{
    gamepadInUse = true;
    game->combinedInput->active = 1;
    key(code, false, true);
}
