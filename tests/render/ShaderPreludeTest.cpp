/*
 * Compares the text built for vertex and fragment preludes with the exact strings expected. Most
 * fragment cases join fragmentHead, the defines that the case switches on, and startParameters,
 * then compare the whole string, so line order, spacing and number format all count. The inputs
 * start from oglesLibrary or mesa, which fix the branch and its shadow support, and a test then
 * changes single fields.
 */
#include "ShaderPrelude.h"

#include <gtest/gtest.h>

namespace {

// The fixed head of every fragment prelude with 8 lights.
const std::string fragmentHead = "#version 300 es\n"
                                 "#ifdef GL_FRAGMENT_PRECISION_HIGH   \n"
                                 "precision highp float;              \n"
                                 "precision lowp samplerCubeShadow;   \n"
                                 "precision lowp sampler2DShadow;     \n"
                                 "precision lowp sampler2DArrayShadow;\n"
                                 "#else                               \n"
                                 "precision mediump float;            \n"
                                 "precision lowp samplerCubeShadow;   \n"
                                 "precision lowp sampler2DShadow;     \n"
                                 "precision lowp sampler2DArrayShadow;\n"
                                 "#endif                              \n"
                                 "#define MAXLIGHTS 8 \n"
                                 "#define ARRAYSIZE 5\n";

// The tail of a fragment prelude whose bloom and depth of field inputs are left alone. Floats are
// written with six decimals, so 0.5 reads 0.500000. LINEARBRIGHTNESS goes before these lines and
// DOFAUTOFOCUS between the first two, so a test that switches on automatic focus has to spell the
// tail out.
const std::string startParameters = "#define BRIGHTFACTOR 0.500000\n"
                                    "#define DOFFOCALDEPTH float(0.940000)\n"
                                    "#define DOFRANGE float(60.000000)\n"
                                    "#define DOFFOCUS vec2(float(0.500000), float(0.500000))\n";

// The OpenGL ES library keeps shadow support 1; Mesa raises it to 2.
ShaderPreludeInputs branch(bool mesaBranch, int32_t quality)
{
    // Fields not set here keep the struct's own starting values, and startParameters and the 8
    // lights in fragmentHead rely on them.
    ShaderPreludeInputs in;
    in.mesa = mesaBranch;
    in.shadowSupport = mesaBranch ? 2 : 1;
    in.shadowQuality = quality;
    return in;
}

ShaderPreludeInputs oglesLibrary(int32_t quality)
{
    return branch(false, quality);
}
ShaderPreludeInputs mesa(int32_t quality)
{
    return branch(true, quality);
}

}  // namespace

// ARRAYSIZE stays 5 for 8 and for 12 lights: it does not follow the light count. The space after
// the count is part of the expected text.
TEST(ShaderPrelude, VertexPrelude)
{
    EXPECT_EQ(buildVertexPrelude(8), "#version 300 es\n#define MAXLIGHTS 8 \n#define ARRAYSIZE 5\n");
    EXPECT_EQ(buildVertexPrelude(12), "#version 300 es\n#define MAXLIGHTS 12 \n#define ARRAYSIZE 5\n");
}

// SHADOWQUALITY is the requested quality less one, so 3 gives 2 and 1 gives 0; a 0 there still
// means shadows are on. A quality of 0 or -1 leaves out every shadow line. SHADOWSAMPLER comes
// with the Mesa inputs, whose shadow support is 2.
TEST(ShaderPrelude, ShadowQualitiesOnBothBranches)
{
    struct Case
    {
        const char* what;
        ShaderPreludeInputs in;
        std::string defines;
    } cases[] = {
        {"library, quality 2", oglesLibrary(2), "#define SHADOW\n#define SHADOWQUALITY 1\n"},
        {"library, quality 1", oglesLibrary(1), "#define SHADOW\n#define SHADOWQUALITY 0\n"},
        {"library, quality 0", oglesLibrary(0), ""},
        {"library, unset quality", oglesLibrary(-1), ""},
        {"Mesa, quality 3", mesa(3), "#define SHADOW\n#define SHADOWSAMPLER\n#define SHADOWQUALITY 2\n"},
        {"Mesa, quality 1", mesa(1), "#define SHADOW\n#define SHADOWSAMPLER\n#define SHADOWQUALITY 0\n"},
        {"Mesa, quality 0", mesa(0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildFragmentPrelude(c.in), fragmentHead + c.defines + startParameters) << c.what;

    // Support 0 wins over any requested quality: even 3 writes no shadow line.
    ShaderPreludeInputs noShadowMaps = mesa(3);
    noShadowMaps.shadowSupport = 0;
    EXPECT_EQ(buildFragmentPrelude(noShadowMaps), fragmentHead + startParameters);
}

TEST(ShaderPrelude, TextureSwitches)
{
    struct Case
    {
        const char* what;
        bool mesaBranch, specular, bump;
        std::string defines;
    } cases[] = {
        {"specular on the library", false, true, false, "#define SPECULARTEXTURE\n"},
        {"bump mapping on the library has no effect", false, false, true, ""},
        {"bump mapping on Mesa", true, false, true, "#define BUMPMAPPING\n"},
        {"both on Mesa", true, true, true, "#define SPECULARTEXTURE\n#define BUMPMAPPING\n"},
    };
    for (const Case& c : cases) {
        // Quality 0 keeps the shadow lines out, so only the texture switches can stand between
        // head and tail.
        ShaderPreludeInputs in = c.mesaBranch ? mesa(0) : oglesLibrary(0);
        in.specularTexture = c.specular;
        in.bumpMapping = c.bump;
        EXPECT_EQ(buildFragmentPrelude(in), fragmentHead + c.defines + startParameters) << c.what;
    }
}

// The numbers differ from the starting values to show that they are read from the inputs. The
// depth of field lines are written even while automatic focus is off.
TEST(ShaderPrelude, BloomAndDepthOfFieldSwitches)
{
    ShaderPreludeInputs bloom = oglesLibrary(0);
    bloom.linearBrightness = true;
    bloom.brightFactor = 0.75f;
    EXPECT_EQ(buildFragmentPrelude(bloom),
              fragmentHead +
                  "#define LINEARBRIGHTNESS\n"
                  "#define BRIGHTFACTOR 0.750000\n"
                  "#define DOFFOCALDEPTH float(0.940000)\n"
                  "#define DOFRANGE float(60.000000)\n"
                  "#define DOFFOCUS vec2(float(0.500000), float(0.500000))\n");

    ShaderPreludeInputs dof = oglesLibrary(0);
    dof.dofAutoFocus = true;
    // X and Y differ so that a swap in DOFFOCUS would show.
    dof.dofFocusX = 0.25f;
    dof.dofFocusY = 0.8f;
    dof.dofFocalDepth = 0.5f;
    dof.dofRange = 120.0f;
    EXPECT_EQ(buildFragmentPrelude(dof),
              fragmentHead +
                  "#define BRIGHTFACTOR 0.500000\n"
                  "#define DOFAUTOFOCUS\n"
                  "#define DOFFOCALDEPTH float(0.500000)\n"
                  "#define DOFRANGE float(120.000000)\n"
                  "#define DOFFOCUS vec2(float(0.250000), float(0.800000))\n");
}

TEST(ShaderPrelude, EverySwitchOnKeepsTheLineOrder)
{
    // Only the Mesa inputs can bring out every line, as BUMPMAPPING and SHADOWSAMPLER are missing
    // on the library branch. Quality 2 becomes SHADOWQUALITY 1.
    ShaderPreludeInputs in = mesa(2);
    in.maxLights = 4;
    in.specularTexture = true;
    in.bumpMapping = true;
    in.linearBrightness = true;
    in.dofAutoFocus = true;
    std::string head = fragmentHead;
    // 11 is the length of "MAXLIGHTS 8". If fragmentHead lost that text, find would return npos
    // and replace would throw. ARRAYSIZE stays 5 with 4 lights too.
    head.replace(head.find("MAXLIGHTS 8"), 11, "MAXLIGHTS 4");
    EXPECT_EQ(buildFragmentPrelude(in),
              head +
                  "#define SHADOW\n"
                  "#define SHADOWSAMPLER\n"
                  "#define SHADOWQUALITY 1\n"
                  "#define SPECULARTEXTURE\n"
                  "#define BUMPMAPPING\n"
                  "#define LINEARBRIGHTNESS\n"
                  "#define BRIGHTFACTOR 0.500000\n"
                  "#define DOFAUTOFOCUS\n"
                  "#define DOFFOCALDEPTH float(0.940000)\n"
                  "#define DOFRANGE float(60.000000)\n"
                  "#define DOFFOCUS vec2(float(0.500000), float(0.500000))\n");
}
