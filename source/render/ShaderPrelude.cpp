/*
 * Builds the GLSL ES text that goes ahead of shader sources, turning the light count and quality
 * settings into #define lines. Both builders work from their arguments alone, so a change to the
 * global switches here reaches a prelude only through the values a caller passes in.
 */
#include "ShaderPrelude.h"

#include <cstdio>

int32_t shadowQuality = -1;
int32_t maxShadowQuality = 2;
int32_t shadowSupport = 1;
bool specularTextureEnabled = false;
bool bumpMappingEnabled = false;

namespace {

// "%f" in the "C" locale, which the program never leaves.
std::string sixDecimals(float value)
{
    // The longest finite float takes 47 characters: a sign, 39 digits, the point and six decimals.
    // The point matters too, since GLSL ES does not convert an integer literal such as 60 to float
    // implicitly.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string maxLightsLine(int32_t maxLights)
{
    return "#define MAXLIGHTS " + std::to_string(maxLights) + " \n";
}

// The precision block, padded with blanks to the width of its longest line.
const char* const precisionBlock = "#ifdef GL_FRAGMENT_PRECISION_HIGH   \n"
                                   "precision highp float;              \n"
                                   "precision lowp samplerCubeShadow;   \n"
                                   "precision lowp sampler2DShadow;     \n"
                                   "precision lowp sampler2DArrayShadow;\n"
                                   "#else                               \n"
                                   "precision mediump float;            \n"
                                   "precision lowp samplerCubeShadow;   \n"
                                   "precision lowp sampler2DShadow;     \n"
                                   "precision lowp sampler2DArrayShadow;\n"
                                   "#endif                              \n";

}  // namespace

std::string buildVertexPrelude(int32_t maxLights)
{
    return "#version 300 es\n" + maxLightsLine(maxLights) + "#define ARRAYSIZE 5\n";
}

std::string buildFragmentPrelude(const ShaderPreludeInputs& in)
{
    // GLSL ES accepts the version directive only at the very start, so nothing may be put before
    // it.
    std::string text = "#version 300 es\n";
    text += precisionBlock;
    text += maxLightsLine(in.maxLights);
    text += "#define ARRAYSIZE 5\n";
    // The initial quality of -1 counts as off, just like 0, and leaves all the shadow names
    // undefined.
    if (in.shadowQuality > 0 && in.shadowSupport > 0) {
        text += "#define SHADOW\n";
        if (in.shadowSupport == 2)
            text += "#define SHADOWSAMPLER\n";
        // Shaders see the quality counted from 0: a setting of 1 becomes 0 and 3 becomes 2.
        text += "#define SHADOWQUALITY " + std::to_string(in.shadowQuality - 1) + "\n";
    }
    // A switch that is on defines an empty name and one that is off defines nothing, so shaders
    // have to test it with #ifdef, not by value.
    if (in.specularTexture)
        text += "#define SPECULARTEXTURE\n";
    if (in.mesa && in.bumpMapping)
        text += "#define BUMPMAPPING\n";
    if (in.linearBrightness)
        text += "#define LINEARBRIGHTNESS\n";
    text += "#define BRIGHTFACTOR " + sixDecimals(in.brightFactor) + "\n";
    if (in.dofAutoFocus)
        text += "#define DOFAUTOFOCUS\n";
    // Written even when DOFAUTOFOCUS is off, so a shader can use these three names
    // unconditionally.
    text += "#define DOFFOCALDEPTH float(" + sixDecimals(in.dofFocalDepth) + ")\n";
    text += "#define DOFRANGE float(" + sixDecimals(in.dofRange) + ")\n";
    text +=
        "#define DOFFOCUS vec2(float(" + sixDecimals(in.dofFocusX) + "), float(" + sixDecimals(in.dofFocusY) + "))\n";
    return text;
}
