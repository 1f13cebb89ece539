#pragma once

class TiXmlDocument;

// The display settings that the renderer's start-up takes from "config.ini" and the activity.
struct RendererConfig
{
    // In: the activity's values; out: what "config.ini" made of them.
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
// window keeps the activity's window size). Keys of the root element: "monitor", "fullscreen"
// ("true", "false" or an integer), "windowWidth", "windowHeight", "screenWidth", "screenHeight",
// "vsync" ("2", else a boolean, default on) and "forceOGL1" (a boolean).
void applyRendererConfig(TiXmlDocument* document, RendererConfig& config);
