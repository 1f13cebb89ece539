// The player's part of the saved game: the "paddle" element and its "ball" children.
#include "CPlayer.h"

#include "CBall.h"
#include "CHud.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "Log.h"
#include "MainActivity.h"
#include "RestoredValues.h"

#include <cmath>

namespace {

// What a game can hold, for the values a saved game gives back.
const int32_t mostBallsLeft = 99;        // the HUD's count: 5 at the start, one more per extra ball
const int32_t highestScore = 999999999;  // room left for the points still to come
const size_t mostBallsInPlay = 100;      // ten times the many-balls achievement
const float longestPowerUp = 10.0f;      // the glowing ball and the glue last 10 s
const int32_t mostSalvos = 20;           // a new gun's salvos
const int32_t slowestBallSpeed = 20;     // a speed-down bonus stops there

int32_t low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Truncated toward zero; a value that no int holds (or not a number) gives 0.
int truncated(float value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483520.0f ? static_cast<int>(value) : 0;
}

}  // namespace

void CPlayer::saveState(CXmlWriter& writer)
{
    CHud* hud = activity ? activity->hud : nullptr;
    int32_t score = hud ? hud->score : 0;
    if (activity) {
        recordMutex.lock();
        StoredRecordSlot& best = activity->storedRecords[0];
        if (best.bestValue < static_cast<int64_t>(score)) {
            activity->submitScore(best.key, score);
            best.bestValue = score;
        }
        recordMutex.unlock();
    }
    CXmlWriter::setAttribute(&writer, "currentState", static_cast<int64_t>(currentState));
    CXmlWriter::setAttribute(&writer, "glowTimer", glowTimer);
    CXmlWriter::setAttribute(&writer, "gunTimer", static_cast<float>(gunTimer));
    CXmlWriter::setAttribute(&writer, "glueTimer", glueTimer);
    CXmlWriter::setAttribute(&writer, "balls", static_cast<int64_t>(hud ? hud->balls : 0));
    CXmlWriter::setAttribute(&writer, "score", static_cast<int64_t>(score));
    CXmlWriter::setAttribute(&writer, "currentBallSpeed", static_cast<int64_t>(currentBallSpeed));
    CXmlWriter::setAttribute(&writer, "ballsInCurrentLevel", static_cast<int64_t>(ballsInCurrentLevel));
    CXmlWriter::setAttribute(&writer, "minBallSpeed", static_cast<int64_t>(minBallSpeed));
    CXmlWriter::setAttribute(&writer, "maxBallSpeed", static_cast<int64_t>(maxBallSpeed));
    CXmlWriter::setAttribute(&writer, "dangerSpeed", static_cast<int64_t>(dangerSpeed));
    for (CBall* ball : balls) {
        CXmlWriter::pushElement(&writer, "ball");
        saveBall(writer, *ball);
        CXmlWriter::popElement(&writer, "ball");
    }
}

void CPlayer::saveBall(CXmlWriter& writer, const CBall& ball)
{
    CXmlWriter::setAttribute(&writer, "stuck", ball.stuck);
    CXmlWriter::setAttribute(&writer, "stuckYPosOffset", ball.stuckYPosOffset);
    CXmlWriter::setAttribute(&writer, "posx", ball.position.x);
    CXmlWriter::setAttribute(&writer, "posy", ball.position.y);
    CXmlWriter::setAttribute(&writer, "posz", ball.position.z);
    CXmlWriter::setAttribute(&writer, "velx", ball.direction.x);
    CXmlWriter::setAttribute(&writer, "vely", ball.direction.y);
}

void CPlayer::loadState(TiXmlElement* element)
{
    setPaddleState(low32(CXmlElement::getInt64(element, "currentState", 2)));
    glowTimer = restoredFloat(CXmlElement::getFloat(element, "glowTimer", 0.0f), 0.0f, longestPowerUp, 0.0f);
    gunTimer = restoredInt(truncated(CXmlElement::getFloat(element, "gunTimer", 0.0f)), 0, mostSalvos);
    glueTimer = restoredFloat(CXmlElement::getFloat(element, "glueTimer", 0.0f), 0.0f, longestPowerUp, 0.0f);
    ballsInCurrentLevel = low32(CXmlElement::getInt64Hex(element, "ballsInCurrentLevel"));
    // The ball speed is the number of substeps per update: without any the balls stand still,
    // and a record cannot ask for more than the tuning's fastest.
    const int32_t fastest = std::max(maxBallSpeed, dangerSpeed);
    currentBallSpeed = restoredInt(CXmlElement::getInt64Hex(element, "currentBallSpeed"),
                                   std::min(slowestBallSpeed, fastest), fastest);
    CHud* hud = activity ? activity->hud : nullptr;
    if (hud) {
        // Below one ball the game could not end: the activity refuses such a record.
        hud->balls = restoredInt(CXmlElement::getInt64Hex(element, "balls"), 1, mostBallsLeft);
        hud->score = restoredInt(CXmlElement::getInt64Hex(element, "score"), 0, highestScore);
        hud->setBalls(hud->balls);
        hud->addScore(0);
    }
    int outside = 0;
    for (TiXmlElement* entry : CXmlElement::childrenNamed(element, "ball")) {
        if (balls.size() >= mostBallsInPlay) {
            log("Player", "the saved game holds more balls than a game has in play; the rest are left out");
            break;
        }
        CBall* ball = new CBall(this, Vector2D(0.0f, 0.0f));
        loadBall(entry, *ball);
        if (!std::isfinite(ball->position.x) || !std::isfinite(ball->position.y) || !std::isfinite(ball->position.z)) {
            delete ball;  // no place in the field: the ball is left out
            ++outside;
            continue;
        }
        balls.push_back(ball);
    }
    if (outside > 0)
        log("Player",
            "the saved game holds " + std::to_string(outside) +
                " ball(s) without a place in the field; they are left out");
}

void CPlayer::loadBall(TiXmlElement* element, CBall& ball)
{
    ball.stuck = CXmlElement::getBool(element, "stuck", false);
    ball.stuckYPosOffset =
        restoredFloat(CXmlElement::getFloat(element, "stuckYPosOffset", 0.0f), -1.0e6f, 1.0e6f, 0.0f);
    ball.position = Vector3D(CXmlElement::getFloat(element, "posx", 0.0f), CXmlElement::getFloat(element, "posy", 0.0f),
                             CXmlElement::getFloat(element, "posz", 0.0f));
    ball.drawPosition = Vector3D(ball.position.x, -ball.position.y, ball.position.z);
    // A ball travels along a unit direction; one without a usable direction would stand still
    // for ever, so it leaves as a served ball does.
    Vector2D direction(CXmlElement::getFloat(element, "velx", 0.0f), CXmlElement::getFloat(element, "vely", 0.0f));
    const float length = direction.length();
    if (!std::isfinite(length) || length < 1.0e-6f)
        direction = Vector2D(1.0f, 1.0f);
    ball.direction = direction.normalize();
}
