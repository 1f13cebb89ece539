// The activity's side in the port: the framework's globals, start-up of the platform side, clock,
// viewport arithmetic and matrices, file lists, stored-file paths and the service hooks. The
// framework's side (frame step, layers, renderer, pictures and sounds) is in source/app/.
#include "GameActivity.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "Display.h"
#include "GamepadManager.h"
#include "HostClock.h"
#include "HostSystem.h"
#include "HostWindow.h"
#include "InputCodes.h"
#include "StoragePaths.h"
#include "TextUtils.h"
#include "TouchCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Only the start of the string is compared, and case matters: "de-DE" gives "de", while any
// language not listed, or an empty string, falls back to "en". A string starting with "bel" is
// served by the Russian texts.
std::string GameActivity::languageOf(const std::string& localeString)
{
    if (localeString.compare(0, 2, "de") == 0)
        return "de";
    if (localeString.compare(0, 2, "ru") == 0 || localeString.compare(0, 3, "bel") == 0)
        return "ru";
    return "en";
}

void GameActivity::platformInit()
{
    onPlatformInit();
    language = languageOf(hostSystem().languageString());
    assignKeyCodes();
    // A repeated call keeps the existing manager and only runs its init again, so the pointer
    // stays valid, but the slots below are emptied each time.
    if (!gamepadManager)
        gamepadManager = new GamepadManager();
    gamepadManager->init();
    for (GamePadState*& slot : gamepadSlots)
        slot = nullptr;
    // One tick is a nanosecond, which matches the unit that nanoTime returns; the two must change
    // together.
    clockFrequency = 1000000000ull;
}

uint64_t GameActivity::nanoTime()
{
    return hostClock().nanoTime();
}

void GameActivity::queryRefreshPeriod()
{
    // A period of zero or less counts as unknown and leaves the earlier value, at first the
    // default of about 60 frames per second.
    int64_t period = hostWindow().framePeriod();
    if (period > 0)
        referenceFramePeriod = period;
}

bool GameActivity::setFullscreen(bool on)
{
    bool ok = on ? enterFullscreen() : leaveFullscreen();
    // The flag follows the result of the switch, so a refused change leaves it describing the mode
    // still in force.
    if (ok)
        fullscreen = on ? 1 : 0;
    return ok;
}

void GameActivity::storeSurfaceSize(int width, int height)
{
    gameSurfaceWidth = width;
    gameSurfaceHeight = height;
}

// Rounds each side to the nearer power of two, and a tie goes up: 5 becomes 4, 6 becomes 8 and 8
// stays 8. Values below 2 or above 65536 match no interval and stay unchanged.
void GameActivity::roundToPowerOfTwo(int& width, int& height)
{
    for (int* v : {&width, &height}) {
        for (int k = 1; k <= 16; ++k) {
            int low = 1 << (k - 1), high = 1 << k;
            if (*v > low && *v <= high) {
                *v = (*v - low < high - *v) ? low : high;
                break;
            }
        }
    }
}

// Reads the names from the folder's files.txt, one per line. An entry in the archive wins over the
// file on disk, and a rejected name or a list found in neither place gives an empty result.
std::vector<std::string> GameActivity::listFiles(const std::string& folder) const
{
    const std::string path = folder + "/files.txt";
    if (!CFileHandle::acceptName(path))
        return {};
    if (archive) {
        if (CAssetData* entry = CAssetArchive::read(archive, path)) {
            // The bytes are copied into the string, so the entry can be freed before the text is
            // split.
            std::string text(reinterpret_cast<const char*>(entry->data),
                             entry->size > 0 ? static_cast<size_t>(entry->size) : 0u);
            CAssetArchive::freeData(entry);
            return splitString(text, text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
        }
    }
    std::vector<std::string> names;
    std::FILE* file = std::fopen(resourcePath(path).c_str(), "r");
    if (!file)
        return names;
    char piece[300];
    while (std::fgets(piece, sizeof piece, file)) {
        size_t n = std::strlen(piece);
        size_t readLength = n;
        if (n > 0 && piece[n - 1] == '\n')
            piece[--n] = '\0';
        // Strips the carriage return left by a "\r\n" ending, so "a\r\n" yields "a". An empty line
        // still adds an empty name.
        if (readLength >= 2 && n > 0 && piece[n - 1] == '\r')
            piece[--n] = '\0';
        names.emplace_back(piece, n);
    }
    std::fclose(file);
    return names;
}

std::string GameActivity::readPath(const std::string& path) const
{
    // The leading :: picks the free function; without it the member would call itself without end.
    // The forwarding methods below rely on the same thing.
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

// Sets the member and the current archive together, so that lookups through this object and file
// opening use the same one.
void GameActivity::setArchive(CAssetArchive* a)
{
    archive = a;
    setCurrentArchive(a);
}

bool GameActivity::fileExists(const std::string& path) const
{
    if (archive && CAssetArchive::contains(archive, path))
        return true;
    // Being able to open the file is the test, so the handle is closed at once and nothing is
    // read.
    if (CFileHandle* file = CFileHandle::openRead(path)) {
        CFileHandle::close(file);
        return true;
    }
    return false;
}

GameActivity* currentActivity = nullptr;
CSpriteBatch* spriteBatch = nullptr;
GameActivity* handler = nullptr;
float designWidth = 480.0f, designHeight = 800.0f;
int32_t surfaceWidth = 0, surfaceHeight = 0;
int32_t gameSurfaceWidth = 0, gameSurfaceHeight = 0;
int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
int32_t subViewportX = 0, subViewportY = 0, subViewportWidth = 0, subViewportHeight = 0;
CQuadRect visibleDesignRegion;
int32_t visibleAreaTopOffset = 0;
Vector2D pointerOffset;
bool screenTransition = false;
bool splitView = false;
float eyeOffset = 0.0f;
bool stepSkipped = false;
double fixedStepAccumulator = 0.0;
double fixedStepLength = 0.01666666753590107;
bool lastUpdateOfFrame = true;
bool updatedSinceDraw = true;
int32_t vsyncMode = 1;
int64_t referenceFramePeriod = 16666666;

namespace {

// Sources are compared by address, not by content: a matrix edited in place is taken up again only
// with force. The last source starts as null, so an unforced null call before any other source
// copies nothing.
void setMatrix(Matrix4* source, bool force, Matrix4*& lastSource, Matrix4& current, const Matrix4& fallback)
{
    if (!force && source == lastSource)
        return;
    current.copyFrom(source ? *source : fallback);
    current.markChanged();
    lastSource = source;
}

}  // namespace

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

bool GameActivity::isPaused()
{
    return pauseCapable ? !running : false;
}

Vector2D* GameActivity::getPointerPosition()
{
    // Gives null until the pointer state exists, so callers must check the result.
    return pointerState ? pointerState->getPosition(0) : nullptr;
}

void GameActivity::skipFrameTime()
{
    skipFrameTimeFlag = 1;
}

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

void GameActivity::onPlayerSignedIn(const std::string& name)
{
    // The name "none" leaves the flag as it was; it does not sign a player out.
    if (name != "none")
        signedIn = 1;
}

void GameActivity::setHandler(GameActivity* h)
{
    handler = h;
}

// One side fills the surface and the other follows from the design's aspect, centred by the
// divisor. With an 800 x 400 design, divisor 2 and a 1000 x 600 surface, fitting to width gives
// height 500, y 50 and scale 0.8; fitting to height gives width 1200, x -100 and scale 400 / 600.
void GameActivity::computeViewport(int width, int height, float& scaleOut, CQuadRect& rectOut) const
{
    const float aspect = designWidth / designHeight;
    const float d = centringDivisor;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (fitToWidth) {
        rectOut.width = w;
        rectOut.height = std::trunc(w / aspect);
        rectOut.x = 0.0f;
        rectOut.y = std::trunc((h - w / aspect) / d);
        // A surface without width would divide by zero, so scaleOut keeps the caller's value; the
        // caller must have set it beforehand. The other branch does the same for height.
        if (rectOut.width != 0.0f)
            scaleOut = designWidth / rectOut.width;
    } else {
        rectOut.height = h;
        rectOut.width = std::trunc(h * aspect);
        rectOut.x = std::trunc((w - h * aspect) / d);
        rectOut.y = 0.0f;
        if (rectOut.height != 0.0f)
            scaleOut = designHeight / rectOut.height;
    }
}

void GameActivity::setViewMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastViewSource, viewMatrix, defaultViewMatrix);
}

void GameActivity::setModelMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastModelSource, modelMatrix, defaultModelMatrix);
}

void GameActivity::setProjectionMatrix(Matrix4* m, bool force)
{
    setMatrix(m, force, lastProjectionSource, projectionMatrix, defaultProjectionMatrix);
}

void GameActivity::copyMatrix(const Matrix4& source, Matrix4& target)
{
    target.copyFrom(source);
    target.markChanged();
}

// The upper bound is excluded: randomInt(3, 7) gives 3 to 6. An empty or reversed range returns
// min, which also keeps the remainder from dividing by zero.
int GameActivity::randomInt(int min, int max)
{
    if (min >= max)
        return min;
    return min + std::rand() % (max - min);
}

int GameActivity::randomInt(int max)
{
    if (max == 0)
        return 0;
    return std::rand() % max;
}

void GameActivity::endSplash()
{
    splashShownFlag = 0;
    onSplashEnd();
}

void GameActivity::showMousePointer(bool show)
{
    if (displayWindow)
        hostWindow().showPointer(show);
}
