#pragma once

#include "ActivityPort.h"
#include "CQuadRect.h"
#include "CResourceManager.h"
#include "CScreenList.h"
#include "CSurfaceListener.h"
#include "Matrix4.h"
#include "PointerInput.h"
#include "RenderView.h"
#include "RendererConfig.h"
#include "Vector2D.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CAssetArchive;
class CGameScreen;
class CSound;
class CSpriteBatch;
class CStateRenderer;
class CTexture;
class GamePadState;
class RemoteState;
class TouchCollection;
class CSoundPool;
struct AchievementRecord;

// A notice shown over everything before the game starts (the game's privacy notice).
class CActivityOverlay
{
public:
    virtual ~CActivityOverlay() = default;
    virtual void build(CResourceManager* resources) = 0;
    virtual void update(float dt) = 0;
    virtual void draw() = 0;
};

// The application framework: one per run, made by the main program as the game's subclass. It
// runs the frame step, updates and draws the screens in their order, rolls the input once per
// game update and calls the game's hooks. It owns the renderer, the sprite batch, the resource
// manager, the input states and the screen list.
//
// The services it offers the game live in the layers that own them, and the activity's methods
// of the same names forward there: the canvas and the current matrices in RenderView.h, texture
// pictures in TexturePictures.h, file look-ups in FileLookup.h, sound pools in CSoundPool.h, the
// window settings in RendererConfig.h, the pointer in PointerInput.h. The fields of the same names
// below refer to that state.
class GameActivity : public CActivityPort, public CSurfaceListener
{
public:
    static constexpr int maxGamepads = 16;
    static constexpr int maxRemotes = 16;

    GameActivity();
    ~GameActivity() override;
    GameActivity(const GameActivity&) = delete;
    GameActivity& operator=(const GameActivity&) = delete;

    // --- hooks of the game and of the framework (virtual) -------------------------------
    virtual void onRenderTargetsChanged();  // sets renderTargetsChanged
    virtual void setDesignSize(float width, float height);
    virtual void setFitToWidth(bool fit);
    void onCreate() override;  // platform start, renderer, audio, resource manager
    virtual bool isPaused();   // false unless pauseCapable; then !running
    virtual Vector2D* getPointerPosition();
    virtual void skipFrameTime();        // the next frame step runs with dt = 0
    virtual void setFlagPairSecond();    // sets flagPair[1] while flagPair[0] is set
    virtual void clearFlagPairSecond();  // clears flagPair[1] while flagPair[0] is clear
    virtual void toggleSplitView();
    void updateViewport(int width, int height) override;
    void onExit() override {}
    void onResume() override;
    virtual void onTouchEvent(int kind, int x, int y) { (void)kind, (void)x, (void)y; }
    virtual void update(float dt) = 0;
    virtual void draw(bool updatedSinceLastDraw) = 0;
    // True while draw paints every pixel of the surface: the frame step then leaves out its clear.
    virtual bool drawCoversSurface() const { return false; }
    virtual void onViewportChanged() = 0;
    void onSurfaceChanged(int width, int height) override = 0;
    virtual void onStart(CResourceManager* resources) = 0;
    virtual bool setFullscreen(bool on);
    virtual void onPlayerSignedIn(const std::string& name);  // signedIn unless "none"
    virtual void onRecordReceived(const std::string& key, const std::string& data) { (void)key, (void)data; }
    virtual void reportAchievement(AchievementRecord* record, int progress) { (void)record, (void)progress; }
    virtual void onAchievementProgress(const std::string& name, int progress) { (void)name, (void)progress; }
    virtual void onBeforeStart() {}                                      // the game's onStart calls it first
    virtual void onPlatformInit() {}                                     // the first step of platformInit
    virtual void openUrl(const std::string& address) { (void)address; }  // no browser here
    // Makes the notice that onRendererReady shows while showNotice is set; none in the base.
    virtual CActivityOverlay* createNotice() { return nullptr; }

    // --- framework ---------------------------------------------------------------------
    void step() override;                         // one frame; called once per event-loop turn
    void resize(int width, int height) override;  // a new surface size from the window
    void onRendererReady() override;              // called once by the renderer's init
    void requestQuit() override { quit = 1; }
    // Ends the run at the next turn with this exit code (a start-up that cannot go on).
    void requestQuit(int code)
    {
        exitCode = code;
        quit = 1;
    }
    bool quitRequested() const override { return quit != 0; }
    int exitStatus() const override { return exitCode; }
    void requestStart() { startRequested = 1; }
    void setHandler(GameActivity* h);
    void setArchive(CAssetArchive* a);  // also the archive that file opening falls back to
    void setPointerFree(bool on) { pointerFree = on ? 1 : 0; }
    void setFixedStep(bool on) { fixedStep = on ? 1 : 0; }

    void setViewMatrix(Matrix4* m, bool force = false) { renderView.setViewMatrix(m, force); }
    void setModelMatrix(Matrix4* m, bool force = false) { renderView.setModelMatrix(m, force); }
    void setProjectionMatrix(Matrix4* m, bool force = false) { renderView.setProjectionMatrix(m, force); }
    static void copyMatrix(const Matrix4& source, Matrix4& target) { CRenderView::copyMatrix(source, target); }
    void computeViewport(int width, int height, float& scaleOut, CQuadRect& rectOut) const
    {
        renderView.computeViewport(width, height, scaleOut, rectOut);
    }

    bool fileExists(const std::string& path) const;  // the archive, else the disk
    static int randomInt(int min, int max);
    static int randomInt(int max);

    void updateLayers(float dt);
    void drawLayers();
    void drawLayerOverlays();

    void endSplash();
    void showMousePointer(bool show);

    // --- platform services -------------------------------------------------------------
    void platformInit();
    static std::string languageOf(const std::string& localeString);  // "en", "de" or "ru"
    static uint64_t nanoTime();
    static void queryRefreshPeriod();  // the display's frame period into referenceFramePeriod
    void setVsyncMode(int mode);       // the renderer's swap interval
    static void storeSurfaceSize(int width, int height);

    // Pictures of textures: decoded by the host, sized for the renderer.
    bool decodeImage(CTexture* texture, const uint8_t* bytes, size_t size);
    bool loadTextureFile(CTexture* texture, const std::string& path);
    void uploadTexture(CTexture* texture, void* unused);
    void releaseImageData(CTexture* texture);
    static void roundToPowerOfTwo(int& width, int& height);

    std::vector<std::string> listFiles(const std::string& folder) const;
    std::string readPath(const std::string& path) const;
    std::string writePath(const std::string& path) const;
    std::string resourcePath(const std::string& path) const;
    void syncAfterWrite();
    void syncAfterRead();

    // Sounds: looping streams and the voices of sound pools, from the activity's archive.
    CSound* loadLoopingSound(const std::string& name);
    bool createSoundPool(const std::string& name, CSoundPool* pool);
    void releaseSoundPool(CSoundPool* pool);  // stops the voices, frees them and the pool
    CSound* playPooledSound(CSoundPool* pool, float left, float right, float pitch, int loop);
    void stopPooledSound(CSoundPool* pool, CSound* voice);

    // Services that only other platforms offer: they do nothing here.
    void onPlatformCreate() {}
    void onPlatformRendererReady() {}
    void onPlatformFrame(float dt) { (void)dt; }
    bool enterFullscreen() { return true; }
    bool leaveFullscreen() { return true; }
    void onSplashEnd() {}
    void registerAchievements(AchievementRecord** list) { (void)list; }
    void registerRecordKeys(const char* const* keys) { (void)keys; }
    void registerNameList(const char* const* names) { (void)names; }
    void requestRecord(const std::string& key) { (void)key; }
    void requestAchievementProgress() {}
    void deleteRecord(const std::string& name);  // removes the stored record's file
    void submitScore(const std::string& board, long long score) { (void)board, (void)score; }
    void signInHook() {}
    void playerPictureHook(const std::string& state) { (void)state; }
    void pollPointer() {}
    void pollRemotes() {}

    // --- input -------------------------------------------------------------------------
    void rollInput();  // after every game update: saves the previous roll, merges the devices
    void copyKeyboard(GamePadState* keyboard);
    void mergeRemotes();
    void mergeGamepads();
    void pollGamepads();
    void releaseGamepads();

    int getPointerX(int i) const { return pointerInput.getX(i); }
    int getPointerY(int i) const { return pointerInput.getY(i); }
    bool isPointerButtonDown(int i) const { return pointerInput.isButtonDown(i); }
    int getPointerButtonState() const { return pointerInput.getButtonState(); }
    int takePointerMotionX(int i) { return pointerInput.takeMotionX(i); }
    int takePointerMotionY(int i) { return pointerInput.takeMotionY(i); }
    // True in the roll in which the last pointer button was let go: a click ended.
    bool pointerReleased() const;

    // The screen list of an activity (none for null), for the screens it makes.
    static CScreenList* screensOf(GameActivity* activity) { return activity ? &activity->screens : nullptr; }

    // --- members -----------------------------------------------------------------------
    CScreenList screens;  // the screens in drawing order; they join it when made
    std::list<CGameScreen*>& layers = screens.layers;
    std::vector<CGameScreen*>&pendingSendToBack = screens.pendingSendToBack, &pendingDelete = screens.pendingDelete,
    &pendingBringToFront = screens.pendingBringToFront;
    uint8_t& pointerFree = pointerInput.free;  // 0 captures the pointer
    uint8_t noRenderer = 0;
    int& windowWidth = windowSettings.windowWidth;
    int& windowHeight = windowSettings.windowHeight;
    int& fullscreen = windowSettings.fullscreen;
    uint8_t quit = 0;
    int32_t exitCode = 0;  // the program's exit code
    uint64_t clockFrequency = 1;
    int& monitorCount = windowSettings.monitorCount;
    int& monitorIndex = windowSettings.monitorIndex;
    int32_t gamepadCount = maxGamepads, remoteCount = maxRemotes;
    int32_t framesToSkip = 1;
    CAssetArchive* archive = nullptr;
    TouchCollection* pointerState = nullptr;
    TouchCollection* previousPointerState = nullptr;
    RemoteState* remotes[maxRemotes] = {};
    RemoteState* previousRemotes[maxRemotes] = {};
    GamePadState* gamepads[maxGamepads] = {};
    GamePadState* combinedInput = nullptr;
    GamePadState* keyboardInput = nullptr;
    uint64_t lastFrameTime = 0;
    double frameTime = 0.0;
    uint8_t running = 0, pauseCapable = 0;
    CResourceManager*& resourceManager = currentResourceManager;  // made by onCreate
    std::string language = "en";
    uint8_t& fitToWidth = renderView.fitToWidth;
    uint8_t suspended = 0;
    float& centringDivisor = renderView.centringDivisor;
    uint8_t renderTargetsChanged = 0;
    uint8_t skipFrameTimeFlag = 1;
    int32_t orientation = 0;  // 4 landscape, 5 portrait
    Matrix4 &defaultViewMatrix = renderView.defaultViewMatrix, &defaultModelMatrix = renderView.defaultModelMatrix,
            &defaultProjectionMatrix = renderView.defaultProjectionMatrix;
    Matrix4*& lastViewSource = renderView.lastViewSource;
    Matrix4*& lastModelSource = renderView.lastModelSource;
    Matrix4*& lastProjectionSource = renderView.lastProjectionSource;
    Matrix4*& projection2D = renderView.projection2D;  // the surface's orthographic projection, y down
    uint8_t& landscape = renderView.landscape;
    CQuadRect& viewportRect = renderView.viewportRect;      // the whole surface in design units
    CQuadRect& viewportPixels = renderView.viewportPixels;  // the letterboxed canvas in surface pixels
    float& scale = renderView.scale;                        // design units per surface pixel
    uint8_t started = 0, startRequested = 0;
    Matrix4 &viewMatrix = renderView.viewMatrix, &modelMatrix = renderView.modelMatrix,
            &projectionMatrix = renderView.projectionMatrix;
    uint8_t showNotice = 0;
    CActivityOverlay* overlay = nullptr;  // the notice while shown
    uint8_t ready = 0;
    uint8_t noUpdateYet = 1;
    uint8_t controllerActivity = 0;
    uint8_t fixedStep = 0;
    int32_t (&pointerX)[2] = pointerInput.x;
    int32_t (&pointerY)[2] = pointerInput.y;
    int32_t (&pointerMotionX)[2] = pointerInput.motionX;
    int32_t (&pointerMotionY)[2] = pointerInput.motionY;
    uint8_t (&pointerButtons)[2] = pointerInput.buttons;
    float& pointerWheel = pointerInput.wheel;
    uint64_t frameStartTime = 0;
    uint8_t signedIn = 0;
    uint8_t flagPair[2] = {0, 0};
};

// --- globals of the framework (one set per process); the renderer is CStateRenderer.h's
// `renderer`, the sprite batch CSpriteBatch.h's `spriteBatch`, the canvas RenderView.h's -------
extern GameActivity* currentActivity;
extern GameActivity* handler;
extern bool stepSkipped;
extern double fixedStepAccumulator;
extern double fixedStepLength;
extern bool lastUpdateOfFrame;
extern bool updatedSinceDraw;
