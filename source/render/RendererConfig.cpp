#include "RendererConfig.h"

#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CStateRenderer.h"

WindowSettings windowSettings;
int32_t vsyncMode = 1;

void setVsyncMode(int mode)
{
    vsyncMode = mode;
    if (renderer)
        renderer->setSwapInterval(mode);
}

void applyRendererConfig(TiXmlDocument* document, RendererConfig& config)
{
    config.requestedWidth = 0;
    config.requestedHeight = 0;
    config.vsyncMode = 1;
    config.forceOGL1 = false;

    if (!document) {
        // No file: nothing changes, and a window opens at the requested window size.
        if (!config.fullscreen || config.windowedTooltype) {
            config.requestedWidth = config.windowWidth;
            config.requestedHeight = config.windowHeight;
        }
        return;
    }

    TiXmlElement* root = CXmlDocument::rootElement(document);
    config.monitorIndex = static_cast<int>(CXmlElement::getInt64(root, "monitor", config.monitorIndex));
    if (config.monitorIndex > config.monitorCount)
        config.monitorIndex = 0;

    std::string fullscreen = CXmlElement::getAttribute(root, "fullscreen");
    if (fullscreen == "true")
        config.fullscreen = 1;
    else if (fullscreen == "false")
        config.fullscreen = 0;
    else if (!fullscreen.empty())
        config.fullscreen = static_cast<int>(CXmlElement::getInt64(root, "fullscreen", config.fullscreen));

    config.windowWidth = static_cast<int>(CXmlElement::getInt64(root, "windowWidth", 0));
    config.windowHeight = static_cast<int>(CXmlElement::getInt64(root, "windowHeight", 0));
    int screenWidth = static_cast<int>(CXmlElement::getInt64(root, "screenWidth", 0));
    int screenHeight = static_cast<int>(CXmlElement::getInt64(root, "screenHeight", 0));
    if (screenWidth > 0 && screenHeight > 0) {
        config.requestedWidth = screenWidth;
        config.requestedHeight = screenHeight;
    }

    if (CXmlElement::getAttribute(root, "vsync") == "2")
        config.vsyncMode = 2;
    else
        config.vsyncMode = CXmlElement::getBool(root, "vsync", true) ? 1 : 0;
    config.forceOGL1 = CXmlElement::getBool(root, "forceOGL1", false);

    // The window-size rule runs while the flag is still the file's: the start-up clears it later
    // for a program started without the "fullscreen" tooltype.
    if (!config.fullscreen) {
        config.requestedWidth = config.windowWidth;
        config.requestedHeight = config.windowHeight;
    }
}
