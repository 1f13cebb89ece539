// The settings file "config.xml" of MainActivity: every setting is an attribute of the root.
#include "MainActivity.h"

#include "CStateRenderer.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "ShaderPrelude.h"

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
    soundVolume = readFloat(root, "soundVolume", soundVolume);
    musicVolume = readFloat(root, "musicVolume", musicVolume);
    renderResolution = readInt(root, "renderResolution", renderResolution);
    multisampling = readInt(root, "multisampling", multisampling);
    int32_t anisotropy = readInt(root, "anisotropyLevel", anisotropyLevel);
    if (renderer)
        renderer->setAnisotropyLevel(anisotropy);
    shadowQuality = readInt(root, "shadowQuality", ::shadowQuality);
    if (renderer)
        renderer->setShadowQuality(shadowQuality == 1 ? 0 : shadowQuality);
    bumpMappingEnabled = CXmlElement::getBool(root, "bumpMapping", bumpMappingEnabled);
    specularTextureEnabled = CXmlElement::getBool(root, "specularTexture", specularTextureEnabled);
    enableBloom = CXmlElement::getBool(root, "enableBloom", enableBloom);
    pariclesQuality = readInt(root, "pariclesQuality", pariclesQuality);
    textureQuality = readInt(root, "textureQuality", textureQuality);
    objectDetails = readInt(root, "objectDetails", objectDetails);
    setVsyncMode(readInt(root, "vsyncMode", vsyncMode));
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
    CXmlDocument::savePlain(writer, settingsFileName);
}
