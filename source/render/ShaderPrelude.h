#pragma once

#include <cstdint>
#include <string>

// Quality switches of the lighting programs, read by the prelude builder.
extern int32_t shadowQuality;        // -1 until the renderer's start-up sets it
extern int32_t maxShadowQuality;     // 2; the start-up raises it to 3 on Mesa
extern int32_t shadowSupport;        // 1; 2 on Mesa (depth comparison samplers); 0 = no shadow maps
extern bool specularTextureEnabled;  // SPECULARTEXTURE
extern bool bumpMappingEnabled;      // BUMPMAPPING, honoured on Mesa only

// Everything the fragment prelude depends on.
struct ShaderPreludeInputs
{
    int32_t maxLights = 8;
    int32_t shadowQuality = 1;
    int32_t shadowSupport = 1;
    bool specularTexture = false;
    bool bumpMapping = false;
    bool mesa = true;  // false when the OpenGL ES library is the live back end
    bool linearBrightness = false;
    float brightFactor = 0.5f;
    bool dofAutoFocus = false;
    float dofFocusX = 0.5f;
    float dofFocusY = 0.5f;
    float dofFocalDepth = 0.94f;
    float dofRange = 60.0f;
};

// The text put before every vertex shader compiled from source.
std::string buildVertexPrelude(int32_t maxLights);

// The text put before every fragment shader compiled from source: version, precision,
// light count and one #define per quality switch. Floats are written with six decimals.
std::string buildFragmentPrelude(const ShaderPreludeInputs& inputs);
