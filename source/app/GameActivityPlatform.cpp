// The activity's start-up of the platform side, its small hooks, and the services it forwards to
// the layers that own them (files, paths, pictures, sounds, the canvas).
#include "GameActivity.h"

#include "CAssetArchive.h"
#include "CSoundPool.h"
#include "Display.h"
#include "FileLookup.h"
#include "GamepadManager.h"
#include "HostClock.h"
#include "HostSystem.h"
#include "HostWindow.h"
#include "InputCodes.h"
#include "MathH.h"
#include "StoragePaths.h"
#include "TexturePictures.h"
#include "TouchCollection.h"

GameActivity* currentActivity = nullptr;
GameActivity* handler = nullptr;
bool stepSkipped = false;
double fixedStepAccumulator = 0.0;
// This is 1/60 rounded to float precision and widened to double, hence the digits that differ from
// 0.0166666666666667.
double fixedStepLength = 0.01666666753590107;
bool lastUpdateOfFrame = true;
bool updatedSinceDraw = true;

// Matches case-sensitive prefixes, so "de_AT" gives "de" and "ru_RU" gives "ru". Whatever matches
// none of them, an empty string included, falls back to "en".
std::string GameActivity::languageOf(const std::string& localeString)
{
    if (localeString.compare(0, 2, "de") == 0)
        return "de";
    if (localeString.compare(0, 2, "ru") == 0 || localeString.compare(0, 3, "bel") == 0)
        return "ru";
    return "en";
}

// The gamepad manager is created once and kept until releaseGamepads(), but its init() runs on
// each call.
void GameActivity::platformInit()
{
    onPlatformInit();
    language = languageOf(hostSystem().languageString());
    assignKeyCodes();
    if (!gamepadManager)
        gamepadManager = new GamepadManager();
    gamepadManager->init();
    // pollGamepads() reads a null slot as one that has no state yet and creates it on the first
    // connection.
    for (GamePadState*& slot : gamepadSlots)
        slot = nullptr;
    clockFrequency = 1000000000ull;
}

uint64_t GameActivity::nanoTime()
{
    return hostClock().nanoTime();
}

// The leading :: picks the free function of the same name. Without it the method would call itself
// without end; the same holds for the other forwarders below that share a name and parameters with
// their target.
void GameActivity::queryRefreshPeriod()
{
    ::queryRefreshPeriod();
}

// The flag changes only when the switch succeeded, so after a failure it still describes the mode
// in force before the call.
bool GameActivity::setFullscreen(bool on)
{
    bool ok = on ? enterFullscreen() : leaveFullscreen();
    if (ok)
        fullscreen = on ? 1 : 0;
    return ok;
}

void GameActivity::storeSurfaceSize(int width, int height)
{
    gameSurfaceWidth = width;
    gameSurfaceHeight = height;
}

void GameActivity::onRenderTargetsChanged()
{
    renderTargetsChanged = 1;
}

void GameActivity::setDesignSize(float width, float height)
{
    designWidth = width;
    designHeight = height;
}

void GameActivity::setFitToWidth(bool fit)
{
    fitToWidth = fit ? 1 : 0;
}

// An activity that is not pauseCapable reports false even while running is clear.
bool GameActivity::isPaused()
{
    return pauseCapable ? !running : false;
}

// Gives the position at index 0, or null while there is no pointer state, so callers have to test
// the result.
Vector2D* GameActivity::getPointerPosition()
{
    return pointerState ? pointerState->getPosition(0) : nullptr;
}

void GameActivity::skipFrameTime()
{
    skipFrameTimeFlag = 1;
}

// The second flag can be raised only while the first is set, and clearFlagPairSecond() lowers it
// only while the first is clear. With both set, a clear request therefore has no effect until the
// first flag drops.
void GameActivity::setFlagPairSecond()
{
    if (flagPair[0])
        flagPair[1] = 1;
}

void GameActivity::clearFlagPairSecond()
{
    if (!flagPair[0])
        flagPair[1] = 0;
}

// The name "none" stands for no player. It leaves signedIn as it was, so this method never signs a
// player out.
void GameActivity::onPlayerSignedIn(const std::string& name)
{
    if (name != "none")
        signedIn = 1;
}

void GameActivity::setHandler(GameActivity* h)
{
    handler = h;
}

// The flag drops before the hook runs, so onSplashEnd() already sees the splash as finished.
void GameActivity::endSplash()
{
    splashShownFlag = 0;
    onSplashEnd();
}

// Without a display window the request is dropped, not remembered for later.
void GameActivity::showMousePointer(bool show)
{
    if (displayWindow)
        hostWindow().showPointer(show);
}

// The archive is recorded twice: the member is what the sound loaders below pass on, and
// setCurrentArchive() informs the code that does not go through the activity. Setting only one
// would let the two disagree.
void GameActivity::setArchive(CAssetArchive* a)
{
    archive = a;
    setCurrentArchive(a);
}

// --- services of the layers below ------------------------------------------------------------

bool GameActivity::fileExists(const std::string& path) const
{
    return ::dataFileExists(path);
}

std::vector<std::string> GameActivity::listFiles(const std::string& folder) const
{
    return ::listFiles(folder);
}

int GameActivity::randomInt(int min, int max)
{
    return MathH::randomInt(min, max);
}

int GameActivity::randomInt(int max)
{
    return MathH::randomInt(max);
}

std::string GameActivity::readPath(const std::string& path) const
{
    return ::readPath(path);
}

std::string GameActivity::writePath(const std::string& path) const
{
    return ::writePath(path);
}

std::string GameActivity::resourcePath(const std::string& path) const
{
    return ::resourcePath(path);
}

void GameActivity::syncAfterWrite()
{
    ::syncAfterWrite();
}

void GameActivity::syncAfterRead()
{
    ::syncAfterRead();
}

void GameActivity::deleteRecord(const std::string& name)
{
    ::deleteRecord(name);
}

void GameActivity::setVsyncMode(int mode)
{
    ::setVsyncMode(mode);
}

bool GameActivity::decodeImage(CTexture* texture, const uint8_t* bytes, size_t size)
{
    return decodeTexturePicture(texture, bytes, size);
}

bool GameActivity::loadTextureFile(CTexture* texture, const std::string& path)
{
    return loadTexturePicture(texture, path);
}

// The second parameter is ignored; the texture alone decides what is uploaded.
void GameActivity::uploadTexture(CTexture* texture, void*)
{
    uploadTexturePicture(texture);
}

void GameActivity::releaseImageData(CTexture* texture)
{
    releaseTexturePicture(texture);
}

// Both sizes are references, so the caller's own variables are changed.
void GameActivity::roundToPowerOfTwo(int& width, int& height)
{
    ::roundToPowerOfTwo(width, height);
}

// Uses the archive given to setArchive(), so a change of archive affects only sounds loaded
// afterwards.
CSound* GameActivity::loadLoopingSound(const std::string& name)
{
    return ::loadLoopingSound(name, archive);
}

bool GameActivity::createSoundPool(const std::string& name, CSoundPool* pool)
{
    return ::createSoundPool(name, pool, archive);
}

void GameActivity::releaseSoundPool(CSoundPool* pool)
{
    ::releaseSoundPool(pool);
}

CSound* GameActivity::playPooledSound(CSoundPool* pool, float left, float right, float pitch, int loop)
{
    return ::playPooledSound(pool, left, right, pitch, loop);
}

void GameActivity::stopPooledSound(CSoundPool* pool, CSound* voice)
{
    ::stopPooledSound(pool, voice);
}
