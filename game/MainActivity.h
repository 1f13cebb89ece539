#pragma once

#include "CControllerState.h"
#include "CMutex.h"
#include "GameActivity.h"
#include "Vector3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CTexture;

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

// The game's application object. The content, the screens and the play come with the game
// itself; until then an update and a frame draw nothing.
class MainActivity : public GameActivity
{
public:
    static constexpr int achievementCount = 14;

    MainActivity();
    ~MainActivity() override;

    void onCreate() override;  // mounts the archive, sets the canvas, then the framework's start
    void onExit() override;    // saves a running game
    void onTouchEvent(int kind, int x, int y) override;
    void update(float dt) override;
    void draw(bool updatedSinceLastDraw) override;
    void onViewportChanged() override;
    void onSurfaceChanged(int width, int height) override;  // narrow surfaces fit the width
    void onStart(CResourceManager* resources) override;
    // The platform's callbacks; they may come from another task. The base forms forward to the
    // game's own forms below.
    void onPlayerSignedIn(const std::string& name) override;
    void onRecordReceived(const std::string& key, const std::string& data) override;
    void onAchievementProgress(const std::string& name, int progress) override;
    // Clears every progress and both best values, asks for both records again and takes the
    // player's picture (null or empty bytes: no picture).
    void onPlayerSignedIn(const std::string& name, const std::vector<uint8_t>* picture);
    void onRecordReceived(const StoredRecordSlot& record);     // into the slot of the same key
    void onAchievementProgress(const AchievementRecord& record);  // then the checks in 5 s
    void onPlatformInit() override {}
    virtual CControllerState* pollGamepad();  // nothing calls it on this platform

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
    void saveHighscores();
    void loadSettings();  // "config.xml" beside the program, values applied to the renderer at once
    void saveSettings();
    void resetScores();

    // The saved game "gamestate" and the play order.
    void shuffleLevels();
    void startNewGame();
    void saveGameState();
    int loadGameState();  // 1 when a saved game was restored, 0 when none (the menu follows)

    CMutex achievementMutex;
    AchievementRecord achievements[achievementCount];
    float achievementCheckTimer = 0.0f;
    int32_t playfieldPlane = 1;
    bool freeCamera = false;
    float musicVolume = 0.5f;
    float soundVolume = 1.0f;
    float fov = 10.0f, nearPlane = 2.0f, farPlane = 500.0f;
    std::string fpsText = "0";
    int32_t frameCounter = 0;
    double fpsTimer = 1.0;
    int32_t currentLevelIndex = 0;
    bool showFPS = false;
    bool contentLoaded = false;
    std::string settingsFileName = "config.xml";
    std::string highScoreRecordName = "gamestatekey";
    CControllerState* controllerState = nullptr;
    int32_t highScore = 0, lastScore = 0, highLevel = 0, lastLevel = 0;
    bool gameOver = false;
    bool finished = false;
    StoredRecordSlot storedRecords[2];
    std::string playerName = "none";
    std::string playerPictureState = "present";
    CTexture* playerPicture = nullptr;
    float nextLevelTimer = 0.0f;
    int32_t renderResolution = 4, pariclesQuality = 2, textureQuality = 3, objectDetails = 3;
    int32_t shadowQuality = 0;
    bool enableBloom = false;

private:
    void initMembers();
};

// Globals of the game shared by its parts.
extern bool& gamepadInUse;
extern CMutex recordMutex;  // guards MainActivity::storedRecords against the platform's callbacks  // the input roll's controller-in-use flag, as the game names it
extern Vector3D cameraEye, cameraTarget, cameraUp;
extern float cameraBaseZ;
extern int32_t minBallSpeed, maxBallSpeed, dangerSpeed;
extern float speedStep;
