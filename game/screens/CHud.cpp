/*
 * Turns number changes and game events into text and motion. The setters store a number and hand
 * it to updateLabel, which saves the aligned position that the drawing methods later read through
 * forEachNumber. The 3D messages start in startMessage, which sets a timer and resets the object;
 * update then moves each one by its timer, and draw3D draws those whose timer is above zero. The
 * bonus time timer is game state too: while it runs, the other 3D messages are refused, except the
 * next stage's.
 */
#include "CHud.h"

#include "BoundingBox.h"
#include "CDigitFont.h"
#include "CLayoutObj.h"
#include "CObject.h"
#include "CScene.h"
#include "CPause.h"
#include "CGameOver.h"
#include "CLevel.h"
#include "CSceneNode.h"
#include "CTiledMap.h"
#include "MainActivity.h"
#include "SoundBank.h"
#include "TextUtils.h"
#include "Vector2D.h"

#include <algorithm>
#include <cstdio>

namespace {

// Where every message rests, in game coordinates (y is negated when drawn).
const Vector3D messageRest(-18.0f, -9.0f, 1.0f);

// The stage's name fades in over its first quarter second and out over its last half.
constexpr float nameFadeIn = 0.25f, nameFadeOut = 0.5f;
constexpr float nameBandMargin = 60.0f;  // canvas units of band on either side of the name

// Lands exactly on the target and never passes it, for a step of zero or more. animateMessage
// relies on this when it compares an alpha with 1.0f.
float moveToward(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

CHud::CHud(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "hud.xml", nullptr, 0, 1920, 1080), activity(activity)
{
    if (!root)
        return;
    // The order must match the Message enum, as the index of a name here is the index into
    // messages and shadowModels.
    static const char* const models[messageCount] = {"textSpeedUp", "textSpeedDown", "textBonusTime",
                                                     "textBall+",   "textNextStage", "text10k",
                                                     "text25k",     "textWelcome",   "textQuorvantix"};
    for (int m = 0; m < messageCount; ++m) {
        messages[m] = loadObjectModelChecked(models[m]);
        shadowModels[m] = loadObjectModel(std::string(models[m]) + "_0");
        if (messages[m])
            messages[m]->position = messages[m]->startPosition = messageRest;
    }
    static const char* const labelModels[numberCount] = {"labelBalls", "labelScore", "labelStage"};
    for (int n = 0; n < numberCount; ++n) {
        CScene* model = loadObjectModel(labelModels[n]);
        // A model that isRealModel rejects is stored as null, so the number is drawn without a
        // caption.
        numberLabels[n] = isRealModel(model) ? model : nullptr;
    }
    scoreLabel = root->findChild("score");
    ballsLabel = root->findChild("balls");
    levelLabel = root->findChild("level");
    if (scoreLabel)
        scoreLabel->setText(std::to_string(score), 1.0f);
    stageNameLabel = root->findChild("stageName");
    stageNameBand = root->findChild("stageNameBand");
    if (stageNameBand)
        stageNameBandAlpha = stageNameBand->alpha;
    for (CLayoutObj* node : {stageNameLabel, stageNameBand})
        if (node)
            node->visible = false;
}

CHud::~CHud()
{
    for (CScene* model : numberLabels)
        if (model)
            model->release();
}

// Needs an activity, unlike updateLabel, which copes without one.
void CHud::setLevel(int32_t n)
{
    level = n;
    activity->updateLevelAchievements(n);
    updateLabel(levelLabel, level, levelPos);
}

void CHud::addScore(int32_t points)
{
    score += points;
    // The achievements look at the new total, not at the points. Zero points only refresh the
    // label, which is how loadState shows a score it has set directly.
    if (points > 0)
        activity->updateScoreAchievements(score);
    updateLabel(scoreLabel, score, scorePos);
}

void CHud::setBalls(int32_t n)
{
    balls = n;
    updateLabel(ballsLabel, balls, ballsPos);
}

void CHud::updateLabel(CLayoutObj* label, int32_t number, Vector3D& position)
{
    if (!label)
        return;
    label->setText(toString(static_cast<long long>(number)), 1.0f);
    // The digits are drawn with the 3D font, so its measured size has to be in the label before
    // applyAlignment; otherwise a right-aligned or centred number would be placed by the wrong
    // width.
    if (activity && activity->digitFont) {
        const Vector2D* size = activity->digitFont->measure(label->text);
        label->width = size->x;
        label->height = size->y;
    }
    label->applyAlignment();
    position = Vector3D(label->x, label->y, label->depth);
}

void CHud::startMessage(Message message, MessageTimer timer, float length)
{
    // Must come before the new timer is set, or the new message would be cut to half a second as
    // well. Older messages leave while this one enters, so two can be on screen together.
    fadeOutMessages();
    // Set even when the message has no object: bonusTime reads this timer, so the bonus period
    // runs without its text.
    timers[timer] = length;
    CObject* object = messages[message];
    if (!object)
        return;
    if (object->model)
        object->model->alpha = 0.0f;
    // Starts one unit from the rest position, at y -10 for a rest of -9. As y is negated when
    // drawn, that is above it, and the message drops in.
    object->position.y = object->startPosition.y - 1.0f;
    object->pivotRotation.x = object->pivotRotation.y = 0.0f;
    if (isRealModel(object->model) && object->model->bounds) {
        // The pivot is the middle of the box's top edge, so the later tilt swings the text as if
        // it hung from there.
        const BoundingBox* box = object->model->bounds;
        object->pivot = Vector3D(box->centre.x, box->max.y, box->min.z);
    }
}

void CHud::addBall()
{
    if (timers[bonusTimeTimer] > 0.0f)
        return;
    setBalls(balls + 1);
    startMessage(extraBallMessage, extraBallTimer, 2.0f);
    playSound(2);
}

void CHud::showNextStage()
{
    // Not guarded by the bonus time: startMessage cuts a running bonus period to at most half a
    // second.
    startMessage(nextStageMessage, nextStageTimer, 2.0f);
}

void CHud::show10k()
{
    if (timers[bonusTimeTimer] <= 0.0f)
        startMessage(tenThousandMessage, tenThousandTimer, 2.0f);
}

void CHud::show25k()
{
    if (timers[bonusTimeTimer] <= 0.0f)
        startMessage(twentyFiveThousandMessage, twentyFiveThousandTimer, 2.0f);
}

void CHud::showBonusTime()
{
    startMessage(bonusTimeMessage, bonusTimeTimer, 15.0f);
}

void CHud::showSpeedUp()
{
    if (timers[bonusTimeTimer] > 0.0f)
        return;
    // Both speed messages use one timer, so this flag decides which object update moves and draw3D
    // draws. A change of direction replaces the old message at once instead of fading it.
    speedUp = true;
    startMessage(speedUpMessage, speedTimer, 2.0f);
}

void CHud::showSpeedDown()
{
    if (timers[bonusTimeTimer] > 0.0f)
        return;
    speedUp = false;
    startMessage(speedDownMessage, speedTimer, 2.0f);
}

void CHud::showWelcome()
{
    if (timers[bonusTimeTimer] <= 0.0f)
        startMessage(welcomeMessage, welcomeTimer, 10.0f);
}

void CHud::showTitle()
{
    if (timers[bonusTimeTimer] <= 0.0f)
        startMessage(titleMessage, titleTimer, 1000.0f);
}

void CHud::showStageName(const std::string& name)
{
    // An empty name sets the timer to 0, which hides label and band at the next draw.
    stageNameTimer = name.empty() ? 0.0f : stageNameTime;
    if (!stageNameLabel)
        return;
    stageNameLabel->setText(name.substr(0, stageNameLength), 1.0f);
    stageNameLabel->applyAlignment();
    if (stageNameBand) {
        // The band follows the text: a name 400 units wide gets a band of 520.
        stageNameBand->width = stageNameLabel->width + 2.0f * nameBandMargin;
        stageNameBand->applyAlignment();
    }
    fadeStageName();
}

void CHud::announceStage()
{
    const CLevel* current = activity ? activity->currentLevel : nullptr;
    // Stages are compared by pointer, so a name is shown once per level object until show resets
    // announcedLevel. A level without a map counts as announced, with no name shown.
    if (current == announcedLevel)
        return;
    announcedLevel = current;
    if (current && current->map)
        showStageName(current->map->title);
}

void CHud::fadeStageName()
{
    const float t = stageNameTimer;
    // The smaller of the two ramps wins. With 3 s in total, a timer of 2.875 gives 0.5 on the way
    // in, 2.75 to 0.5 gives 1, and 0.25 gives 0.5 on the way out.
    const float level = std::clamp(std::min((stageNameTime - t) / nameFadeIn, t / nameFadeOut), 0.0f, 1.0f);
    if (stageNameLabel)
        stageNameLabel->setAlpha(level);
    if (stageNameBand)
        stageNameBand->setAlpha(stageNameBandAlpha * level);
}

void CHud::clearMessages()
{
    // Ends the bonus period too; the stage name has its own timer and stays.
    std::fill(std::begin(timers), std::end(timers), 0.0f);
}

void CHud::fadeOutMessages()
{
    for (float& timer : timers)
        timer = std::min(timer, 0.5f);
}

bool CHud::messagesBlocked() const
{
    return activity &&
        ((activity->pauseScreen && activity->pauseScreen->active) ||
         (activity->gameOverScreen && activity->gameOverScreen->active));
}

void CHud::animateMessage(float& timer, CObject* object, float length, float dt)
{
    timer = moveToward(timer, 0.0f, dt);
    if (!object)
        return;
    CScene* model = isRealModel(object->model) ? object->model : nullptr;
    // The last half second is the exit. Alpha needs 0.25 s to reach 0, and the move from y -9 to
    // -12 at 8 units a second takes 0.375 s, so both finish before the timer does.
    if (timer > 0.0f && timer <= 0.5f) {
        if (model)
            model->alpha = moveToward(model->alpha, 0.0f, 4.0f * dt);
        object->position.y = moveToward(object->position.y, -12.0f, 8.0f * dt);
        object->centre.y = object->position.y + object->size.y * 0.5f;
    } else if (timer > 0.5f) {
        if (model)
            model->alpha = moveToward(model->alpha, 1.0f, 4.0f * dt);
        // The entry covers its one unit in 0.125 s, while alpha takes 0.25 s to reach 1.
        if (object->position.y != object->startPosition.y) {
            object->position.y = moveToward(object->position.y, object->startPosition.y, 8.0f * dt);
            object->centre.y = object->position.y + object->size.y * 0.5f;
        }
    }
    if (timer > 0.0f && model && model->alpha == 1.0f) {
        // A quarter second after the start the message tips forward and back once.
        const float u = (length - timer) - 0.25f;
        // At 80 a second the tilt grows to about 10 by u = 0.125 and is back near 0.5 at 0.2439;
        // the last branch removes what is left, including errors from uneven steps.
        if (u <= 0.125f)
            object->pivotRotation.x += 80.0f * dt;
        else if (u <= 0.24390244f)
            object->pivotRotation.x -= 80.0f * dt;
        else
            object->pivotRotation.x = 0.0f;
    }
    object->updateTransform();
}

void CHud::update(float dt)
{
    CGameScreen::update(dt);
    // Returning here freezes every message timer, so the bonus period does not run out behind the
    // pause screen.
    if (messagesBlocked())
        return;
    announceStage();
    stageNameTimer = moveToward(stageNameTimer, 0.0f, dt);
    fadeStageName();
    // The title's own timer is in the sum, so it is not restarted while it shows. Two messages
    // leaving with 0.3 s each add up to 0.6 and still hold it back.
    const float others = timers[extraBallTimer] + timers[speedTimer] + timers[nextStageTimer] +
        timers[tenThousandTimer] + timers[twentyFiveThousandTimer] + timers[welcomeTimer] + timers[titleTimer];
    if (others < 0.5f && timers[bonusTimeTimer] <= 0.0f)
        showTitle();
    animateMessage(timers[extraBallTimer], messages[extraBallMessage], 2.0f, dt);
    animateMessage(timers[speedTimer], messages[speedUp ? speedUpMessage : speedDownMessage], 2.0f, dt);
    animateMessage(timers[nextStageTimer], messages[nextStageMessage], 2.0f, dt);
    animateMessage(timers[tenThousandTimer], messages[tenThousandMessage], 2.0f, dt);
    animateMessage(timers[twentyFiveThousandTimer], messages[twentyFiveThousandMessage], 2.0f, dt);
    animateMessage(timers[bonusTimeTimer], messages[bonusTimeMessage], 15.0f, dt);
    animateMessage(timers[titleTimer], messages[titleMessage], 1000.0f, dt);
    animateMessage(timers[welcomeTimer], messages[welcomeMessage], 10.0f, dt);
}

void CHud::draw()
{
    // Visibility is decided before the base class draws. The timer stands still while messages are
    // blocked, so it alone would leave the name showing under the pause screen.
    const bool nameShows = stageNameTimer > 0.0f && !messagesBlocked();
    for (CLayoutObj* node : {stageNameLabel, stageNameBand})
        if (node)
            node->visible = nameShows;
    CGameScreen::draw();
}

void CHud::draw3D()
{
    CGameScreen::draw3D();
    if (!activity)
        return;
    // Comes before the blocked check, so the numbers stay visible under the pause and game over
    // screens.
    if (!numbersDrawnElsewhere)
        drawNumbers();
    if (messagesBlocked())
        return;
    struct Shown
    {
        Message message;
        MessageTimer timer;
    };
    const Shown order[] = {{tenThousandMessage, tenThousandTimer},
                           {twentyFiveThousandMessage, twentyFiveThousandTimer},
                           {bonusTimeMessage, bonusTimeTimer},
                           {nextStageMessage, nextStageTimer},
                           {extraBallMessage, extraBallTimer},
                           {welcomeMessage, welcomeTimer},
                           {titleMessage, titleTimer},
                           {speedUp ? speedUpMessage : speedDownMessage, speedTimer}};
    for (const Shown& s : order) {
        CObject* object = messages[s.message];
        if (!object || timers[s.timer] <= 0.0f)
            continue;
        // Assigned on every draw, so the shadow model does not linger into the normal pass.
        object->altModel = activity->shadowPass ? shadowModels[s.message] : nullptr;
        object->draw(0, 0);
    }
}

// The one list of numbers behind drawNumbers, forEachNumberModel and numbersLook; a number added
// here reaches all three, which keeps them in step.
void CHud::forEachNumber(const std::function<void(const CLayoutObj&, const Vector3D&, CScene*)>& use) const
{
    struct Number
    {
        const CLayoutObj* label;
        const Vector3D& position;
        CScene* caption;
    };
    const Number numbers[] = {{ballsLabel, ballsPos, numberLabels[ballsNumber]},
                              {scoreLabel, scorePos, numberLabels[scoreNumber]},
                              {levelLabel, levelPos, numberLabels[stageNumber]}};
    for (const Number& n : numbers)
        if (n.label)
            use(*n.label, n.position, n.caption);
}

// Returns a reference to the member labelDrawing, which the next call overwrites. Use or copy the
// matrix before asking for another caption.
Matrix4& CHud::captionDrawing(const Vector3D& position, const CScene& caption)
{
    // The label's model is built around the number's pen position.
    labelPlacement.setTranslation(position.x, position.y, position.z);
    if (!caption.nodes.empty() && caption.nodes[0] && caption.nodes[0]->local)
        Matrix4::multiply(labelDrawing, labelPlacement, *caption.nodes[0]->local);
    else
        labelDrawing.copyFrom(labelPlacement);
    return labelDrawing;
}

void CHud::drawNumbers()
{
    if (!activity || !activity->digitFont)
        return;
    forEachNumber([this](const CLayoutObj& label, const Vector3D& position, CScene* caption) {
        activity->digitFont->draw(position, label.text, 1.0f);
        if (caption)
            caption->draw(&captionDrawing(position, *caption));
    });
}

// Must hand out the same models and matrices that drawNumbers draws, so change the two together.
// Nothing is reported without a digit font, captions included.
void CHud::forEachNumberModel(const std::function<void(CScene*, Matrix4&)>& use)
{
    if (!activity || !activity->digitFont)
        return;
    forEachNumber([this, &use](const CLayoutObj& label, const Vector3D& position, CScene* caption) {
        activity->digitFont->layOut(position, label.text, use);
        if (caption)
            use(caption, captionDrawing(position, *caption));
    });
}

std::string CHud::numbersLook() const
{
    std::string look;
    forEachNumber([&look](const CLayoutObj& label, const Vector3D& position, CScene*) {
        char place[96];
        // %a writes a float exactly, so even the smallest move changes the text, where a rounded
        // decimal could hide it.
        std::snprintf(place, sizeof place, "@%a,%a,%a;", position.x, position.y, position.z);
        look += label.text;
        look += place;
    });
    return look;
}

void CHud::show()
{
    CGameScreen::show();
    // A game starts or resumes: its stage is announced once play runs.
    announcedLevel = nullptr;
    // Drops a name left over from the previous game, which could otherwise be drawn before the
    // first update.
    stageNameTimer = 0.0f;
    // Sound 0 is left running if it already plays, so showing the HUD again does not restart it.
    if (!isSoundPlaying(0))
        playSound(0);
}

void CHud::close()
{
    CGameScreen::close();
    if (activity)
        activity->recordGameEnd();
}
