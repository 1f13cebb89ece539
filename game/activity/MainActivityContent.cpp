#include "MainActivity.h"

#include "CBlackScreen.h"
#include "CCamera.h"
#include "CCameraShake.h"
#include "CDigitFont.h"
#include "CFinishScreen.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMaterial.h"
#include "CMenuScreen.h"
#include "CParticle3DSystem.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CSettingsScreen.h"
#include "CStateRenderer.h"
#include "CStuff.h"
#include "CTexture.h"
#include "CTiledMap.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "HostSystem.h"
#include "Log.h"
#include "Requester.h"
#include "SoundBank.h"

#include <tinyxml.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

float surfaceAspect()
{
    return surfaceHeight > 0 ? static_cast<float>(surfaceWidth) / static_cast<float>(surfaceHeight) : 1.7777778f;
}

// A one-texture particle system of the texture's size in hundredths, or null without it.
CParticle3DSystem* textureEffect(MainActivity* game, const char* name)
{
    CTexture* texture = game->resourceManager ? game->resourceManager->acquireTexture(name) : nullptr;
    if (!texture)
        return nullptr;
    const Vector2D size(static_cast<float>(texture->width) / 100.0f, static_cast<float>(texture->height) / 100.0f);
    return new CParticle3DSystem(game, texture, nullptr, size);
}

// The first map opens: the game has a stage to play once the levels are built.
bool firstMapReadable(MainActivity* game)
{
    CTiledMap* map = CTiledMap::create(game, "level/level1");
    delete map;
    return map != nullptr;
}

alignas(int32_t) char levelRandomState[256];

// The importers leave the heap full of freed scraps between what stays: their pages go back to
// the system, so that they do not count in the program's resident memory.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// What the workers make, the main task frees after its upload: in an allocator with an arena per
// thread, those blocks would go back to the workers' arenas, where the main task's own large
// blocks (the renderer's textures among them) cannot reuse them, and the heap of each would grow.
// Blocks of half a megabyte and more are mapped on their own instead, and go back to the system
// when freed, whichever thread frees them.
void keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}

// What loadContent reads, in the order it asks for it: the models of the digits, the game
// objects' templates, the effects' pictures, the screens' texts and pictures and the player's
// models, with the pictures of the models' materials where they first come.
const char* const preparedFiles[] = {
    "objects/num0.fbx",
    "objects/num1.fbx",
    "objects/num2.fbx",
    "objects/num3.fbx",
    "objects/num4.fbx",
    "objects/num5.fbx",
    "objects/num6.fbx",
    "objects/num7.fbx",
    "objects/num8.fbx",
    "objects/num9.fbx",
    "objects/blockWall.fbx",
    "textures/blockHard.png",
    "objects/blockWall_0.fbx",
    "objects/itemSpeedPlus.fbx",
    "textures/item.png",
    "objects/itemSpeedPlus_0.fbx",
    "objects/itemSpeedMinus.fbx",
    "objects/itemSpeedMinus_0.fbx",
    "objects/itemGlowBall.fbx",
    "objects/itemGlowBall_0.fbx",
    "objects/itemBallSplit.fbx",
    "objects/itemBallSplit_0.fbx",
    "objects/itemWeapon.fbx",
    "objects/itemGlue.fbx",
    "objects/itemGlue_0.fbx",
    "objects/itemPaddleAdd.fbx",
    "objects/itemPaddleAdd_0.fbx",
    "objects/itemPaddleSub.fbx",
    "objects/itemPaddleSub_0.fbx",
    "objects/itemBlockWall.fbx",
    "objects/itemBlockWall_0.fbx",
    "objects/bonus10k.fbx",
    "objects/bonus25k.fbx",
    "objects/bonus25k_0.fbx",
    "objects/bonusNextLevel.fbx",
    "objects/bonusNextLevel_0.fbx",
    "objects/bonusTime.fbx",
    "objects/bonusTime_0.fbx",
    "objects/bonusBall.fbx",
    "objects/bonusBall_0.fbx",
    "gfx/spark.png",
    "gfx/glow.png",
    "gfx/ring.png",
    "gfx/bullet.png",
    "gfx/muzzle.png",
    "gfx/star.png",
    "fonts/stdFont.png",
    "objects/textSpeedUp.fbx",
    "objects/textSpeedDown.fbx",
    "objects/textBonusTime.fbx",
    "objects/textBall+.fbx",
    "objects/textNextStage.fbx",
    "objects/text10k.fbx",
    "objects/text25k.fbx",
    "objects/textWelcome.fbx",
    "objects/textQuorvantix.fbx",
    "objects/labelBalls.fbx",
    "objects/labelScore.fbx",
    "objects/labelStage.fbx",
    "gfx/title.png",
    "gfx/buttonPlay.png",
    "gfx/buttonSettings.png",
    "gfx/buttonNormal.png",
    "gfx/bottomBar.png",
    "gfx/buttonHover.png",
    "gfx/buttonKids.png",
    "gfx/buttonHard.png",
    "objects/textGameOver.fbx",
    "gfx/panel.png",
    "gfx/buttonContinue.png",
    "gfx/buttonBackMenu.png",
    "gfx/buttonSaveQuit.png",
    "objects/textPause.fbx",
    "gfx/settingSoundBack0.png",
    "gfx/sliderKnob.png",
    "gfx/menuCheck1.png",
    "gfx/menuButton0.png",
    "gfx/settingSoundBack1.png",
    "gfx/menuCheck0.png",
    "gfx/buttonMenu1.png",
    "gfx/menuCheckHover.png",
    "textures/stars01.png",
    "textures/stars02.png",
    "objects/paddle_tiny.fbx",
    "textures/paddle.png",
    "objects/paddle_small.fbx",
    "objects/paddle_normal.fbx",
    "objects/paddle_big.fbx",
    "objects/paddle_huge.fbx",
    "objects/paddle_tinyGlue.fbx",
    "objects/paddle_smallGlue.fbx",
    "objects/paddle_normalGlue.fbx",
    "objects/paddle_bigGlue.fbx",
    "objects/paddle_hugeGlue.fbx",
    "objects/paddle_tinyGun.fbx",
    "objects/paddle_smallGun.fbx",
    "objects/paddle_normalGun.fbx",
    "objects/paddle_bigGun.fbx",
    "objects/paddle_hugeGun.fbx",
    "objects/paddle_tinyGunGlue.fbx",
    "objects/paddle_smallGunGlue.fbx",
    "objects/paddle_normalGunGlue.fbx",
    "objects/paddle_bigGunGlue.fbx",
    "objects/paddle_hugeGunGlue.fbx",
    "objects/ball.fbx",
    "objects/ballDanger.fbx",
    "objects/ball_0.fbx",
    "objects/ballDanger_0.fbx",
};
constexpr int preparationWorkers = 2;

CScene* loadPlayfieldModel(const char* name)
{
    CScene* model = CScene::load(name, false);
    if (model)
        model->setPosition(-18.0f, 9.0f, 0.0f);
    return model;
}

}  // namespace

void MainActivity::readTuningFile(const std::string& name)
{
    TiXmlDocument* document = CXmlDocument::openOrCreate(name);
    if (!document)
        document = CXmlDocument::load(name, archive);
    if (!document)
        return;
    TiXmlElement* root = CXmlDocument::rootElement(document);
    TiXmlElement* cam = root ? root->FirstChildElement("cam") : nullptr;
    if (cam) {
        cameraEye = Vector3D(CXmlElement::floatAttribute(cam, "x", cameraEye.x),
                             CXmlElement::floatAttribute(cam, "y", cameraEye.y),
                             CXmlElement::floatAttribute(cam, "z", cameraEye.z));
        cameraTarget = Vector3D(CXmlElement::floatAttribute(cam, "lx", cameraTarget.x),
                                CXmlElement::floatAttribute(cam, "ly", cameraTarget.y),
                                CXmlElement::floatAttribute(cam, "lz", cameraTarget.z));
        near = CXmlElement::floatAttribute(cam, "near", 2.0f);
        far = CXmlElement::floatAttribute(cam, "far", 500.0f);
        fov = CXmlElement::floatAttribute(cam, "fov", 10.0f);
        cameraBaseZ = cameraEye.z;
    }
    CXmlDocument::free(document);
}

void MainActivity::startContentPreparation()
{
    keepLargeBlocksApart();
    using Item = ContentPreparation::Item;
    std::vector<Item> items;
    for (const char* file : preparedFiles) {
        const std::string path = file;
        const bool model = path.size() > 4 && path.compare(path.size() - 4, 4, ".fbx") == 0;
        items.push_back(Item{model ? Item::Kind::model : Item::Kind::picture, path});
    }
    contentPreparation.start(std::move(items), preparationWorkers);
}

void MainActivity::loadPlayContent()
{
    if (levelsBuilt || !levels.empty())
        return;
    levelsBuilt = true;
    // The levels draw their random values from a stream of their own, seeded by one value of the
    // game's: the game's sequence goes on one step further whenever they are built, and a fixed
    // seed (the frame benchmark's) still builds the same levels every run.
    const unsigned levelSeed = static_cast<unsigned>(std::rand());
    char* gameStream = initstate(levelSeed, levelRandomState, sizeof levelRandomState);
    // What only a stage shows: the playfield and the star field behind a stage without a world set.
    playfieldModel = loadPlayfieldModel("objects/playfield");
    playfieldShadowModel = loadPlayfieldModel("objects/playfield_0");
    playfieldGlowModel = loadPlayfieldModel("objects/playfieldGlow");
    if (playfieldGlowModel && !playfieldGlowModel->materials.empty() && playfieldGlowModel->materials[0])
        playfieldGlowModel->materials[0]->blendMode = 1;
    if (resourceManager)
        starfieldTexture = resourceManager->acquireTexture("textures/starfield");
    currentLevelIndex = 0;
    for (;;) {
        CLevel* level = loadLevel(currentLevelIndex);
        if (!level)
            break;
        levels.push_back(level);
        ++currentLevelIndex;
    }
    levelOrder = levels;
    setstate(gameStream);
    returnFreedMemory();
}

CLevel* MainActivity::loadLevel(int32_t index)
{
    CLevel* level = CLevel::build(this, "level/level" + std::to_string(index + 1), index);
    skipFrameTime();
    return level;
}

std::string MainActivity::missingContent() const
{
    std::string missing;
    auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    if (levels.empty() && !firstMapReadable(const_cast<MainActivity*>(this)))
        add("the level maps from level/level1.tmx");
    const std::pair<const CGameScreen*, const char*> screens[] = {
        {menuScreen, "menuscreen.xml"}, {hud, "hud.xml"},
        {pauseScreen, "pause.xml"},     {gameOverScreen, "gameover.xml"},
        {finishScreen, "finish.xml"},   {settingsScreen, "settings.xml"},
    };
    for (const auto& [screen, layout] : screens)
        if (!screen || !screen->root)
            add(std::string("the layout ") + layout);
    if (renderer)
        if (const char* program = renderer->missingProgram())
            add(std::string("the shader program ") + program);
    return missing;
}

void MainActivity::loadContent()
{
    endSplash();
    readTuningFile("customConfig.ini");
    digitFont = new CDigitFont(this);
    loadSounds(this);
    gameOver = false;
    setHandler(this);  // the activity the game objects reach
    CStuff::buildTemplates();
    if (renderer)
        renderer->setTextureWrap(renderer->textureWraps[0], renderer->textureWraps[0]);

    blockBurstEffect = new CParticle3DSystem(this, "gfx/blockBurst");
    trailGlowEffect = new CParticle3DSystem(this, "gfx/trailGlow");
    paddleTransformEffect = new CParticle3DSystem(this, "gfx/paddleTransform");
    bulletEffect = textureEffect(this, "gfx/bullet");
    muzzleEffect = textureEffect(this, "gfx/muzzle");
    if (muzzleEffect)
        muzzleEffect->blendMode = 1;
    itemAnimEffect = new CParticle3DSystem(this, "gfx/itemAnim");
    explosionBlockEffect = new CParticle3DSystem(this, "gfx/explosionBlock");
    for (CParticle3DSystem* system : {explosionBlockEffect, blockBurstEffect})
        if (system)
            burstEffects.push_back(system);
    for (CParticle3DSystem* system :
         {itemAnimEffect, bulletEffect, muzzleEffect, trailGlowEffect, paddleTransformEffect})
        if (system)
            playerEffects.push_back(system);

    camera = new CCamera(fov, surfaceAspect(), near, far);
    updateCameraView();
    cameraShake = new CCameraShake(camera);

    if (resourceManager) {
        stdFont = resourceManager->acquireFont("fonts/stdFont");
        settingsFont = resourceManager->acquireFont("fonts/settings");
    }
    createRenderTarget();

    float s = 1.0f;
    CQuadRect area;
    computeViewport(surfaceWidth, surfaceHeight, s, area);
    canvasProjection.setOrtho(-area.x * s, (area.x + area.width) * s, (area.y + area.height) * s, -area.y * s, 0.0f,
                              1.0f);

    hud = new CHud(this);
    menuScreen = new CMenuScreen(this);
    gameOverScreen = new CGameOver(this);
    pauseScreen = new CPause(this);
    finishScreen = new CFinishScreen(this);
    blackScreen = new CBlackScreen(this);
    blackScreen->fadeSpeed = 2.0f;
    settingsScreen = new CSettingsScreen(this);
    menuScreen->bringToFront();

    if (resourceManager) {
        starLayerTextures[0] = resourceManager->acquireTexture("textures/stars01");
        starLayerTextures[1] = resourceManager->acquireTexture("textures/stars02");
    }
    for (int layer = 0; layer < 2; ++layer) {
        const float w = starLayerTextures[layer] ? static_cast<float>(starLayerTextures[layer]->width) : 0.0f;
        starTiles[layer][0] = Vector2D(-w, 0.0f);
        starTiles[layer][1] = Vector2D(0.0f, 0.0f);
        starTiles[layer][2] = Vector2D(w, 0.0f);
    }

    player = new CPlayer(this);
    player->inputState = combinedInput;

    const std::string missing = missingContent();
    if (!missing.empty()) {
        // A black window that runs until it is killed tells the player nothing.
        const std::string text = "data.bin is damaged (" + missing + " cannot be read): rebuild or reinstall the game";
        showFatalMessage(engineTag, text);
        requestQuit(1);
        contentPreparation.stop();
        return;
    }

    contentPreparation.stop();
    returnFreedMemory();
    if (!loadGameState())
        menuScreen->show();
    contentLoaded = true;
}
