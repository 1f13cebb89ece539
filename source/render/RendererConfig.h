#pragma once

#include <cstdint>

class TiXmlDocument;

// The window that the renderer's start-up opens: the activity's request, which "config.ini"
// completes. One per process; a new activity puts back these defaults.
struct WindowSettings
{
    int monitorIndex = 0;  // the monitor "config.ini" chose
    int monitorCount = 0;  // nothing counts the monitors on this host
    int fullscreen = 1;    // opens full screen when set (the start-up clears it without the tooltype)
    int windowWidth = 1280;
    int windowHeight = 720;
};
extern WindowSettings windowSettings;

extern int32_t vsyncMode;  // the mode last given to setVsyncMode
// The renderer's swap interval: 0 every frame at once, 1 each vertical blank, 2 every second one.
void setVsyncMode(int mode);

// The display settings that the renderer's start-up takes from "config.ini" and the window settings.
struct RendererConfig
{
    // In: the window settings; out: what "config.ini" made of them.
    int monitorIndex = 0;
    int monitorCount = 0;
    int fullscreen = 1;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowedTooltype = true;  // the start-up's windowed flag: no "fullscreen" tooltype

    // Out.
    int requestedWidth = 0;  // 0 x 0: the display's own default size
    int requestedHeight = 0;
    int vsyncMode = 1;
    bool forceOGL1 = false;
};

// Applies a parsed "config.ini" (null: there is none; every value keeps its default and the
// window keeps the requested window size). Keys of the root element: "monitor", "fullscreen"
// ("true", "false" or an integer), "windowWidth", "windowHeight", "screenWidth", "screenHeight",
// "vsync" ("2", else a boolean, default on) and "forceOGL1" (a boolean).
void applyRendererConfig(TiXmlDocument* document, RendererConfig& config);
