// The activity's platform services on this host: start-up of the platform side, clock, pictures,
// file lists, stored-file paths, sounds and the service hooks.
#include "GameActivity.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "CSoundPool.h"
#include "CStateRenderer.h"
#include "CTexture.h"
#include "GamepadManager.h"
#include "HostClock.h"
#include "HostPictures.h"
#include "HostSystem.h"
#include "HostWindow.h"
#include "InputCodes.h"
#include "PictureData.h"
#include "StoragePaths.h"
#include "TextUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
    if (!gamepadManager)
        gamepadManager = new GamepadManager();
    gamepadManager->init();
    for (GamePadState*& slot : gamepadSlots)
        slot = nullptr;
    clockFrequency = 1000000000ull;
}

uint64_t GameActivity::nanoTime()
{
    return hostClock().nanoTime();
}

void GameActivity::queryRefreshPeriod()
{
    int64_t period = hostWindow().framePeriod();
    if (period > 0)
        referenceFramePeriod = period;
}

void GameActivity::setVsyncMode(int mode)
{
    vsyncMode = mode;
    if (renderer)
        renderer->setSwapInterval(mode);
}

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

bool GameActivity::decodeImage(CTexture* texture, const uint8_t* bytes, size_t size)
{
    if (!texture)
        return false;
    releaseImageData(texture);
    const int maxEdge = renderer ? renderer->getMaxTextureSize() : 256;

    int ownWidth = 0, ownHeight = 0;
    uint8_t* decoded = hostDecodePicture(bytes, size, ownWidth, ownHeight);
    if (!decoded)
        return false;
    texture->width = ownWidth;
    texture->height = ownHeight;
    int w = ownWidth, h = ownHeight;

    if (texture->squareMode == 1.0f && !(renderer && renderer->squareTexturesFlag))
        texture->squareMode = 0.0f;
    bool keepSize = renderer && renderer->supportsNpotTextures() && texture->squareMode != 1.0f &&
                    texture->filterKind != 3;
    if (!keepSize) {
        roundToPowerOfTwo(w, h);
        if (texture->squareMode != 0.0f)
            w = h = std::max(w, h);
    }
    w = std::min(w, maxEdge);
    h = std::min(h, maxEdge);

    uint8_t* pixels = decoded;
    if (w != ownWidth || h != ownHeight) {
        pixels = new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * 4u];
        bool scaled = hostResizePicture(decoded, ownWidth, ownHeight, pixels, w, h);
        delete[] decoded;
        if (!scaled) {
            delete[] pixels;
            return false;
        }
    }
    texture->picture = new PictureData(pixels, w, h);
    texture->sourceWidth = ownWidth;
    texture->sourceHeight = ownHeight;
    texture->centre = Vector2D(static_cast<float>(ownWidth / 2), static_cast<float>(ownHeight / 2));
    return true;
}

bool GameActivity::loadTextureFile(CTexture* texture, const std::string& path)
{
    if (CFileHandle* file = CFileHandle::openReadLocal(path)) {
        size_t size = 0;
        uint8_t* bytes = CFileHandle::readAllRaw(file, &size);
        bool ok = bytes && decodeImage(texture, bytes, size);
        freeFileBuffer(bytes);
        CFileHandle::close(file);
        return ok;
    }
    if (!archive)
        return false;
    CAssetData* entry = CAssetArchive::read(archive, path);
    if (!entry)
        return false;
    bool ok = entry->size >= 0 && decodeImage(texture, entry->data, static_cast<size_t>(entry->size));
    CAssetArchive::freeData(entry);
    return ok;
}

void GameActivity::uploadTexture(CTexture* texture, void*)
{
    if (!texture || !texture->picture)
        return;
    if (renderer)
        renderer->uploadTexture(texture, texture->picture->pixels);
    releaseImageData(texture);
}

void GameActivity::releaseImageData(CTexture* texture)
{
    if (!texture || !texture->picture)
        return;
    delete texture->picture;
    texture->picture = nullptr;
}

std::vector<std::string> GameActivity::listFiles(const std::string& folder) const
{
    const std::string path = folder + "/files.txt";
    if (archive) {
        if (CAssetData* entry = CAssetArchive::read(archive, path)) {
            std::string text(reinterpret_cast<const char*>(entry->data), entry->size > 0 ? static_cast<size_t>(entry->size) : 0u);
            CAssetArchive::freeData(entry);
            return splitString(text, text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
        }
    }
    std::vector<std::string> names;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return names;
    char piece[300];
    while (std::fgets(piece, sizeof piece, file)) {
        size_t n = std::strlen(piece);
        size_t readLength = n;
        if (n > 0 && piece[n - 1] == '\n')
            piece[--n] = '\0';
        if (readLength >= 2 && n > 0 && piece[n - 1] == '\r')
            piece[--n] = '\0';
        names.emplace_back(piece, n);
    }
    std::fclose(file);
    return names;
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

void GameActivity::setArchive(CAssetArchive* a)
{
    archive = a;
    setCurrentArchive(a);
}

bool GameActivity::fileExists(const std::string& path) const
{
    if (archive && CAssetArchive::contains(archive, path))
        return true;
    if (CFileHandle* file = CFileHandle::openRead(path)) {
        CFileHandle::close(file);
        return true;
    }
    return false;
}
