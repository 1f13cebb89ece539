#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "CGameScreen.h"
#include "Matrix4.h"
#include "Vector3D.h"

class CLayoutObj;
class CLevel;
class CObject;
class CScene;
class MainActivity;

// The screen over a running game: the score, the balls left and the stage number drawn with the
// 3D digit font at the places of the layout nodes "score", "balls" and "level", each after its
// 3D label, and one 3D text message at a time that drops in, swings once and fades. When a stage
// starts (or a game resumes) the stage's name shows for a moment in the layout's text
// "stageName" on its band "stageNameBand". It also keeps the three numbers that the rest of the
// game reads and writes. The message objects and models live for the whole run and are not
// deleted here; the labels are the HUD's own.
class CHud : public CGameScreen
{
public:
    // One timer per message; the two speed messages share one.
    enum MessageTimer
    {
        nextStageTimer,
        tenThousandTimer,
        twentyFiveThousandTimer,
        bonusTimeTimer,
        extraBallTimer,
        speedTimer,
        welcomeTimer,
        titleTimer,
        timerCount
    };
    // One object (and shadow model) per message.
    enum Message
    {
        speedUpMessage,
        speedDownMessage,
        bonusTimeMessage,
        extraBallMessage,
        nextStageMessage,
        tenThousandMessage,
        twentyFiveThousandMessage,
        welcomeMessage,
        titleMessage,
        messageCount
    };

    // The labels of the numbers, in the order balls, score, stage.
    enum NumberLabel
    {
        ballsNumber,
        scoreNumber,
        stageNumber,
        numberCount
    };
    static constexpr float stageNameTime = 3.0f;   // seconds the stage's name shows
    static constexpr size_t stageNameLength = 40;  // characters of a name shown at most

    explicit CHud(MainActivity* activity);
    ~CHud() override;

    void setLevel(int32_t n);
    void addScore(int32_t points);  // negative points lower the score
    void setBalls(int32_t n);
    void addBall();  // one more ball with its message and sound; refused during bonus time

    void showNextStage();
    void show10k();
    void show25k();
    void showBonusTime();
    void showSpeedUp();
    void showSpeedDown();
    void showWelcome();
    void showTitle();
    void showStageName(const std::string& name);
    void clearMessages();    // every timer to 0: messages vanish at once
    void fadeOutMessages();  // every timer above 0.5 to 0.5, the bonus time's too

    float bonusTime() const { return timers[bonusTimeTimer]; }  // above 0: the bonus period runs

    void layout() override {}  // placed once by construction; later shows do not move it
    void draw() override;
    void update(float dt) override;
    void draw3D() override;
    // The three numbers with their labels, as draw3D draws them.
    void drawNumbers();
    // Each model of the numbers and their labels with the matrix it is drawn with.
    void forEachNumberModel(const std::function<void(CScene* model, Matrix4& drawing)>& use);
    // What the numbers show and where: the same text while they draw the same.
    std::string numbersLook() const;
    void show() override;
    void close() override;  // also records the game's end

    MainActivity* activity = nullptr;
    float timers[timerCount] = {};
    bool speedUp = false;  // the shared speed timer belongs to the speed-up message
    int32_t balls = 3;
    int32_t level = 0;
    CLayoutObj* scoreLabel = nullptr;
    CLayoutObj* ballsLabel = nullptr;
    CLayoutObj* levelLabel = nullptr;
    CObject* messages[messageCount] = {};
    CScene* shadowModels[messageCount] = {};
    Vector3D ballsPos, scorePos, levelPos;
    int32_t score = 0;
    CScene* numberLabels[numberCount] = {};  // owned: "labelBalls", "labelScore", "labelStage"
    CLayoutObj* stageNameLabel = nullptr;
    CLayoutObj* stageNameBand = nullptr;
    float stageNameTimer = 0.0f;             // above 0: the stage's name shows
    float stageNameBandAlpha = 1.0f;         // the band's own alpha, from the layout
    const CLevel* announcedLevel = nullptr;  // the stage whose name was shown last
    bool numbersDrawnElsewhere = false;      // set around draw3D while the frame has them already

private:
    bool messagesBlocked() const;  // the screens over the HUD stop its messages
    void announceStage();          // the name of a stage that has just become the current one
    void fadeStageName();
    void startMessage(Message message, MessageTimer timer, float length);
    void animateMessage(float& timer, CObject* object, float length, float dt);
    void updateLabel(CLayoutObj* label, int32_t number, Vector3D& position);
    // Each number whose label exists, in the order balls, score, stage: the label, the number's
    // pen position and its label's model (null when it has none).
    void forEachNumber(
        const std::function<void(const CLayoutObj& label, const Vector3D& position, CScene* caption)>& use) const;
    Matrix4& captionDrawing(const Vector3D& position, const CScene& caption);  // labelDrawing, for it

    Matrix4 labelPlacement, labelDrawing;
};
