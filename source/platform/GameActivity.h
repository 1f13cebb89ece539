#pragma once

#include "CQuadRect.h"
#include "Matrix4.h"
#include "Vector2D.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CAssetArchive;
class CGameScreen;
class CResourceManager;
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

// The application object: one per run, made by the main program as the game's subclass. It
// owns the renderer, the sprite batch, the resource manager, the input states and the layers
// of screens, maps the design canvas onto the surface and runs the frame step.
//
// The class is declared in the port, which drives it, and defined in two halves: the port's side
// (GameActivityPlatform.cpp, the input roll in GameActivityInput.cpp) and the framework's side in
// source/app/ (the frame step, the layers, the renderer, pictures and sounds). What the port and
// the engine below the framework call of the framework's side is virtual, so that nothing below
// source/app/ needs it at link time.
class GameActivity
{
public:
    static constexpr int maxGamepads = 16;
    static constexpr int maxRemotes = 16;

    GameActivity();
    virtual ~GameActivity();
    GameActivity(const GameActivity&) = delete;
    GameActivity& operator=(const GameActivity&) = delete;

    // --- hooks of the game and of the framework (virtual) -------------------------------
    virtual void onRenderTargetsChanged();  // sets renderTargetsChanged
    virtual void setDesignSize(float width, float height);
    virtual void setFitToWidth(bool fit);
    virtual void onCreate();  // platform start, renderer, audio, resource manager
    virtual bool isPaused();  // false unless pauseCapable; then !running
    virtual Vector2D* getPointerPosition();
    virtual void skipFrameTime();        // the next frame step runs with dt = 0
    virtual void setFlagPairSecond();    // sets flagPair[1] while flagPair[0] is set
    virtual void clearFlagPairSecond();  // clears flagPair[1] while flagPair[0] is clear
    virtual void toggleSplitView();
    virtual void updateViewport(int width, int height);
    virtual void onExit() {}
    virtual void onResume();
    virtual void onTouchEvent(int kind, int x, int y) { (void)kind, (void)x, (void)y; }
    virtual void update(float dt) = 0;
    virtual void draw(bool updatedSinceLastDraw) = 0;
    // True while draw paints every pixel of the surface: the frame step then leaves out its clear.
    virtual bool drawCoversSurface() const { return false; }
    virtual void onViewportChanged() = 0;
    virtual void onSurfaceChanged(int width, int height) = 0;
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
    virtual void step();                         // one frame; called once per event-loop turn
    virtual void resize(int width, int height);  // a new surface size from the window
    virtual void onRendererReady();              // called once by the renderer's init
    void requestQuit() { quit = 1; }
    // Ends the run at the next turn with this exit code (a start-up that cannot go on).
    void requestQuit(int code)
    {
        exitCode = code;
        quit = 1;
    }
    void requestStart() { startRequested = 1; }
    void setHandler(GameActivity* h);
    void setArchive(CAssetArchive* a);  // also the archive that file opening falls back to
    void setPointerFree(bool on) { pointerFree = on ? 1 : 0; }
    void setFixedStep(bool on) { fixedStep = on ? 1 : 0; }

    // Current matrices: a null source restores the default of that kind; an unforced call
    // with the last source again does nothing.
    void setViewMatrix(Matrix4* m, bool force = false);
    void setModelMatrix(Matrix4* m, bool force = false);
    void setProjectionMatrix(Matrix4* m, bool force = false);
    static void copyMatrix(const Matrix4& source, Matrix4& target);

    // Letterboxes the design canvas in a width x height surface: the rectangle in surface
    // pixels (x or y negative when the canvas overflows) and design units per pixel.
    void computeViewport(int width, int height, float& scaleOut, CQuadRect& rectOut) const;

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
    static void queryRefreshPeriod();     // the display's frame period into referenceFramePeriod
    virtual void setVsyncMode(int mode);  // the renderer's swap interval (source/app/)
    static void storeSurfaceSize(int width, int height);

    // Pictures of textures (source/app/): decoded by the host, sized for the renderer.
    virtual bool decodeImage(CTexture* texture, const uint8_t* bytes, size_t size);
    virtual bool loadTextureFile(CTexture* texture, const std::string& path);
    virtual void uploadTexture(CTexture* texture, void* unused);
    virtual void releaseImageData(CTexture* texture);
    static void roundToPowerOfTwo(int& width, int& height);

    std::vector<std::string> listFiles(const std::string& folder) const;
    std::string readPath(const std::string& path) const;
    std::string writePath(const std::string& path) const;
    std::string resourcePath(const std::string& path) const;
    void syncAfterWrite();
    void syncAfterRead();

    // Sounds (source/app/): looping streams and the voices of sound pools.
    virtual CSound* loadLoopingSound(const std::string& name);
    virtual bool createSoundPool(const std::string& name, CSoundPool* pool);
    virtual void releaseSoundPool(CSoundPool* pool);  // stops the voices, frees them and the pool
    virtual CSound* playPooledSound(CSoundPool* pool, float left, float right, float pitch, int loop);
    virtual void stopPooledSound(CSoundPool* pool, CSound* voice);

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

    int getPointerX(int i) const { return i == 0 || i == 1 ? pointerX[i] : 0; }
    int getPointerY(int i) const { return i == 0 || i == 1 ? pointerY[i] : 0; }
    bool isPointerButtonDown(int i) const { return (i == 0 || i == 1) && pointerButtons[i]; }
    int getPointerButtonState() const { return pointerButtons[1] ? 2 : pointerButtons[0]; }
    int takePointerMotionX(int i);
    int takePointerMotionY(int i);

    // --- members -----------------------------------------------------------------------
    std::list<CGameScreen*> layers;  // drawing order; screens may be added while it is walked
    std::vector<CGameScreen*> pendingSendToBack, pendingDelete, pendingBringToFront;
    uint8_t pointerFree = 1;  // 0 captures the pointer
    uint8_t noRenderer = 0;
    int32_t windowWidth = 1280, windowHeight = 720;
    int32_t fullscreen = 1;
    uint8_t quit = 0;
    int32_t exitCode = 0;  // the program's exit code
    uint64_t clockFrequency = 1;
    int32_t monitorCount = 0, monitorIndex = 0;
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
    CResourceManager* resourceManager = nullptr;
    std::string language = "en";
    uint8_t fitToWidth = 0;
    uint8_t suspended = 0;
    float centringDivisor = 2.0f;
    uint8_t renderTargetsChanged = 0;
    uint8_t skipFrameTimeFlag = 1;
    int32_t orientation = 0;  // 4 landscape, 5 portrait
    Matrix4 defaultViewMatrix, defaultModelMatrix, defaultProjectionMatrix;
    Matrix4* lastViewSource = nullptr;
    Matrix4* lastModelSource = nullptr;
    Matrix4* lastProjectionSource = nullptr;
    Matrix4* projection2D = nullptr;  // owned: the surface's orthographic projection, y down
    uint8_t landscape = 0;
    CQuadRect viewportRect;    // the whole surface in design units (x, y, then right and bottom edges)
    CQuadRect viewportPixels;  // the letterboxed canvas in surface pixels
    float scale = 1.0f;        // design units per surface pixel
    uint8_t started = 0, startRequested = 0;
    Matrix4 viewMatrix, modelMatrix, projectionMatrix;
    uint8_t showNotice = 0;
    CActivityOverlay* overlay = nullptr;  // the notice while shown
    uint8_t ready = 0;
    uint8_t noUpdateYet = 1;
    uint8_t controllerActivity = 0;
    uint8_t fixedStep = 0;
    int32_t pointerX[2] = {0, 0}, pointerY[2] = {0, 0};
    int32_t pointerMotionX[2] = {0, 0}, pointerMotionY[2] = {0, 0};
    uint8_t pointerButtons[2] = {0, 0};
    float pointerWheel = 0.0f;
    uint64_t frameStartTime = 0;
    uint8_t signedIn = 0;
    uint8_t flagPair[2] = {0, 0};

private:
    void applyPendingLayerChanges();  // the queued bring-to-front, send-to-back and deletes
};

// The program's activity, made by the game (one per run): the main program calls it once.
GameActivity* createGameActivity();

// --- globals of the framework (one set per process); the renderer is CStateRenderer.h's
// `renderer`, the window title Display.h's `windowTitle` --------------------------------
extern GameActivity* currentActivity;
extern CSpriteBatch* spriteBatch;
extern GameActivity* handler;
extern float designWidth, designHeight;
extern int32_t surfaceWidth, surfaceHeight;          // last size given to updateViewport
extern int32_t gameSurfaceWidth, gameSurfaceHeight;  // the same, kept for the game
extern int32_t viewportX, viewportY, viewportWidth, viewportHeight;
extern int32_t subViewportX, subViewportY, subViewportWidth, subViewportHeight;
extern CQuadRect visibleDesignRegion;  // the part of the canvas that the surface shows
extern int32_t visibleAreaTopOffset;
extern Vector2D pointerOffset;  // added to scaled pointer coordinates
extern bool screenTransition;
extern bool splitView;
extern float eyeOffset;
extern bool stepSkipped;
extern double fixedStepAccumulator;
extern double fixedStepLength;
extern bool lastUpdateOfFrame;
extern bool updatedSinceDraw;
extern int32_t vsyncMode;
extern int64_t referenceFramePeriod;  // nanoseconds
