/*
 * Loads the real game from the built archive for a test and takes it down again. The constructor
 * notes the globals that loading and play change, opens the archive and runs the activity's own
 * loading steps; the destructor deletes the content, closes the archive and puts the noted values
 * back. Since tables and objects may share models, deleteLoadedContent gathers them all in one set
 * while it deletes their owners and releases them at the end. enterStage then plays a chosen stage
 * on the loaded game.
 */
#include "BuiltGame.h"

#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "CCamera.h"
#include "CCameraShake.h"
#include "CBlackScreen.h"
#include "CDigitFont.h"
#include "CEnemy.h"
#include "CFinishScreen.h"
#include "CFloatingText.h"
#include "CGameOver.h"
#include "CHud.h"
#include "CItem.h"
#include "CLevel.h"
#include "CLoadingScreen.h"
#include "CMenuScreen.h"
#include "CObject.h"
#include "CParticle3DSystem.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CSettingsScreen.h"
#include "CStateRenderer.h"
#include "CStuff.h"
#include "MainActivity.h"
#include "SceneLights.h"
#include "SoundBank.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

// A particle system with its children; their buffers are the renderer's, and the game, which
// keeps its systems for the run, never hands them back.
void deleteEffect(CParticle3DSystem* system)
{
    // The list grows while it is walked, so children of children are reached too. That is why the
    // loop goes by index: an insert may move the storage and would invalidate iterators.
    std::vector<CParticle3DSystem*> layers = {system};
    for (size_t i = 0; i < layers.size(); ++i) {
        CParticle3DSystem* layer = layers[i];
        layers.insert(layers.end(), layer->children.begin(), layer->children.end());
        if (renderer && layer->vertexBuffer)
            renderer->deleteVertexBuffer(layer->vertexBuffer);
        if (renderer && layer->indexBuffer)
            renderer->deleteIndexBuffer(layer->indexBuffer);
        layer->vertexBuffer = nullptr;
        layer->indexBuffer = nullptr;
    }
    delete system;
}

}  // namespace

void releaseModels(std::set<CScene*>& models)
{
    // The set may contain null, since empty table slots are collected unfiltered; isRealModel
    // decides which entries are released.
    for (CScene* model : models)
        if (isRealModel(model))
            model->release();
    models.clear();
}

void takeLevelModelTables(std::set<CScene*>& models)
{
    models.insert(CLevel::blockModels.begin(), CLevel::blockModels.end());
    models.insert(std::begin(CLevel::armouredBlockModels), std::end(CLevel::armouredBlockModels));
    models.insert(std::begin(CLevel::blockShadowModels), std::end(CLevel::blockShadowModels));
    models.insert(CLevel::enemyModels.begin(), CLevel::enemyModels.end());
    models.insert(CLevel::itemSources.begin(), CLevel::itemSources.end());
    models.insert(std::begin(CStuff::bonusTemplates), std::end(CStuff::bonusTemplates));
    models.insert(std::begin(CStuff::bonusShadowTemplates), std::end(CStuff::bonusShadowTemplates));
    models.insert(CStuff::bonusWallShadow);
    for (const auto& entry : CLevel::sceneryModels)
        models.insert(entry.second);
    // Emptied only after everything above was copied into the set, as the tables may hold the last
    // pointers to these models. The fixed-size arrays can't shrink, so their slots are set to
    // null.
    CLevel::sceneryModels.clear();
    CLevel::blockModels.clear();
    CLevel::enemyModels.clear();
    CLevel::itemSources.clear();
    std::fill(std::begin(CLevel::armouredBlockModels), std::end(CLevel::armouredBlockModels), nullptr);
    std::fill(std::begin(CLevel::blockShadowModels), std::end(CLevel::blockShadowModels), nullptr);
    std::fill(std::begin(CStuff::bonusTemplates), std::end(CStuff::bonusTemplates), nullptr);
    std::fill(std::begin(CStuff::bonusShadowTemplates), std::end(CStuff::bonusShadowTemplates), nullptr);
    CStuff::bonusWallShadow = nullptr;
    // The flags have to fall with the tables, or they would claim that the emptied tables are
    // still filled.
    CLevel::blockModelsLoaded = CLevel::enemyModelsLoaded = false;
}

// The old values are saved in the initialiser list, before anything can change them, so the
// destructor can restore them even when the archive doesn't open. In that case nothing is loaded
// and loaded() is false.
BuiltGame::BuiltGame(MainActivity* game)
    : game(game), previousArchive(currentArchive()), previousHandler(handler), eye(cameraEye), target(cameraTarget),
      up(cameraUp), baseZ(cameraBaseZ), speeds{minBallSpeed, maxBallSpeed, dangerSpeed}, step(speedStep)
{
    archive = CAssetArchive::open(std::string(QV_BIN_DIR) + "/data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
    if (!archive)
        return;
    setCurrentArchive(archive);
    game->setArchive(archive);
    if (renderer)
        game->loadSettings();  // as the program starts: the defaults, with no settings file
    game->loadContent();
    game->loadPlayContent();  // as the first game starts
}

BuiltGame::~BuiltGame()
{
    if (archive) {
        // The content goes while the archive is still open, and the activity gives up its pointer
        // before the archive is closed.
        deleteLoadedContent(game);
        game->setArchive(nullptr);
        CAssetArchive::close(archive);
    }
    setCurrentArchive(previousArchive);
    handler = previousHandler;
    cameraEye = eye;
    cameraTarget = target;
    cameraUp = up;
    cameraBaseZ = baseZ;
    minBallSpeed = speeds[0];
    maxBallSpeed = speeds[1];
    dangerSpeed = speeds[2];
    speedStep = step;
    // These clocks were not saved; they simply return to zero for the next test.
    CLevel::moverClock = 0.0f;
    CLevel::flowClock = 0.0f;
    CItem::phase = 0.0f;
}

void deleteLoadedContent(MainActivity* g)
{
    // A system listed in both tables is deleted only once, thanks to the set.
    std::set<CParticle3DSystem*> effects(g->burstEffects.begin(), g->burstEffects.end());
    effects.insert(g->playerEffects.begin(), g->playerEffects.end());
    for (CParticle3DSystem* system : effects)
        deleteEffect(system);
    g->burstEffects.clear();
    g->playerEffects.clear();
    // The level is deactivated while it still exists. levelOrder holds the same pointers as
    // levels, so it is only cleared, and the levels are deleted through levels alone.
    if (g->currentLevel)
        g->currentLevel->deactivate();
    g->currentLevel = nullptr;
    g->levelOrder.clear();
    for (CLevel* level : g->levels)
        delete level;
    g->levels.clear();
    std::set<CScene*> models;  // each released once: some tables share their models
    // The models must be collected before the HUD and the player are deleted below, since the
    // pointers to them are read from those objects. The message objects are deleted here, their
    // models only noted.
    if (g->hud) {
        for (int m = 0; m < CHud::messageCount; ++m) {
            models.insert(g->hud->shadowModels[m]);
            if (CObject* message = g->hud->messages[m]) {
                models.insert(message->model);
                delete message;
            }
        }
    }
    if (g->player)
        models.insert(std::begin(g->player->paddleModels), std::end(g->player->paddleModels));
    if (g->resourceManager) {
        for (CFont* font : {g->stdFont, g->settingsFont})
            if (font)
                g->resourceManager->releaseFont(font);
    }
    g->stdFont = g->settingsFont = nullptr;
    delete g->hud;
    delete g->menuScreen;
    delete g->gameOverScreen;
    delete g->pauseScreen;
    delete g->finishScreen;
    delete g->blackScreen;
    delete g->settingsScreen;
    delete g->player;
    delete g->cameraShake;
    delete g->camera;
    delete g->digitFont;
    delete g->loadingScreen;
    g->hud = nullptr;
    g->menuScreen = nullptr;
    g->gameOverScreen = nullptr;
    g->pauseScreen = nullptr;
    g->finishScreen = nullptr;
    g->blackScreen = nullptr;
    g->settingsScreen = nullptr;
    g->player = nullptr;
    g->cameraShake = nullptr;
    g->camera = nullptr;
    g->digitFont = nullptr;
    g->loadingScreen = nullptr;
    g->contentLoaded = false;

    // The tables shared by every level, object and player of the run.
    std::set<CScene*>& shared = models;
    takeLevelModelTables(shared);
    // Goes through the addresses of the pointers, so each one can be both collected and set to
    // null.
    for (CScene** model :
         {&CPlayer::ballModel, &CPlayer::glowBallModel, &CPlayer::ballShadowModel, &CPlayer::glowBallShadowModel,
          &g->playfieldModel, &g->playfieldShadowModel, &g->playfieldGlowModel}) {
        shared.insert(*model);
        *model = nullptr;
    }
    if (CStuff::bonusWall) {
        shared.insert(CStuff::bonusWall->model);
        delete CStuff::bonusWall;
        CStuff::bonusWall = nullptr;
    }
    releaseModels(shared);
    // The last globals that could still point at the deleted level or at this activity.
    CEnemy::setLevel(nullptr);
    CLevel::activity = nullptr;
    CFloatingText::releaseAll();
    resetSceneLights();
    releaseSounds();
}

bool BuiltGame::enterStage(int stage, int mode)
{
    MainActivity* g = game;
    if (!g->menuScreen || !g->player || stage < 1 || stage > int(g->levels.size()))
        return false;
    g->menuScreen->mode = mode;
    g->startNewGame();
    g->menuScreen->close();
    // Replaces the order after startNewGame, so that stage n stands at index n - 1.
    g->levelOrder = g->levels;
    CLevel* level = g->levels[size_t(stage - 1)];
    level->restart();
    // Stage 1 has no stage before it to advance from, so the level that startNewGame made current
    // is swapped by hand. For stage 5 the index is set to 3, the place of stage 4, and nextLevel
    // moves on to index 4.
    if (stage == 1) {
        g->currentLevel->deactivate();
        g->currentLevelIndex = 0;
        g->currentLevel = level;
        level->activate();
        g->hud->setLevel(1);
    } else {
        g->currentLevelIndex = stage - 2;
        g->nextLevel();
    }
    // Confirms that the wanted level really became the current one, rather than assuming it.
    return g->currentLevel == level;
}
