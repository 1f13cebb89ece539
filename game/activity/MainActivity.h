#pragma once

#include "CControllerState.h"
#include "CMutex.h"
#include "CQuadRect.h"
#include "CStageBackdrop.h"
#include "CStillShadow.h"
#include "ContentPreparation.h"
#include "GameActivity.h"
#include "Matrix4.h"
#include "Vector2D.h"
#include "Vector3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CBlackScreen;
class CCamera;
class CCameraShake;
class CDigitFont;
class CFinishScreen;
class CFont;
class CGameOver;
class CHud;
class CLevel;
class CLoadingScreen;
class CMenuScreen;
class CObject;
class CParticle3DSystem;
class CPause;
class CPlayer;
class CPostProcessor;
class CRenderTarget;
class CScene;
class CSettingsScreen;
class CTexture;
class GamePadState;
class Light;
struct SceneLight;

// An achievement: its name and progress 0 ... 100 (100 = reached).
struct AchievementRecord
{
    std::string name;
    int32_t progress = 0;
};

// A stored record of the platform's score-board service as it is delivered. The game reads only
// the best value and the key; the other fields are kept as received.
struct StoredRecordSlot
{
    std::vector<uint8_t> bytes;
    int32_t value = 0;
    int64_t bestValue = 0;
    std::string firstText;
    std::string secondText;
    std::string key;
};

// The game's application object: owns the shared state of the game (screens, player, levels,
// camera, effects, settings, scores, achievements) and runs the frame: update in
// MainActivityUpdate.cpp, drawing in MainActivityDraw.cpp, content loading in
// MainActivityContent.cpp, the stage flow in MainActivityStages.cpp.
class MainActivity : public GameActivity
{
public:
    static constexpr int achievementCount = 14;
    static constexpr const char* saveGameRecordName = "gamestate";

    MainActivity();
    ~MainActivity() override;

    void onCreate() override;  // mounts the archive, sets the canvas, then the framework's start
    void onExit() override;    // saves a running game
    void onTouchEvent(int kind, int x, int y) override;  // a touch of kind 0 in play pauses
    void update(float dt) override;
    void draw(bool updatedSinceLastDraw) override;
    bool drawCoversSurface() const override;                // in play, where the scene's picture is presented
    void onViewportChanged() override;                      // scissor, camera aspect, star-field rectangles
    void onSurfaceChanged(int width, int height) override;  // narrow surfaces fit the width
    void onStart(CResourceManager* resources) override;     // platform registration, loading screen
    // The platform's callbacks; they may come from another task. The base forms forward to the
    // game's own forms below.
    void onPlayerSignedIn(const std::string& name) override;
    void onRecordReceived(const std::string& key, const std::string& data) override;
    void onAchievementProgress(const std::string& name, int progress) override;
    // Clears every progress and both best values, asks for both records again and takes the
    // player's picture (null or empty bytes: no picture).
    void onPlayerSignedIn(const std::string& name, const std::vector<uint8_t>* picture);
    void onRecordReceived(const StoredRecordSlot& record);        // into the slot of the same key
    void onAchievementProgress(const AchievementRecord& record);  // then the checks in 5 s
    void onPlatformInit() override {}
    CActivityOverlay* createNotice() override;  // the privacy notice; it stays after it closes
    virtual CControllerState* pollGamepad();    // nothing calls it on this platform

    // Collision tests in the playfield plane: x and the second axis s, which is y when
    // playfieldPlane is 1 and z when it is 0; the third axis takes no part. A box spans from its
    // corner (smallest coordinates) to corner + size. Results are new vectors; where a result is
    // built anew its third coordinate is 0.
    bool boxesOverlap(const Vector3D& cornerA, const Vector3D& sizeA, const Vector3D& cornerB,
                      const Vector3D& sizeB) const;  // touching boxes do not overlap
    bool circleHitsBox(const Vector3D& corner, const Vector3D& size, const Vector3D& centre,
                       float radius) const;  // touching does not hit
    // The centre moved so that the circle touches the box at its nearest point.
    Vector3D pushCircleOutOfBox(const Vector3D& centre, const Vector3D& corner, const Vector3D& size,
                                float radius) const;
    // The box's corner moved away from the circle by the depth of the box's nearest point in it.
    Vector3D pushBoxFromCircle(const Vector3D& corner, const Vector3D& size, const Vector3D& centre,
                               float radius) const;
    // The mover's corner pushed out of the obstacle on each chosen axis, each from the unchanged
    // corner, 0.001 clear of it. On x touching boxes stay; on s touching counts as inside.
    Vector3D pushOutOfBox(const Vector3D& moverCorner, const Vector3D& moverSize, const Vector3D& obstacleCorner,
                          const Vector3D& obstacleSize, bool alongX, bool alongSecond) const;

    // Achievements: reaching one sets it to 100 once, reports it and runs the all-complete check.
    void reachAchievement(int index);
    void updateScoreAchievements(int32_t score);
    void updateLevelAchievements(int32_t stageNumber);
    void checkAllAchievements();

    void loadHighscores();  // the packed record "gamestatekey"; a missing or bad one changes nothing
    // The saves of the scores and the settings: a failure is logged by the writer and told to the
    // player by a requester, once per run for each of the two.
    void saveHighscores();
    void loadSettings();  // "config.xml" beside the program, values applied to the renderer at once
    void saveSettings();
    void resetScores();  // best and last score and level to 0

    void resetHud();  // the HUD shows 3 balls, score 0, level 0

    // The saved game "gamestate" and the play order.
    void shuffleLevels();
    void startNewGame();
    // False only when the record could not be written (the one before it stays, and `failure`
    // receives its path and the reason); no game to keep is no failure.
    bool saveGameState(std::string* failure = nullptr);
    // The pause screen's Save & quit: the program ends once the game is saved; when the save
    // fails a requester says why and the game stays in the pause screen.
    void saveAndQuit();
    int loadGameState();  // 1 when a saved game was restored, 0 when none (the menu follows)
    // A cleared stage (its next-stage second running, or no live block left) is left at once:
    // for the next stage, or for the finish after the last. False when the game finished.
    bool leaveClearedStage();

    // Menu navigation for the menu, pause and settings screens: directions of the sticks, the
    // d-pad and the cursor keys with key repeat (repeat = horizontal repeat timer, horizontal
    // hold time, vertical repeat timer, vertical hold time; all 0 at first), confirm and back.
    // Null when nothing is given; otherwise controllerState, filled.
    CControllerState* readMenuInput(GamePadState* state, float repeat[4], float dt);

    // The camera's eye z from the configured distance and the surface's aspect, then its look-at.
    void updateCameraView();
    SceneLight* allocSceneLight(const Vector3D& position);
    // Some object of the current level's first list with health above 0 covers the point.
    bool isPointOverLiveObject(const Vector3D& point) const;

    // Frame drawing.
    void createRenderTarget();  // the scene target at the chosen resolution, then the chain
    void rebuildPostProcessor();
    // Camera shake, particles and debris of a block hit; the vector is the hit direction when a
    // block broke, otherwise the place of the effect.
    void blockHitEffects(const Vector3D& vector, bool explosion, CObject* object);
    void updateBackgroundRects();  // the star-field rectangles for the visible area

    // Content.
    // Everything the game needs for the run; once, under the loading screen. Without a stage, a
    // screen's layout or a shader program the game cannot do without, it says what is missing and
    // ends the run with exit code 1.
    void loadContent();
    // Workers that read, decode and import what loadContent asks for, started once the window and
    // the context are made so that the loader finds it ready; stopped (their leftovers dropped)
    // once the loader is done. The list of what they read is kept by hand beside loadContent: a
    // name it no longer asks for costs a worker's time, never a wrong load.
    void startContentPreparation();
    ContentPreparation contentPreparation;
    std::string missingContent() const;            // what loadContent could not have, "" when nothing
    void readTuningFile(const std::string& name);  // the "cam" element of the tuning file
    CLevel* loadLevel(int32_t index);              // the map "level/level" + (index + 1), or null
    // What only a stage shows, once, when the first game starts or a saved game resumes (the
    // menu needs none of it): the playfield models, the star-field texture and every level, in
    // map order, up to the first missing map. currentLevelIndex is left at the number of levels.
    void loadPlayContent();
    bool levelsBuilt = false;

    // Stage flow.
    void scheduleNextLevel();  // the next stage one second from now
    bool nextLevel();          // the next stage, or the finish after the last; true: a stage began
    void applyDifficulty();    // the ball-speed tuning by mode and stage
    void enterGameOver();
    std::string formatGameTime() const;
    // The end of the game in play, once per game (game over, finish or a return to the menu):
    // the last and best score are kept and its saved game is removed.
    void recordGameEnd();

    // --- members -------------------------------------------------------------------------
    CMutex achievementMutex;
    AchievementRecord achievements[achievementCount];
    float achievementCheckTimer = 0.0f;
    CHud* hud = nullptr;
    CMenuScreen* menuScreen = nullptr;
    CGameOver* gameOverScreen = nullptr;
    CFinishScreen* finishScreen = nullptr;
    CBlackScreen* blackScreen = nullptr;
    CSettingsScreen* settingsScreen = nullptr;
    CLoadingScreen* loadingScreen = nullptr;
    int32_t playfieldPlane = 1;
    CPause* pauseScreen = nullptr;
    bool freeCamera = false;
    float musicVolume = 0.5f;
    float soundVolume = 1.0f;
    CPlayer* player = nullptr;
    float fov = 10.0f, near = 2.0f, far = 500.0f;
    CDigitFont* digitFont = nullptr;
    std::string fpsText = "0";
    int32_t frameCounter = 0;
    double fpsTimer = 1.0;
    CLevel* currentLevel = nullptr;
    CScene* playfieldModel = nullptr;
    CScene* playfieldGlowModel = nullptr;
    CScene* playfieldShadowModel = nullptr;
    CTexture* starfieldTexture = nullptr;
    CTexture* starLayerTextures[2] = {nullptr, nullptr};
    Vector2D starTiles[2][3];
    CQuadRect starfieldRect, starfieldSource, starBandSource;
    CQuadRect starBands[4];
    float starBandOriginX = 0.0f;
    int32_t currentLevelIndex = 0;
    bool showFPS = false;
    CParticle3DSystem* blockBurstEffect = nullptr;
    CParticle3DSystem* trailGlowEffect = nullptr;
    CParticle3DSystem* paddleTransformEffect = nullptr;
    CParticle3DSystem* bulletEffect = nullptr;
    CParticle3DSystem* muzzleEffect = nullptr;
    CParticle3DSystem* explosionBlockEffect = nullptr;
    CParticle3DSystem* itemAnimEffect = nullptr;
    std::vector<CParticle3DSystem*> burstEffects;   // explosionBlock, blockBurst (not owning)
    std::vector<CParticle3DSystem*> playerEffects;  // itemAnim, bullet, muzzle, trailGlow, paddleTransform
    CCameraShake* cameraShake = nullptr;
    CStageBackdrop stageBackdrop;     // the still part of the running stage's picture
    CStillShadow stillShadow;         // the depth that its still blocks cast, kept
    std::vector<CLevel*> levels;      // every built level, in map order
    std::vector<CLevel*> levelOrder;  // the play order of the current game (not owning)
    Matrix4 canvasProjection;
    float gameTimer = 0.0f;
    bool contentLoaded = false;
    CFont* stdFont = nullptr;
    CFont* settingsFont = nullptr;
    CCamera* camera = nullptr;
    std::string settingsFileName = "config.xml";
    std::string highScoreRecordName = "gamestatekey";
    CControllerState* controllerState = nullptr;
    int32_t highScore = 0, lastScore = 0, highLevel = 0, lastLevel = 0;
    bool gameOver = false;
    bool finished = false;
    bool gameEnded = false;  // the game in play has ended and was recorded; a new game clears it
    float finishTimer = 0.0f;
    bool shadowPass = false;
    StoredRecordSlot storedRecords[2];
    std::string playerName = "none";
    std::string playerPictureState = "present";
    CTexture* playerPicture = nullptr;
    float nextLevelTimer = 0.0f;
    int32_t renderResolution = 4, pariclesQuality = 2, textureQuality = 3, objectDetails = 3;
    int32_t shadowQuality = 0;
    bool enableBloom = false;
    int32_t renderTargetWidth = 0, renderTargetHeight = 0;
    bool gameSavedForQuit = false;  // Save & quit saved the game: the end of the run leaves it
    bool scoreSaveFailureTold = false, settingsSaveFailureTold = false;

private:
    void initMembers();
    bool sceneShown() const;  // in play: the 3D scene is drawn, no loading screen or menu over it
};

// Globals of the game shared by its parts.
extern bool& gamepadInUse;                // the input roll's controller-in-use flag, as the game names it
extern CRenderTarget* sceneRenderTarget;  // the off-screen target of the 3D frame
extern CPostProcessor* postProcessor;     // the post-processing chain of the 3D frame
extern Vector3D cameraEye, cameraTarget, cameraUp;
extern float cameraBaseZ;
extern CMutex recordMutex;                    // guards the stored-record slots
extern const char* const saveGameRecordName;  // "gamestate"
extern int32_t minBallSpeed, maxBallSpeed, dangerSpeed;
extern float speedStep;
