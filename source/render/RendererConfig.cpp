#include "RendererConfig.h"

#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CStateRenderer.h"
#include "Log.h"

#include <string>

WindowSettings windowSettings;
int32_t vsyncMode = 1;

void setVsyncMode(int mode)
{
    vsyncMode = mode;
    if (renderer)
        renderer->setSwapInterval(mode);
}

namespace {

// A window or screen edge: a plain decimal number of pixels from the window's smallest size up
// to a size beyond every display. Anything else ("1e308" reads as 1 as a number) is no size.
constexpr long long smallestEdge = 100, largestEdge = 16384;

// The edge the attribute gives: 0 when it is absent, -1 when it is no size.
long long edgeOf(const TiXmlElement* root, const char* name)
{
    const std::string text = CXmlElement::getAttribute(root, name);
    if (text.empty())
        return 0;
    if (text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long long edge = std::stoll(text);
    return edge >= smallestEdge && edge <= largestEdge ? edge : -1;
}

// Both edges of a size, or false (with a log line) when one of them is no size.
bool readSize(const TiXmlElement* root, const char* widthName, const char* heightName, int& width, int& height,
              const std::string& fallback)
{
    const long long w = edgeOf(root, widthName), h = edgeOf(root, heightName);
    if (w < 0 || h < 0) {
        log(engineTag,
            std::string("config.ini: ") + widthName + "=\"" + CXmlElement::getAttribute(root, widthName) + "\" " +
                heightName + "=\"" + CXmlElement::getAttribute(root, heightName) + "\" is no size (each edge " +
                std::to_string(smallestEdge) + " to " + std::to_string(largestEdge) + " pixels); " + fallback);
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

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

    // A size out of range keeps the one the program has without the file.
    int windowWidth = 0, windowHeight = 0;
    if (readSize(root, "windowWidth", "windowHeight", windowWidth, windowHeight,
                 "the window is " + std::to_string(config.windowWidth) + "x" + std::to_string(config.windowHeight))) {
        config.windowWidth = windowWidth;
        config.windowHeight = windowHeight;
    }
    int screenWidth = 0, screenHeight = 0;
    readSize(root, "screenWidth", "screenHeight", screenWidth, screenHeight, "the display's own size is used");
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
