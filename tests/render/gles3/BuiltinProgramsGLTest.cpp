// The renderer's start-up on llvmpipe: which built-in programs load from the shader files, which
// from the built-in sources, and what a shader file that does not build changes.
#include "CEGL20Renderer.h"
#include "CFxaaPass.h"
#include "CShaderProgram.h"
#include "ShaderPrelude.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "Tooltypes.h"
#include "Vector2D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What start() hands back: the stderr text of the renderer's construction and whether that left it
// with a surface.
struct Startup
{
    // Covers the constructor only; anything a test triggers later needs a StderrCapture of its
    // own.
    std::string log;
    bool surface = false;
};

// Each test makes its renderer through start(), after it has set the globals and files that the
// constructor reads.
class BuiltinProgramsOnMesa : public ::testing::Test
{
protected:
    // The renderer goes before the activity, whose pointer it was given. The globals outlive both,
    // so they get their start values back here; otherwise a narrowed selection mask or a raised
    // shadow quality would carry over into the next test.
    void TearDown() override
    {
        delete gl;
        gl = nullptr;
        delete activity;
        shaderSelectionMask = 0xFFFFFFFFu;
        shadowQuality = -1;
        maxShadowQuality = 2;
        shadowSupport = 1;
        specularTextureEnabled = false;
        bumpMappingEnabled = false;
        skipMesaFlag = 0;
    }

    // Starts a renderer with the given folder as the program's folder.
    Startup start(const std::string& folder)
    {
        // The folder is current only while the constructor runs. Programs are looked up relative
        // to it, so a test that compiles or reloads one later has to enter the folder again.
        CurrentDirectory inFolder(folder);
        StderrCapture capture;
        activity = new TestActivity();
        gl = new CEGL20Renderer(activity);
        // The text is taken while the capture still exists, as a string that Startup keeps.
        return {capture.text(), gl->getSurface() != nullptr};
    }

    // Fills the folder's shader directory with copies, so a test can overwrite one file without
    // touching the test data. The names serve for both reading and writing.
    static void copyShaderFiles(const TempFolder& folder)
    {
        const char* names[] = {"vertexShaderCode2D.vert", "vertexShaderCode2D.frag",  "vertexShaderCode3D.vert",
                               "vertexShaderCode3D.frag", "vertexShaderCode3DS.vert", "vertexShaderCode3DS.frag",
                               "detphRTTShader.vert",     "detphRTTShader.frag",      "composeShader.vert",
                               "composeShader.frag",      "ssaoShader.vert",          "ssaoShader.frag",
                               "VGaussianShader.vert",    "HGaussianShader.vert",     "gaussianShader.frag",
                               "noTransformShader.vert",  "brightnessShader.frag",    "fxaaShader.vert",
                               "fxaaShader.frag",         "dofShader.vert",           "dofShader.frag"};
        for (const char* name : names)
            writeFileBytes(folder / (std::string("shader/") + name),
                           readFileBytes(std::string(QV_TEST_DATA_DIR) + "/shader/" + name));
    }

    TestActivity* activity = nullptr;
    CEGL20Renderer* gl = nullptr;
};

bool has(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// The post-processing programs: compiled when a pass first needs one, not at the start.
const BuiltinProgram postPrograms[] = {BuiltinProgram::fxaa,      BuiltinProgram::dof,
                                       BuiltinProgram::ssao,      BuiltinProgram::vGaussian,
                                       BuiltinProgram::hGaussian, BuiltinProgram::brightness};
// Same order as postPrograms. It holds the addresses of the globals, not their values: the array
// is set up before a renderer exists, while the tests want what the globals hold after compiling.
CShaderProgram** const postProgramGlobals[] = {&programFxaa,      &programDof,       &programSsao,
                                               &programVGaussian, &programHGaussian, &programBrightness};

}  // namespace

// An empty folder leaves only the built-in sources. The test first looks at what the start
// compiled, then at what the first use of a pass adds.
TEST_F(BuiltinProgramsOnMesa, WithoutShaderFilesTheBuiltinSourcesServe)
{
    TempFolder folder;
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    // Lines with this tag report a shader that failed to build, as the fallback test below
    // provokes.
    EXPECT_FALSE(has(run.log, "TAG: Shader\t")) << run.log;

    // Filled after start(), because it copies the pointers as they are now. The depth program's
    // bone variant is among them, unlike those of the 3D program.
    CShaderProgram* const builtins[] = {program2D,    program3D,         program3DNoTexCoords, programSolidColor,
                                        programDepth, programDepthBones, programCompose};
    for (CShaderProgram* program : builtins) {
        ASSERT_NE(program, nullptr);
        EXPECT_NE(program->glProgram, 0u);
    }
    // None of the post-processing programs is compiled at the start; the first pass that needs
    // one compiles it, and each builds from its built-in sources.
    for (CShaderProgram** global : postProgramGlobals)
        EXPECT_EQ(*global, nullptr);
    EXPECT_FALSE(has(run.log, "loading FXAA")) << run.log;
    // Compiling on first use searches the current folder, so the empty one must be current again
    // for the built-in sources to be chosen.
    CurrentDirectory inFolder(folder.path());
    CFxaaPass* fxaa = gl->createFxaaPass();
    EXPECT_NE(fxaa, nullptr);
    gl->deleteFxaaPass(fxaa);
    // The program outlives the pass that caused its compiling.
    ASSERT_NE(programFxaa, nullptr);
    {
        // A recompile would reuse the freed table entry: its loading line tells it.
        StderrCapture capture;
        // A second pass must find the compiled program and write no loading line.
        gl->deleteFxaaPass(gl->createFxaaPass());
        for (BuiltinProgram program : postPrograms)
            gl->postProgram(program);
        EXPECT_FALSE(has(capture.text(), "loading FXAA")) << "compiled once";
        // Shows that the capture does see loading lines, so the missing FXAA line above means
        // something.
        EXPECT_TRUE(has(capture.text(), "loading DOF")) << capture.text();
    }
    for (CShaderProgram** global : postProgramGlobals) {
        ASSERT_NE(*global, nullptr);
        EXPECT_NE((*global)->glProgram, 0u);
    }
    // The bone variants of the 3D program have no built-in sources.
    EXPECT_EQ(program3DBones, nullptr);
    EXPECT_EQ(program3DNoTexCoordsBones, nullptr);
    // The loading line directly followed by the failure line: with neither file nor built-in
    // source there is nothing to compile.
    EXPECT_TRUE(has(run.log, "loading WBones 3D Shader\n\nTAG: TalvenordixGameEngine\t\nunable to load 3D Shader\n"))
        << run.log;
    // The simple built-in 3D program has no lights.
    EXPECT_EQ(program3D->loc.lightProp, -1);
    EXPECT_GE(programDepthBones->loc.gBones, 0);
}

// With the whole set of files in place nothing may fail, neither at the start nor when the
// post-processing programs are asked for.
TEST_F(BuiltinProgramsOnMesa, WithTheShaderFilesEveryProgramLoads)
{
    TempFolder folder;
    copyShaderFiles(folder);
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    EXPECT_FALSE(has(run.log, "TAG: Shader\t")) << run.log;
    EXPECT_FALSE(has(run.log, "unable")) << run.log;

    {
        CurrentDirectory inFolder(folder.path());
        StderrCapture capture;
        for (BuiltinProgram program : postPrograms)
            gl->postProgram(program);
        EXPECT_FALSE(has(capture.text(), "TAG: Shader\t")) << capture.text();
        EXPECT_FALSE(has(capture.text(), "unable")) << capture.text();
    }
    // Listed only after the postProgram calls, since the last six pointers are null until then.
    CShaderProgram* const all[] = {program2D,        program3D,         program3DNoTexCoords, program3DNoTexCoordsBones,
                                   program3DBones,   programSolidColor, programDepth,         programDepthBones,
                                   programCompose,   programFxaa,       programDof,           programSsao,
                                   programVGaussian, programHGaussian,  programBrightness};
    for (CShaderProgram* program : all)
        ASSERT_NE(program, nullptr);
    // Tells that the file's source is in use: the built-in 3D program has -1 here.
    EXPECT_GE(program3D->loc.lightProp, 0);
    EXPECT_GE(program3DBones->loc.gBones, 0);
    // Mesa's start-up raises the quality to its maximum, which builds the shadow samplers in.
    EXPECT_EQ(shadowQuality, 3);
    EXPECT_GE(program3D->loc.depthShadow3, 0);
    EXPECT_TRUE(gl->variantDefines.empty());
}

TEST_F(BuiltinProgramsOnMesa, ShaderFileThatDoesNotBuildFallsBackToTheBuiltinSource)
{
    TempFolder folder;
    copyShaderFiles(folder);
    // Written after the copying, which would otherwise replace it, and before start(). Only the
    // vertex shader is broken; its fragment file stays intact.
    writeFileBytes(folder / "shader/vertexShaderCode2D.vert", "void main() { gl_Position = undeclared; }\n");
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    EXPECT_TRUE(has(run.log, "TAG: Shader\tCould not compile vshader\n")) << run.log;
    EXPECT_TRUE(has(run.log, "TAG: Shader\tCould not compile vshader:0:")) << "with the info log: " << run.log;
    ASSERT_NE(program2D, nullptr);
    // This line would mean that the built-in source had failed too.
    EXPECT_FALSE(has(run.log, "unable to load 2D Shader")) << run.log;
}

TEST_F(BuiltinProgramsOnMesa, SelectionMaskAndShadowQuality)
{
    TempFolder folder;
    copyShaderFiles(folder);
    // Cleared before start(), because the constructor already goes by the mask. The other bits
    // stay set, so program3D is still there for the checks at the end.
    shaderSelectionMask &=
        ~(selectNoTexCoords3D | selectBones3D | selectNoTexCoordsBones3D | selectFxaa | selectDof | selectBrightness);
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    EXPECT_EQ(program3DNoTexCoords, nullptr);
    EXPECT_EQ(program3DBones, nullptr);
    EXPECT_EQ(gl->createFxaaPass(), nullptr) << "a program left out is not compiled for its pass either";
    EXPECT_EQ(programFxaa, nullptr);
    {
        // Nor when its pass comes with values of its own, which rebuild a program that is there.
        CurrentDirectory inFolder(folder.path());
        StderrCapture capture;
        const Vector2D point(0.25f, 0.5f);
        EXPECT_EQ(gl->createDofPass(&point, 30.0f, 0.5f), nullptr);
        EXPECT_EQ(gl->createBloomPass(64, 64, 1, true, 0.75f), nullptr);
        EXPECT_EQ(programDof, nullptr);
        EXPECT_EQ(programBrightness, nullptr);
        EXPECT_FALSE(has(capture.text(), "loading DOF")) << capture.text();
        EXPECT_FALSE(has(capture.text(), "loading Brightness")) << capture.text();
        // The refused bloom pass came with 0.75; the factor has to be 0.5 again for the
        // BRIGHTFACTOR check at the end of the test.
        gl->applyBloomParameters(false, 0.5f);  // the stored values again
    }
    // A variant that is left out is not even tried, so its name never reaches the log.
    EXPECT_FALSE(has(run.log, "noTexCoords")) << run.log;

    {
        StderrCapture capture;
        gl->setShadowQuality(3);  // the current one
        // An explicit reload keeps to the mask as well.
        gl->loadSceneShaders();
        gl->setShadowQuality(0);
        EXPECT_FALSE(has(capture.text(), "noTexCoords"));
        EXPECT_FALSE(has(capture.text(), "setShadowQuality: 3"));
        EXPECT_TRUE(has(capture.text(), "TAG: TalvenordixGameEngine\tsetShadowQuality: 0\n"));
    }
    // At quality 0 the prelude has no SHADOW define, so the rebuilt program has no shadow sampler.
    EXPECT_EQ(program3D->loc.depthShadow, -1);
    EXPECT_TRUE(has(gl->fragmentPrelude, "#define BRIGHTFACTOR 0.500000\n"));
    EXPECT_FALSE(has(gl->fragmentPrelude, "SHADOW"));
}

// The steps run in order on one renderer and build on each other: the 0.75 set by the second still
// shows in the fourth.
TEST_F(BuiltinProgramsOnMesa, PreludeSwitchesRebuildAndReloadOnlyWhatChanged)
{
    TempFolder folder;
    copyShaderFiles(folder);
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    // Stays in force for the whole test, since several steps load shader files again.
    CurrentDirectory inFolder(folder.path());

    struct Step
    {
        const char* what;
        bool (*apply)(CEGL20Renderer&);
        // True when the call changed something. That does not imply a reload: specular textures
        // return true and only alter the prelude.
        bool result;
        const char* reloaded;  // the loading line, or null when nothing reloads
        // Looked for as one piece, so two defines in a string must be neighbours. In the fourth
        // step BRIGHTFACTOR directly followed by DOFFOCALDEPTH proves that DOFAUTOFOCUS, which
        // stood before DOFFOCALDEPTH, is gone.
        const char* preludeLine;
    } steps[] = {
        {"bloom with the stored values", [](CEGL20Renderer& r) { return r.applyBloomParameters(false, 0.5f); }, false,
         nullptr, "#define BRIGHTFACTOR 0.500000\n"},
        {"bloom with a new factor", [](CEGL20Renderer& r) { return r.applyBloomParameters(true, 0.75f); }, true,
         "loading Brightness", "#define LINEARBRIGHTNESS\n#define BRIGHTFACTOR 0.750000\n"},
        {"depth of field with a focus point",
         [](CEGL20Renderer& r) {
             // This point outlasts the step: the unchanged step below passes null and still finds
             // 0.25 and 0.5 in DOFFOCUS.
             Vector2D point(0.25f, 0.5f);
             return r.applyDofParameters(&point, 60.0f, 0.94f);
         },
         true, "loading DOF", "#define DOFAUTOFOCUS\n#define DOFFOCALDEPTH float(0.940000)\n"},
        {"depth of field without a point: autofocus goes off",
         [](CEGL20Renderer& r) { return r.applyDofParameters(nullptr, 60.0f, 0.94f); }, true, "loading DOF",
         "#define BRIGHTFACTOR 0.750000\n#define DOFFOCALDEPTH float(0.940000)\n"},
        {"depth of field unchanged", [](CEGL20Renderer& r) { return r.applyDofParameters(nullptr, 60.0f, 0.94f); },
         false, nullptr, "#define DOFFOCUS vec2(float(0.250000), float(0.500000))\n"},
        {"specular textures", [](CEGL20Renderer& r) { return r.setSpecularTexture(true); }, true, nullptr,
         "#define SPECULARTEXTURE\n"},
        {"specular textures again", [](CEGL20Renderer& r) { return r.setSpecularTexture(true); }, false, nullptr,
         "#define SPECULARTEXTURE\n"},
        {"bump mapping on Mesa", [](CEGL20Renderer& r) { return r.setBumpMapping(true); }, true, nullptr,
         "#define BUMPMAPPING\n"},
    };
    for (const Step& step : steps) {
        // A new capture for each step, so a loading line can only come from that step.
        StderrCapture capture;
        EXPECT_EQ(step.apply(*gl), step.result) << step.what;
        const std::string log = capture.text();
        if (step.reloaded)
            EXPECT_TRUE(has(log, step.reloaded)) << step.what;
        else
            EXPECT_FALSE(has(log, "loading")) << step.what;
        EXPECT_TRUE(has(gl->fragmentPrelude, step.preludeLine)) << step.what << "\n" << gl->fragmentPrelude;
        EXPECT_FALSE(has(log, "TAG: Shader\t")) << log;
    }
}

// Takes the other start-up branch with the same files and checks where its programs and prelude
// differ from Mesa's.
TEST_F(BuiltinProgramsOnMesa, OpenGLESLibraryBranchKeepsItsShadowLevels)
{
    TempFolder folder;
    copyShaderFiles(folder);
    // Has to be set before start(), since the constructor picks the branch; TearDown sets it back
    // to 0.
    skipMesaFlag = 1;
    Startup run = start(folder.path());
    ASSERT_TRUE(run.surface) << run.log;
    EXPECT_TRUE(has(run.log, "OGLES 2 Renderer")) << run.log;
    EXPECT_FALSE(has(run.log, "TAG: Shader\t")) << run.log;
    // Mesa's branch reaches 3 with the same files. Quality 2 appears in the prelude as
    // SHADOWQUALITY 1.
    EXPECT_EQ(shadowQuality, 2);
    EXPECT_TRUE(has(gl->fragmentPrelude, "#define SHADOW\n#define SHADOWQUALITY 1\n")) << gl->fragmentPrelude;
    EXPECT_GE(program3D->loc.depthShadow, 0);
    // No gBones block on this branch, and bump mapping leaves the programs alone.
    EXPECT_EQ(program3DBones->loc.gBones, -1);
    // The setting is accepted and reported as changed, yet the prelude stays without its define.
    EXPECT_TRUE(gl->setBumpMapping(true));
    EXPECT_FALSE(has(gl->fragmentPrelude, "BUMPMAPPING"));
}
