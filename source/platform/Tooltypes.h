#pragma once

#include <cstdint>

// Start-up settings read from the program's tooltypes (its command-line arguments).
extern uint32_t displayModeId;         // "displayID"; 0xFFFFFFFF when no mode was chosen
extern int32_t requestedScreenWidth;   // "screenSize" width; 0 when not given
extern int32_t requestedScreenHeight;  // "screenSize" height; 0 when not given
extern int32_t requestedScreenDepth;   // "screenDepth"; 0 when not given
extern int16_t windowedFlag;           // 1 unless the tooltype "fullscreen" is present
extern uint8_t skipMesaFlag;           // 1 when "renderer" equals "ogles2" (any letter case)

#include <string>
#include <vector>

// Reads the tooltypes from the program's arguments, each "KEY" or "KEY=VALUE" (keys in any
// letter case): displayID, screenSize ("WxH"), screenDepth, fullscreen, renderer.
void readTooltypes(const std::vector<std::string>& arguments);
