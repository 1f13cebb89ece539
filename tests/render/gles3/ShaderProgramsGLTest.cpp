// The shader files and the built-in sources, compiled and linked by llvmpipe under every prelude.
#include "BuiltinShaderSources.h"
#include "CShaderProgram.h"
#include "CVertexBuffer.h"
#include "Display.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "ShaderCompiler.h"
#include "ShaderPrelude.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Streams the whole file into a string. A file that cannot be opened yields an empty string rather
// than an error, so EveryShaderFileBuildsUnderEveryPrelude checks for empty text before it
// compiles.
std::string readShaderFile(const std::string& name)
{
    std::ifstream file(std::string(QV_TEST_DATA_DIR) + "/shader/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One set of prelude inputs with a label. The label only feeds failure messages, where it tells
// apart sets that share a shadow quality.
struct Prelude
{
    const char* what;
    ShaderPreludeInputs inputs;
};

// The preludes the program can build: both branches, every shadow quality, every switch.
std::vector<Prelude> preludes()
{
    // The list comes to eight sets: four with shadowSupport 2 (qualities 0 to 3), three with
    // shadowSupport 1 (qualities 0 to 2) and one with the switches on. Fields not set here keep
    // the defaults of ShaderPreludeInputs, maxLights among them.
    std::vector<Prelude> list;
    for (int quality = 0; quality <= 3; ++quality) {
        ShaderPreludeInputs mesa;
        mesa.mesa = true;
        mesa.shadowSupport = 2;
        mesa.shadowQuality = quality;
        list.push_back({"Mesa", mesa});
    }
    // This loop stops at quality 2, so quality 3 is built only together with shadowSupport 2.
    for (int quality = 0; quality <= 2; ++quality) {
        ShaderPreludeInputs library;
        library.mesa = false;
        library.shadowSupport = 1;
        library.shadowQuality = quality;
        list.push_back({"OpenGL ES library", library});
    }
    // The mesa flag is left at its default here. Turning the switches on together also shows
    // whether their code paths can live in one shader, which the sets above do not.
    ShaderPreludeInputs everything;
    everything.shadowSupport = 2;
    everything.shadowQuality = 3;
    everything.specularTexture = true;
    everything.bumpMapping = true;
    everything.linearBrightness = true;
    everything.dofAutoFocus = true;
    list.push_back({"every switch", everything});
    return list;
}

// Names of two shader files that are linked together, and the defines both stages get.
struct Pair
{
    const char* vertex;
    const char* fragment;
    // Whole preprocessor lines. Each must end in a newline, because a #define runs to the end of
    // its line and would otherwise swallow the text that follows it.
    const char* defines;
};

// Fourteen pairs against eight preludes give 112 builds. The 3D pair appears four times, once for
// each combination of NOTEXCOORDS and BONES. A new shader file is only covered once it is listed
// here.
const Pair filePairs[] = {
    {"vertexShaderCode2D.vert", "vertexShaderCode2D.frag", ""},
    {"vertexShaderCode3D.vert", "vertexShaderCode3D.frag", ""},
    {"vertexShaderCode3D.vert", "vertexShaderCode3D.frag", "#define NOTEXCOORDS\n"},
    {"vertexShaderCode3D.vert", "vertexShaderCode3D.frag", "#define BONES\n"},
    {"vertexShaderCode3D.vert", "vertexShaderCode3D.frag", "#define NOTEXCOORDS\n#define BONES\n"},
    {"vertexShaderCode3DS.vert", "vertexShaderCode3DS.frag", ""},
    {"detphRTTShader.vert", "detphRTTShader.frag", ""},
    {"composeShader.vert", "composeShader.frag", ""},
    {"ssaoShader.vert", "ssaoShader.frag", ""},
    {"VGaussianShader.vert", "gaussianShader.frag", ""},
    {"HGaussianShader.vert", "gaussianShader.frag", ""},
    {"noTransformShader.vert", "brightnessShader.frag", ""},
    {"fxaaShader.vert", "fxaaShader.frag", ""},
    {"dofShader.vert", "dofShader.frag", ""},
};

// Shares one window and one GL context between the tests of the suite, so GL state left behind by
// one test is still there for the next. Tests therefore unbind and delete what they create.
class ShaderProgramsOnMesa : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        int width = 64;
        int height = 64;
        int depth = 24;
        window = openDisplay(false, "shader tests", 0, 0, width, height, depth, 0);
        // The context is only asked for when there is a window. The outcome is kept in a flag
        // instead of being asserted here, so that SetUp can report it for each test.
        contextMade = window && createGLContext(window);
    }

    static void TearDownTestSuite()
    {
        // The context goes before the display it was made on. This also runs when the set-up did
        // not succeed.
        destroyGLContext();
        closeDisplay();
    }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to call GL
    // without a context.
    void SetUp() override { ASSERT_TRUE(contextMade) << "no OpenGL ES 3.0 context"; }

    // Compiles into a fresh entry and frees the GL program again; the entry keeps its locations.
    bool build(const ShaderPreludeInputs& inputs, const std::string& defines, const char* vertex, const char* fragment,
               CShaderProgram& entry)
    {
        // The vertex prelude depends on the light count alone, while the fragment prelude takes
        // the full set of inputs. Both read maxLights from the same object, so the two stages
        // agree on it.
        const std::string vertexPrelude = buildVertexPrelude(inputs.maxLights);
        const std::string fragmentPrelude = buildFragmentPrelude(inputs);
        const ShaderStageTexts texts = {vertexPrelude, fragmentPrelude, defines};
        const bool linked = compileShaderProgram(entry, texts, vertex, 0, fragment, 0, false, inputs.mesa, 0);
        // A refused build leaves glProgram at 0 and there is nothing to delete. After a successful
        // build the entry still holds the deleted name, so callers may read the locations but must
        // not draw with it; tests that draw call compileShaderProgram themselves.
        if (entry.glProgram != 0)
            GLFunctionTable::glDeleteProgram(entry.glProgram);
        return linked;
    }

    // Attributes a program has sit where the renderer's vertex buffers feed them.
    static void expectFixedAttributeLocations(const CShaderProgram& entry, const std::string& what)
    {
        // Pairs the location the linker reported with the one the vertex buffers use. The check is
        // static and needs no GL call, so it also works after build has deleted the program.
        const struct
        {
            int32_t location;
            int32_t fixed;
        } attributes[] = {
            {entry.loc.vPosition, vertexAttribLocations[attributePosition]},
            {entry.loc.vTexCoord, vertexAttribLocations[attributeTexCoord0]},
            {entry.loc.vColor, vertexAttribLocations[attributeColor]},
            {entry.loc.vaNormale, vertexAttribLocations[attributeNormal]},
        };
        for (const auto& a : attributes) {
            // GL reports -1 for an attribute the program does not have, or that the linker dropped
            // as unused. That is normal for pairs without colours or normals, so only attributes
            // that are present are compared.
            if (a.location >= 0) {
                EXPECT_EQ(a.location, a.fixed) << what;
            }
        }
    }

    // Static, because SetUpTestSuite runs before any fixture object exists and GoogleTest makes a
    // new object for each test.
    static DisplayWindow* window;
    static bool contextMade;
};

DisplayWindow* ShaderProgramsOnMesa::window = nullptr;
bool ShaderProgramsOnMesa::contextMade = false;

}  // namespace

TEST_F(ShaderProgramsOnMesa, EveryShaderFileBuildsUnderEveryPrelude)
{
    // Opened before the loops, so it gathers the log of all the builds. The search at the end then
    // also catches a message logged by a build that still reported success.
    StderrCapture capture;
    for (const Prelude& prelude : preludes()) {
        for (const Pair& pair : filePairs) {
            const std::string what = std::string(prelude.what) + " quality " +
                std::to_string(prelude.inputs.shadowQuality) + ": " + pair.vertex + " " + pair.fragment + " " +
                pair.defines;
            const std::string vertex = readShaderFile(pair.vertex);
            const std::string fragment = readShaderFile(pair.fragment);
            // Stops the test at once: an empty string means the file was not read, and compiling
            // it would only give a misleading shader error.
            ASSERT_FALSE(vertex.empty() || fragment.empty()) << what;
            // A new entry for each build, so that locations found for one pair cannot pass for
            // those of the next.
            CShaderProgram entry;
            EXPECT_TRUE(build(prelude.inputs, pair.defines, vertex.c_str(), fragment.c_str(), entry)) << what;
            expectFixedAttributeLocations(entry, what);
        }
    }
    // Finding no "TAG: Shader" line is the pass condition. The whole captured text is printed when
    // one turns up.
    EXPECT_EQ(capture.text().find("TAG: Shader\t"), std::string::npos) << capture.text();
}

TEST_F(ShaderProgramsOnMesa, LightingProgramHasTheUniformsTheRendererFeeds)
{
    // Only the shadow fields are set. Quality 3 is chosen because the list below expects all three
    // shadow samplers to be in use.
    ShaderPreludeInputs mesa;
    mesa.shadowSupport = 2;
    mesa.shadowQuality = 3;
    const std::string vertex = readShaderFile("vertexShaderCode3D.vert");
    const std::string fragment = readShaderFile("vertexShaderCode3D.frag");

    CShaderProgram lit;
    ASSERT_TRUE(build(mesa, "", vertex.c_str(), fragment.c_str(), lit));
    // GL gives -1 for a uniform that is not active, including one that is declared but has no
    // effect on the output. A location of 0 or more therefore shows that the shader really uses
    // the value, and a setting the renderer feeds does not vanish unnoticed.
    const int32_t used[] = {
        lit.loc.sColor,          lit.loc.uMMatrix,         lit.loc.uVMatrix,         lit.loc.uPMatrix,
        lit.loc.normalMatrix,    lit.loc.eyePos,           lit.loc.textureUnit0,     lit.loc.lightPosFrag,
        lit.loc.lightProp,       lit.loc.lightCount,       lit.loc.enableLight,      lit.loc.ambienteColor,
        lit.loc.enableFog,       lit.loc.fogStart,         lit.loc.fogEnd,           lit.loc.fogColor,
        lit.loc.shininess,       lit.loc.depthShadow,      lit.loc.depthShadow2,     lit.loc.depthShadow3,
        lit.loc.depthBiasMatrix, lit.loc.combineBlendTex1, lit.loc.enableEmissionMap};
    for (int32_t location : used)
        EXPECT_GE(location, 0);
    // The bone matrices exist only with BONES defined. The same sources are built again below with
    // that define, where the location has to appear.
    EXPECT_EQ(lit.loc.gBones, -1);

    CShaderProgram skinned;
    ASSERT_TRUE(build(mesa, "#define BONES\n", vertex.c_str(), fragment.c_str(), skinned));
    EXPECT_GE(skinned.loc.gBones, 0);

    // Without a shadow quality the shadow samplers go; the lights stay.
    mesa.shadowQuality = 0;
    // The prelude is rebuilt from the changed inputs inside build, so changing the field above is
    // enough to get a different program from the same source text.
    CShaderProgram unshadowed;
    ASSERT_TRUE(build(mesa, "", vertex.c_str(), fragment.c_str(), unshadowed));
    EXPECT_EQ(unshadowed.loc.depthShadow, -1);
    EXPECT_GE(unshadowed.loc.lightProp, 0);
}

TEST_F(ShaderProgramsOnMesa, BuiltinSourcesBuild)
{
    // The source is held by reference, so the table points at the global objects and copies no
    // shader text. Thirteen entries against eight preludes give 104 builds.
    const struct
    {
        const char* what;
        const BuiltinShaderSource& source;
        const char* defines;
    } builtins[] = {
        {"2D", builtin2DSource, ""},
        {"simple 3D", builtinSimple3DSource, ""},
        {"simple 3D without coordinates", builtinSimple3DSource, "#define NOTEXCOORDS\n"},
        {"solid colour", builtinSolidColorSource, ""},
        {"depth", builtinDepthSource, ""},
        {"bone depth", builtinDepthBonesSource, "#define NOTEXCOORDS\n#define BONES\n"},
        {"compose", builtinComposeSource, ""},
        {"SSAO", builtinSsaoSource, ""},
        {"vertical Gaussian", builtinVGaussianSource, ""},
        {"horizontal Gaussian", builtinHGaussianSource, ""},
        {"brightness", builtinBrightnessSource, ""},
        {"FXAA", builtinFxaaSource, ""},
        {"depth of field", builtinDofSource, ""},
    };
    // As with the files, one capture spans all the builds, so a logged message fails the test even
    // if each program links.
    StderrCapture capture;
    for (const Prelude& prelude : preludes()) {
        for (const auto& builtin : builtins) {
            CShaderProgram entry;
            EXPECT_TRUE(build(prelude.inputs, builtin.defines, builtin.source.vertex, builtin.source.fragment, entry))
                << builtin.what;
            expectFixedAttributeLocations(entry, builtin.what);
        }
    }
    EXPECT_EQ(capture.text().find("TAG: Shader\t"), std::string::npos) << capture.text();
}

TEST_F(ShaderProgramsOnMesa, BrokenPairIsRefusedByTheLinkCheck)
{
    // Each stage compiles on its own; the fragment stage reads a value the vertex stage never writes.
    const char* vertex = "layout(location = 0) in vec3 vPosition;\n"
                         "void main() { gl_Position = vec4(vPosition, 1.0); }\n";
    // Neither source has a #version line or a default float precision, and GLSL ES 3.00 needs both
    // here. They have to come from the text put in front of them, which is why the pair goes
    // through build with a default prelude.
    const char* fragment = "in vec4 vertexColor;\nout vec4 fragColor;\n"
                           "void main() { fragColor = vertexColor; }\n";
    StderrCapture capture;
    CShaderProgram entry;
    EXPECT_FALSE(build(ShaderPreludeInputs(), "", vertex, fragment, entry));
    // A refused entry must stay usable for another program: it is still marked free and holds no
    // GL name. The zero also keeps build from deleting anything.
    EXPECT_TRUE(entry.isFree);
    EXPECT_EQ(entry.glProgram, 0u);
    const std::string text = capture.text();
    // The absence of a compile message shows that both stages got through compilation. The next
    // check then ties the failure to the link step.
    EXPECT_EQ(text.find("Could not compile"), std::string::npos) << text;
    EXPECT_NE(text.find("TAG: Shader\tCould not link program:"), std::string::npos) << text;
    EXPECT_NE(text.find("vertexColor"), std::string::npos) << "the info log names the input: " << text;
}

namespace {

// Draws one quad over the whole 64 x 64 window, facing +z at z = 0, and reads the centre pixel.
std::vector<uint8_t> drawQuadAndReadCentre(const CShaderProgram& program)
{
    using namespace GLFunctionTable;
    // Two triangles with corners at -1 and 1. With the identity matrices from setOneLight these
    // are clip coordinates already, so the quad fills the viewport without a projection.
    const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
    // Attributes 0 and 3 carry positions and normals. The numbers are written out here and must
    // match the shader's fixed locations; if those change, these have to follow. Nothing feeds
    // texture coordinates, so programs drawn this way are built with NOTEXCOORDS.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof normals, normals, GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 64, 64);
    // The clear colour is opaque blue. In the lighting cases blue is expected to be 77 at most, so
    // a quad that missed the pixel would read 255 there and fail.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program.glProgram);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    std::vector<uint8_t> pixel(4);
    // Pixel (32, 32) is the middle of the 64 x 64 window opened in SetUpTestSuite. Changing the
    // window size means changing the viewport and this position too. The read waits for the draw
    // to finish.
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // The arrays are switched off before their buffers are deleted, because the context outlives
    // this call and a later draw must not find enabled arrays without data.
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(3);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glUseProgram(0);
    return pixel;
}

// The quad's colour and one white light of intensity 1 with a shadow intensity of 1, seen from
// the eye at z = 5, without ambient light.
void setOneLight(const CShaderProgram& entry, const float position[4], const float direction[4])
{
    using namespace GLFunctionTable;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // glUniform calls act on the program in use, so this has to come first. The program stays in
    // use on return, which lets a caller set further uniforms straight afterwards, as the shadow
    // test does.
    glUseProgram(entry.glProgram);
    for (int32_t matrix : {entry.loc.uMMatrix, entry.loc.uVMatrix, entry.loc.uPMatrix, entry.loc.normalMatrix})
        glUniformMatrix4fv(matrix, 1, GL_FALSE, identity);
    const float colour[4] = {0.5f, 0.25f, 0.0f, 1.0f};
    glUniform4fv(entry.loc.sColor, 1, colour);
    const float eye[3] = {0, 0, 5};
    glUniform3fv(entry.loc.eyePos, 1, eye);
    const float ambient[3] = {0, 0, 0};
    glUniform3fv(entry.loc.ambienteColor, 1, ambient);
    glUniform4fv(entry.loc.lightPosFrag, 1, position);
    // Uploaded as five vec4 values of four floats. The fourth component of the position is
    // repeated as the third component of the second vec4, and the direction with its cone angle
    // fills the last vec4. The order has to match how the shader indexes lightProp.
    const float properties[20] = {1,
                                  1,
                                  1,
                                  0,
                                  1,
                                  0,
                                  position[3],
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  1,
                                  0.0005f,
                                  0,
                                  0,
                                  direction[0],
                                  direction[1],
                                  direction[2],
                                  direction[3]};
    glUniform4fv(entry.loc.lightProp, 5, properties);
    glUniform1i(entry.loc.lightCount, 1);
    glUniform1i(entry.loc.enableLight, 1);
}

}  // namespace

TEST_F(ShaderProgramsOnMesa, LightingProgramLightsWhatFacesTheLight)
{
    using namespace GLFunctionTable;
    ShaderPreludeInputs inputs;
    // Without shadow quality the program has no shadow samplers, so this test needs no shadow map
    // and sees the lighting alone.
    inputs.shadowQuality = 0;
    const std::string vertexPrelude = buildVertexPrelude(inputs.maxLights);
    const std::string fragmentPrelude = buildFragmentPrelude(inputs);
    const std::string defines = "#define NOTEXCOORDS\n";
    const ShaderStageTexts texts = {vertexPrelude, fragmentPrelude, defines};
    const std::string vertex = readShaderFile("vertexShaderCode3D.vert");
    const std::string fragment = readShaderFile("vertexShaderCode3D.frag");
    CShaderProgram entry;
    // Compiled directly instead of through build, which would delete the program before anything
    // is drawn. The test deletes it at the end.
    ASSERT_TRUE(compileShaderProgram(entry, texts, vertex.c_str(), 0, fragment.c_str(), 0, false, true, 0));

    // Emissive (0.5, 0.25, 0) lit head-on by one white light, seen head-on from the eye at z = 5:
    // full diffuse plus the highlight of 0.3 on every channel, no ambient light.
    struct Case
    {
        const char* what;
        // The fourth value is 0 for directional lights and 1 for point and spot lights. With a
        // zero direction, a directional light shines from its position. The case at (5, 5, 5)
        // shows that a given direction wins: from that position the light would arrive about 55
        // degrees off the normal and the quad would be darker.
        float position[4];
        float direction[4];  // direction and half cone angle
        // The lit value is colour plus highlight, times 255: red (0.5 + 0.3) * 255 = 204, green
        // (0.25 + 0.3) * 255 = 140.25, blue (0 + 0.3) * 255 = 76.5, written as 77. Unlit cases are
        // black, because ambient is 0 and the highlight goes with the light.
        uint8_t red, green, blue;
    } cases[] = {
        {"directional light from its position", {0, 0, 1, 0}, {0, 0, 0, 0}, 204, 140, 77},
        {"directional light along its direction", {5, 5, 5, 0}, {0, 0, -1, 0}, 204, 140, 77},
        {"point light in front", {0, 0, 2, 1}, {0, 0, 0, 0}, 204, 140, 77},
        {"spot light aimed at the quad", {0, 0, 2, 1}, {0, 0, -1, 30}, 204, 140, 77},
        {"spot light aimed away", {0, 0, 2, 1}, {0, 0, 1, 30}, 0, 0, 0},
        {"directional light from behind", {0, 0, -1, 0}, {0, 0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setOneLight(entry, c.position, c.direction);
        const std::vector<uint8_t> pixel = drawQuadAndReadCentre(entry);
        // The tolerance of 2 steps leaves room for rounding in the shader and in the conversion to
        // 8 bits.
        EXPECT_NEAR(pixel[0], c.red, 2) << c.what;
        EXPECT_NEAR(pixel[1], c.green, 2) << c.what;
        EXPECT_NEAR(pixel[2], c.blue, 2) << c.what;
        EXPECT_EQ(pixel[3], 255) << c.what;
    }
    glDeleteProgram(entry.glProgram);
}

TEST_F(ShaderProgramsOnMesa, ShadowMapDarkensTheFirstDirectionalLight)
{
    using namespace GLFunctionTable;
    // Every point of the quad lands in the middle of the shadow map at depth 0.5.
    const float toMapCentre[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    // The same light as the first lighting case, so a pixel outside the shadow must come out at
    // the same red of 204.
    const float fromFront[4] = {0, 0, 1, 0};
    const float noDirection[4] = {0, 0, 0, 0};
    const std::string vertex = readShaderFile("vertexShaderCode3D.vert");
    const std::string fragment = readShaderFile("vertexShaderCode3D.frag");
    const std::string defines = "#define NOTEXCOORDS\n";

    struct Case
    {
        // Picks the prelude's shadowSupport and the texture's compare mode together. They have to
        // agree: sampling through a shadow sampler with comparison off, or through a plain sampler
        // with it on, gives undefined results.
        bool comparisonSampler;
        int quality;
        float mapDepth;  // what the map holds: 0.25 an occluder in front, 1.0 nothing
        // The quad's depth of 0.5 is tested against the map. Against 0.25 the test 0.5 <= 0.25
        // fails and red is 0, since shadow intensity is 1 and there is no ambient light. Against
        // 1.0 it passes and the full 204 remains.
        uint8_t red;
    } cases[] = {
        {true, 1, 0.25f, 0},  {true, 1, 1.0f, 204}, {true, 3, 0.25f, 0},   {true, 3, 1.0f, 204},
        {false, 1, 0.25f, 0}, {false, 2, 0.25f, 0}, {false, 2, 1.0f, 204},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.comparisonSampler ? "comparison sampler" : "depth read") + ", quality " +
            std::to_string(c.quality) + ", map depth " + std::to_string(c.mapDepth);
        ShaderPreludeInputs inputs;
        inputs.shadowSupport = c.comparisonSampler ? 2 : 1;
        inputs.shadowQuality = c.quality;
        const std::string vertexPrelude = buildVertexPrelude(inputs.maxLights);
        const std::string fragmentPrelude = buildFragmentPrelude(inputs);
        const ShaderStageTexts texts = {vertexPrelude, fragmentPrelude, defines};
        CShaderProgram entry;
        ASSERT_TRUE(compileShaderProgram(entry, texts, vertex.c_str(), 0, fragment.c_str(), 0, false, true, 0)) << what;

        GLuint map = 0;
        glGenTextures(1, &map);
        // The map is bound on unit 8, the number later given to depthShadow.
        glActiveTexture(GL_TEXTURE8);
        glBindTexture(GL_TEXTURE_2D, map);
        // Sixteen texels for the 4 x 4 map, scaled to the full unsigned range: 0.25 becomes
        // 1073741823 and 1.0 becomes 4294967295. The factor is a double on purpose, as a float
        // would round it up to 2^32 and the cast would overflow.
        std::vector<GLuint> depths(16, static_cast<GLuint>(c.mapDepth * 4294967295.0));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 4, 4, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     depths.data());
        // The map has a single level, and the default minifying filter expects mipmaps, without
        // which the texture would be incomplete. Nearest filtering is also what ES 3.0 asks of
        // depth textures read without comparison.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                        c.comparisonSampler ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
        // Passes when the reference depth is at most the stored depth, so nearer or equal surfaces
        // count as lit. It has no effect while the compare mode is GL_NONE.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glActiveTexture(GL_TEXTURE0);

        setOneLight(entry, fromFront, noDirection);
        // Must follow setOneLight, which puts the program in use. Sampler uniforms start at 0, and
        // GL refuses to draw while samplers of different types name one unit, so each map sampler
        // gets its own. Only unit 8 receives a texture here.
        glUniform1i(entry.loc.depthShadow, 8);
        glUniform1i(entry.loc.depthShadow2, 9);
        glUniform1i(entry.loc.depthShadow3, 10);
        glUniformMatrix4fv(entry.loc.depthBiasMatrix, 1, GL_FALSE, toMapCentre);
        const std::vector<uint8_t> pixel = drawQuadAndReadCentre(entry);
        EXPECT_NEAR(pixel[0], c.red, 2) << what;
        // Catches a GL call that was rejected, for instance a draw refused over its samplers,
        // which might otherwise leave a pixel that happens to match.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;

        // Leaves unit 8 empty and unit 0 active again, so that the next case starts from the same
        // state.
        glActiveTexture(GL_TEXTURE8);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glDeleteTextures(1, &map);
        glDeleteProgram(entry.glProgram);
    }
}
