// The settings file "config.xml" of MainActivity: every setting is an attribute of the root.
#include "MainActivity.h"

#include "CStateRenderer.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "Display.h"
#include "Requester.h"
#include "ShaderPrelude.h"

#include <algorithm>
#include <cmath>

namespace {

// Text that a number can be read from: an optional sign, then a digit or a point.
bool startsAsNumber(const std::string& text)
{
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
}

// An absent attribute or one that is not a number keeps the current value.
int32_t readInt(const TiXmlElement* root, const char* name, int32_t current)
{
    std::string text = CXmlElement::getAttribute(root, name);
    if (!startsAsNumber(text))
        return current;
    return static_cast<int32_t>(static_cast<uint32_t>(CXmlElement::getInt64(root, name, current)));
}

float readFloat(const TiXmlElement* root, const char* name, float current)
{
    return startsAsNumber(CXmlElement::getAttribute(root, name)) ? CXmlElement::getFloat(root, name, current) : current;
}

// A file may hold any number: each value is brought into the range that the settings screen
// offers and the renderer supports before it is used (a shadow quality of 99 would build a
// lighting shader that never finishes compiling).
float readVolume(const TiXmlElement* root, const char* name, float current)
{
    float volume = readFloat(root, name, current);
    return std::isnan(volume) ? current : std::clamp(volume, 0.0f, 1.0f);
}

int32_t readInRange(const TiXmlElement* root, const char* name, int32_t current, int32_t low, int32_t high)
{
    return std::clamp(readInt(root, name, current), low, high);
}

// Settings whose every other value means their largest step (full resolution, the most debris).
int32_t readStepOrLargest(const TiXmlElement* root, const char* name, int32_t current, int32_t largest)
{
    int32_t value = readInt(root, name, current);
    return value >= 1 && value < largest ? value : largest;
}

// The renderer's own limit when it has one, else the settings screen's.
int32_t rendererLimit(int reported, int32_t screenLimit)
{
    return reported > 0 ? std::min<int32_t>(reported, screenLimit) : screenLimit;
}

constexpr int32_t highestShadowQuality = 3;
constexpr int32_t highestAnisotropy = 16;
constexpr int32_t highestQuality = 3;  // texture quality, object details and particles
constexpr int32_t highestVsyncMode = 2;

}  // namespace

void MainActivity::loadSettings()
{
    TiXmlDocument* document = CXmlDocument::openOrCreate(settingsFileName);
    TiXmlElement* root = CXmlDocument::rootElement(document);
    if (!root) {
        CXmlDocument::free(document);
        setVsyncMode(0);
        if (renderer)
            renderer->setShadowQuality(2);
        return;
    }
    soundVolume = readVolume(root, "soundVolume", soundVolume);
    musicVolume = readVolume(root, "musicVolume", musicVolume);
    renderResolution = readStepOrLargest(root, "renderResolution", renderResolution, 4);
    // Without multisampling in the renderer the only count is 0 (off).
    multisampling = readInRange(root, "multisampling", multisampling, 0, renderer ? renderer->getMaxSamples() : 0);
    int32_t anisotropy = readInRange(root, "anisotropyLevel", anisotropyLevel, 1,
                                     rendererLimit(renderer ? renderer->getMaxAnisotropy() : 0, highestAnisotropy));
    if (renderer)
        renderer->setAnisotropyLevel(anisotropy);
    shadowQuality = readInRange(root, "shadowQuality", ::shadowQuality, 0,
                                rendererLimit(renderer ? renderer->getMaxShadowQuality() : 0, highestShadowQuality));
    if (renderer)
        renderer->setShadowQuality(shadowQuality == 1 ? 0 : shadowQuality);
    bumpMappingEnabled = CXmlElement::getBool(root, "bumpMapping", bumpMappingEnabled);
    specularTextureEnabled = CXmlElement::getBool(root, "specularTexture", specularTextureEnabled);
    enableBloom = CXmlElement::getBool(root, "enableBloom", enableBloom);
    pariclesQuality = readStepOrLargest(root, "pariclesQuality", pariclesQuality, highestQuality);
    textureQuality = readInRange(root, "textureQuality", textureQuality, 1, highestQuality);
    objectDetails = readInRange(root, "objectDetails", objectDetails, 1, highestQuality);
    setVsyncMode(readInRange(root, "vsyncMode", vsyncMode, 0, highestVsyncMode));
    showFPS = CXmlElement::getBool(root, "showFPS", showFPS);
    CXmlDocument::free(document);
}

void MainActivity::saveSettings()
{
    CXmlWriter* writer = CXmlWriter::create(settingsFileName, "config");
    if (!writer)
        return;
    CXmlWriter::setAttribute(writer, "soundVolume", soundVolume);
    CXmlWriter::setAttribute(writer, "musicVolume", musicVolume);
    CXmlWriter::setAttribute(writer, "renderResolution", renderResolution);
    CXmlWriter::setAttribute(writer, "multisampling", static_cast<int32_t>(multisampling));
    CXmlWriter::setAttribute(writer, "anisotropyLevel", static_cast<int32_t>(anisotropyLevel));
    CXmlWriter::setAttribute(writer, "shadowQuality", ::shadowQuality);
    CXmlWriter::setAttribute(writer, "bumpMapping", bumpMappingEnabled);
    CXmlWriter::setAttribute(writer, "specularTexture", specularTextureEnabled);
    CXmlWriter::setAttribute(writer, "enableBloom", enableBloom);
    CXmlWriter::setAttribute(writer, "pariclesQuality", pariclesQuality);
    CXmlWriter::setAttribute(writer, "textureQuality", textureQuality);
    CXmlWriter::setAttribute(writer, "objectDetails", objectDetails);
    CXmlWriter::setAttribute(writer, "vsyncMode", static_cast<int32_t>(vsyncMode));
    CXmlWriter::setAttribute(writer, "showFPS", showFPS);
    std::string failure;
    if (!CXmlDocument::savePlain(writer, settingsFileName, &failure) && !settingsSaveFailureTold) {
        settingsSaveFailureTold = true;
        showMessage(windowTitle, "The settings could not be saved: " + failure);
    }
}
