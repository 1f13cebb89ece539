/*
 * Builds the application object and takes it through start, resize and shutdown. Construction
 * fills in the achievement names and the record keys, and onStart later registers the achievements
 * and the same two keys with the platform. onCreate mounts the archive before it loads the high
 * scores, and the destructor closes it again. The camera, ball speed and render globals are
 * defined here too.
 */
#include "MainActivity.h"

#include "CAssetArchive.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "Display.h"
#include "InputCodes.h"
#include "ShaderPrelude.h"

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

MainActivity::MainActivity()
{
    // Names count from 1: index 0 is "1" and index 13 is "14".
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
    sceneRenderTarget = nullptr;
    bumpMappingEnabled = false;
    specularTextureEnabled = false;
    // No bone variants of the 3D programs and no bone depth program.
    shaderSelectionMask &= ~(0x1u | 0x2u | 0x20u);
    windowTitle = "Quorvantix";
}

MainActivity::~MainActivity()
{
    // The archive is closed before the system that onCreate initialised; without an archive
    // neither call runs.
    if (archive) {
        CAssetArchive::close(archive);
        setArchive(nullptr);
        CAssetArchive::shutdownSystem();
    }
    delete controllerState;
    controllerState = nullptr;
}

void MainActivity::onCreate()
{
    CAssetArchive::initSystem();
    setArchive(mountDataArchive());
    loadHighscores();
    setFitToWidth(false);
    setDesignSize(1920.0f, 1080.0f);
    GameActivity::onCreate();
    // loadSettings applies its values to the renderer, so it runs only once there is one.
    if (renderer)
        loadSettings();
}

void MainActivity::resetScores()
{
    highScore = lastScore = highLevel = lastLevel = 0;
}

void MainActivity::onExit()
{
    // A running game is saved once play exists: nothing runs before the content is loaded.
    if (!contentLoaded || gameOver || finished)
        return;
}

void MainActivity::onTouchEvent(int kind, int x, int y)
{
    GameActivity::onTouchEvent(kind, x, y);
}

void MainActivity::onViewportChanged() {}

void MainActivity::updateCameraView() {}

void MainActivity::onSurfaceChanged(int width, int height)
{
    // A zero height keeps the earlier choice and avoids the division. Below 16:9 the width is
    // fitted: 1024x768 gives 1.33, so true.
    if (height != 0)
        setFitToWidth(static_cast<float>(width) / static_cast<float>(height) < 1.7777778f);
}

void MainActivity::onStart(CResourceManager*)
{
    onBeforeStart();
    // The extra slot holds the null that ends the list.
    AchievementRecord* list[achievementCount + 1];
    for (int i = 0; i < achievementCount; ++i)
        list[i] = &achievements[i];
    list[achievementCount] = nullptr;
    registerAchievements(list);
    const char* const keys[] = {"0", "1", nullptr};
    registerRecordKeys(keys);
    playerPictureHook(playerPictureState);
}

CControllerState* MainActivity::pollGamepad()
{
    return nullptr;
}
