#include "MainActivity.h"

#include "CAssetArchive.h"
#include "CCamera.h"
#include "CHud.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CPause.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "Display.h"
#include "HostSystem.h"
#include "InputCodes.h"
#include "Log.h"
#include "Requester.h"
#include "RunLifetime.h"
#include "ShaderPrelude.h"
#include "SoundBank.h"
#include "StoragePaths.h"

bool& gamepadInUse = controllerInUse;
CRenderTarget* sceneRenderTarget = nullptr;
CPostProcessor* postProcessor = nullptr;
CMutex recordMutex;
Vector3D cameraEye(20.0f, -13.0f, 180.0f);
Vector3D cameraTarget(20.0f, -13.0f, 0.0f);
Vector3D cameraUp(0.0f, 1.0f, 0.0f);
float cameraBaseZ = 180.0f;
int32_t minBallSpeed = 25, maxBallSpeed = 60, dangerSpeed = 70;
float speedStep = 1.0f;

CActivityPort* createGameActivity()
{
    return new MainActivity();
}

MainActivity::MainActivity()
{
    for (int i = 0; i < achievementCount; ++i)
        achievements[i].name = std::to_string(i + 1);
    storedRecords[0].key = "0";
    storedRecords[1].key = "1";
    initMembers();
}

void MainActivity::initMembers()
{
    controllerState = new CControllerState();
    setHandler(this);
    fixedStep = 0;
    gamepadInUse = false;
    // The scene target and the post-processing chain belong to a renderer: none is made yet.
    sceneRenderTarget = nullptr;
    postProcessor = nullptr;
    bumpMappingEnabled = false;
    specularTextureEnabled = false;
    // No bone variants of the 3D programs and no bone depth program.
    shaderSelectionMask &= ~(0x1u | 0x2u | 0x20u);
    windowTitle = "Quorvantix";
    // The 3D frame is drawn into the scene target with its own depth buffer; the window only
    // receives the finished picture and the screens, which draw without a depth test.
    windowDepthBuffer = false;
}

namespace {

// What the content loader made lives until the program ends, after the activity.
void keepContentForTheRun(const MainActivity& game)
{
    const void* const made[] = {game.hud,
                                game.menuScreen,
                                game.gameOverScreen,
                                game.finishScreen,
                                game.blackScreen,
                                game.settingsScreen,
                                game.loadingScreen,
                                game.pauseScreen,
                                game.player,
                                game.digitFont,
                                game.playfieldModel,
                                game.playfieldGlowModel,
                                game.playfieldShadowModel,
                                game.blockBurstEffect,
                                game.trailGlowEffect,
                                game.paddleTransformEffect,
                                game.bulletEffect,
                                game.muzzleEffect,
                                game.explosionBlockEffect,
                                game.itemAnimEffect,
                                game.cameraShake,
                                game.camera};
    for (const void* object : made)
        keepForTheRun(object);
    for (CLevel* level : game.levels)
        keepForTheRun(level);
    // The shared model tables kept in vectors, which go before the program's last look at its memory.
    for (const std::vector<CScene*>* table : {&CLevel::blockModels, &CLevel::enemyModels, &CLevel::itemSources})
        for (CScene* model : *table)
            keepForTheRun(model);
}

}  // namespace

MainActivity::~MainActivity()
{
    contentPreparation.stop();  // its workers read the archive
    windowDepthBuffer = true;
    // The bank's pools play through this activity and read its volumes: they go with it.
    if (soundBankActivity == this)
        releaseSounds();
    keepContentForTheRun(*this);
    if (archive) {
        CAssetArchive::close(archive);
        setArchive(nullptr);
        CAssetArchive::shutdownSystem();
    }
    delete controllerState;
    controllerState = nullptr;
    // The chain goes while its renderer is still there; the scene target goes with the renderer's
    // table of targets, after this activity.
    if (postProcessor && renderer)
        renderer->deletePostProcessor(postProcessor);
    postProcessor = nullptr;
    sceneRenderTarget = nullptr;
}

void MainActivity::onCreate()
{
    // A save cut short by a kill leaves its temporary file beside the record.
    removeLeftoverTemporaryFiles({settingsFileName, highScoreRecordName, saveGameRecordName});
    CAssetArchive::initSystem();
    setArchive(mountDataArchive());
    // Without its data the game has no layouts, no levels and no window worth opening.
    if (!archive || archive->entryCount() == 0) {
        log(engineTag, "data.bin is missing or damaged; the game cannot start");
        showFatalMessage(engineTag, "data.bin is missing or damaged: rebuild or reinstall the game");
        requestQuit(1);
        return;
    }
    loadHighscores();
    setFitToWidth(false);
    setDesignSize(1920.0f, 1080.0f);
    GameActivity::onCreate();
    if (renderer) {
        // The workers begin once the window, the context and the programs are made: beside the
        // creation they would only slow it (the archive, the heap and the page tables are
        // shared), and the loading screen's fade leaves them time enough.
        startContentPreparation();
        contentPreparation.rendererReady();  // the workers size pictures as the renderer needs them
        renderer->setLightingBuilds(true);
        loadSettings();
    }
}

void MainActivity::resetScores()
{
    highScore = lastScore = highLevel = lastLevel = 0;
}

void MainActivity::onExit()
{
    // A game that ended is not saved, also while its HUD still fades out.
    if (gameSavedForQuit || !contentLoaded || !hud || !hud->active || gameOver || finished || gameEnded)
        return;
    // The program ends whatever happens here: the player can only be told, on the terminal too.
    std::string failure;
    if (!saveGameState(&failure))
        logAndTell("Game",
                   "The running game could not be saved: " + failure +
                       "; the game saved before it, if any, resumes at the next start");
}

void MainActivity::onTouchEvent(int kind, int x, int y)
{
    GameActivity::onTouchEvent(kind, x, y);
    if (contentLoaded && kind == 0 && hud && pauseScreen && hud->active && !pauseScreen->active)
        pauseScreen->show();
}

void MainActivity::onViewportChanged()
{
    if (renderer)
        renderer->setScissor(static_cast<float>(viewportX), static_cast<float>(viewportY),
                             static_cast<float>(viewportWidth), static_cast<float>(viewportHeight));
    if (camera && surfaceHeight > 0) {
        camera->setAspectRatio(static_cast<float>(surfaceWidth) / static_cast<float>(surfaceHeight));
        updateCameraView();
    }
    updateBackgroundRects();
}

void MainActivity::updateCameraView()
{
    constexpr float wide = 1.7777778f;
    cameraEye.z = cameraBaseZ;
    const float aspect =
        surfaceHeight > 0 ? static_cast<float>(surfaceWidth) / static_cast<float>(surfaceHeight) : wide;
    if (aspect < wide)
        cameraEye.z += 105.0f * (aspect - wide) / (1.0f - wide);
    if (camera)
        camera->lookAt(cameraEye, cameraTarget, cameraUp);
}

void MainActivity::onSurfaceChanged(int width, int height)
{
    if (height != 0)
        setFitToWidth(static_cast<float>(width) / static_cast<float>(height) < 1.7777778f);
}

void MainActivity::onStart(CResourceManager*)
{
    onBeforeStart();
    AchievementRecord* list[achievementCount + 1];
    for (int i = 0; i < achievementCount; ++i)
        list[i] = &achievements[i];
    list[achievementCount] = nullptr;
    registerAchievements(list);
    const char* const keys[] = {"0", "1", nullptr};
    registerRecordKeys(keys);
    playerPictureHook(playerPictureState);
    loadingScreen = new CLoadingScreen(this);
    loadingScreen->show();
}
