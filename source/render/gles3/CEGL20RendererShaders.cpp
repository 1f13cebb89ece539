// Shader side of the renderer: compiling and linking programs, the built-in programs with their
// files under "shader/" and their fallback sources, and the lighting prelude with its switches.

#include "CEGL20Renderer.h"

#include "BuiltinShaderSources.h"
#include "CBloomPass.h"
#include "CDofPass.h"
#include "CFileHandle.h"
#include "CShaderProgram.h"
#include "GLContext.h"
#include "GLFunctionTable.h"
#include "Light.h"
#include "Log.h"
#include "ShaderCompiler.h"
#include "ShaderPrelude.h"
#include "Vector2D.h"

#include <string>

using namespace GLFunctionTable;

namespace {

// Everything a built-in program's loader needs to know.
struct BuiltinProgramInfo
{
    // The address of the global pointer rather than its value, because loadBuiltinProgram replaces
    // the program behind it.
    CShaderProgram** global;
    const char* loadingText;
    const char* unableText;
    const char* vertexFile;  // under "shader/"; null: built-in sources only
    const char* fragmentFile;
    bool spirv;                          // ".spv" binaries are tried first where the context takes them
    const char* variantDefines;          // null: not a variant loader
    const BuiltinShaderSource* builtin;  // null: files only
    bool setsScreenResolution;           // screenResX/Y take the post-processing texel size
};

const char* const noTexCoords = "#define NOTEXCOORDS\n";
const char* const bones = "#define BONES\n";
const char* const noTexCoordsBones = "#define NOTEXCOORDS\n#define BONES\n";

// Indexed by BuiltinProgram.
const BuiltinProgramInfo builtinPrograms[] = {
    {&program2D, "\nloading 2D Shader\n", "\nunable to load 2D Shader\n", "vertexShaderCode2D.vert",
     "vertexShaderCode2D.frag", true, nullptr, &builtin2DSource, false},
    {&program3D, "\nloading 3D Shader\n", "\nunable to load 3D Shader\n", "vertexShaderCode3D.vert",
     "vertexShaderCode3D.frag", true, nullptr, &builtinSimple3DSource, false},
    {&program3DNoTexCoords, "\nloading 3D Shader noTexCoords\n", "\nunable to load 3D Shader\n",
     "vertexShaderCode3D.vert", "vertexShaderCode3D.frag", false, noTexCoords, &builtinSimple3DSource, false},
    {&program3DNoTexCoordsBones, "\nloading noTex WBones 3D Shader\n", "\nunable to load 3D Shader\n",
     "vertexShaderCode3D.vert", "vertexShaderCode3D.frag", false, noTexCoordsBones, nullptr, false},
    {&program3DBones, "\nloading WBones 3D Shader\n", "\nunable to load 3D Shader\n", "vertexShaderCode3D.vert",
     "vertexShaderCode3D.frag", false, bones, nullptr, false},
    {&programSolidColor, "\nloading 3D SolidColor Shader\n", "\nunable to load 3D SolidColor Shader\n",
     "vertexShaderCode3DS.vert", "vertexShaderCode3DS.frag", false, nullptr, &builtinSolidColorSource, false},
    {&programDepth, "\nloading RTT Shader\n", "\nunable to load RTT Shader\n", "detphRTTShader.vert",
     "detphRTTShader.frag", false, nullptr, &builtinDepthSource, false},
    {&programDepthBones, "\nloading Depth RTT WBones\n", "\nunable to Depth RTT WBones\n", nullptr, nullptr, false,
     noTexCoordsBones, &builtinDepthBonesSource, false},
    {&programCompose, "\nloading compose\n", "\nunable to load compose Shader\n", "composeShader.vert",
     "composeShader.frag", true, nullptr, &builtinComposeSource, false},
    {&programSsao, "\nloading ssao\n", "\nunable to load ssao Shader\n", "ssaoShader.vert", "ssaoShader.frag", false,
     nullptr, &builtinSsaoSource, true},
    {&programVGaussian, "\nloading VGaussian\n", "\nunable to load VGaussian Shader\n", "VGaussianShader.vert",
     "gaussianShader.frag", false, nullptr, &builtinVGaussianSource, false},
    {&programHGaussian, "\nloading HGaussian\n", "\nunable to load HGaussian Shader\n", "HGaussianShader.vert",
     "gaussianShader.frag", false, nullptr, &builtinHGaussianSource, false},
    {&programBrightness, "\nloading Brightness\n", "\nunable to load Brightness Shader\n", "noTransformShader.vert",
     "brightnessShader.frag", false, nullptr, &builtinBrightnessSource, false},
    {&programFxaa, "\nloading FXAA\n", "\nunable to load FXAA Shader\n", "fxaaShader.vert", "fxaaShader.frag", false,
     nullptr, &builtinFxaaSource, true},
    {&programDof, "\nloading DOF\n", "\nunable to load DOF Shader\n", "dofShader.vert", "dofShader.frag", false,
     nullptr, &builtinDofSource, false},
};

// The enumerator's value is the index and is not checked, so a new BuiltinProgram needs its row at
// the same position in the table.
const BuiltinProgramInfo& infoOf(BuiltinProgram program)
{
    return builtinPrograms[static_cast<int>(program)];
}

// Sets the caller's handle to null, so closing it twice does no harm.
void closeFile(CFileHandle*& file)
{
    if (file)
        CFileHandle::close(file);
    file = nullptr;
}

// Opens "shader/<vertex><suffix>" and "shader/<fragment><suffix>", fragment first; both or neither.
bool openPair(const BuiltinProgramInfo& info, const char* suffix, CFileHandle*& vertex, CFileHandle*& fragment)
{
    // The suffix follows the full file name: ".spv" gives "shader/vertexShaderCode2D.vert.spv".
    fragment = CFileHandle::openRead(std::string("shader/") + info.fragmentFile + suffix);
    vertex = CFileHandle::openRead(std::string("shader/") + info.vertexFile + suffix);
    if (vertex && fragment)
        return true;
    // One of the two may have opened; it is closed, and both handles go back as null, ready for a
    // try with another suffix.
    closeFile(vertex);
    closeFile(fragment);
    return false;
}

bool selected(uint32_t bit)
{
    return (shaderSelectionMask & bit) != 0;
}

// The post-processing programs, which are compiled when a pass first needs them.
struct PostProgram
{
    BuiltinProgram program;
    uint32_t bit;
};
// The bit has two uses: in shaderSelectionMask it allows the program, and in postProgramsTried it
// records that its one load on demand has been made.
const PostProgram postPrograms[] = {
    {BuiltinProgram::fxaa, selectFxaa},           {BuiltinProgram::dof, selectDof},
    {BuiltinProgram::ssao, selectSsao},           {BuiltinProgram::vGaussian, selectVGaussian},
    {BuiltinProgram::hGaussian, selectHGaussian}, {BuiltinProgram::brightness, selectBrightness},
};

// The programs of the lighting shader, which the renderer also builds per light layout.
bool isLightingProgram(BuiltinProgram program)
{
    return program == BuiltinProgram::program3D || program == BuiltinProgram::program3DNoTexCoords ||
        program == BuiltinProgram::program3DNoTexCoordsBones || program == BuiltinProgram::program3DBones;
}

// Above the light layout's 24 bits in a build's key: the material textures it leaves out, and
// whether it lights each pixel (a normal map bends the normal within a face) rather than each
// vertex.
constexpr uint32_t withoutLayers = 1u << 24, withoutEmission = 1u << 25, withoutDiffuse = 1u << 26,
                   lightingPerPixel = 1u << 27;

// The defines that fix a light layout, and the textures left out, in a lighting program.
std::string layoutDefines(uint32_t key)
{
    // The key holds the light count in bits 0 to 7, directional flags from bit 8, aimed flags from
    // bit 16 and the material bits from 24. Key 0x10102 gives LIGHTS 2, DIRECTIONAL0 and AIMED0
    // true with CASTS0, both false for light 1, and VERTEXLIGHTING, as bit 27 is clear.
    const uint32_t count = key & 0xFFu;
    std::string text = "#define LIGHTLAYOUT\n#define LIGHTS " + std::to_string(count) + "\n";
    for (uint32_t i = 0; i < count; ++i) {
        const std::string k = std::to_string(i);
        text += "#define DIRECTIONAL" + k + ((key >> (8 + i)) & 1u ? " true\n" : " false\n");
        text += "#define AIMED" + k + ((key >> (16 + i)) & 1u ? " true\n" : " false\n");
        // Stops at three because uploadLightUniforms gives shadow maps only to the first three
        // enabled lights.
        if (i < 3 && ((key >> (8 + i)) & 1u) != 0)
            text += "#define CASTS" + k + "\n";  // the lights that the shadow maps darken
    }
    if (!(key & lightingPerPixel))
        text += "#define VERTEXLIGHTING\n";
    if (key & withoutLayers)
        text += "#define NOLAYERS\n";
    if (key & withoutEmission)
        text += "#define NOEMISSION\n";
    if (key & withoutDiffuse)
        text += "#define NODIFFUSE\n";
    return text;
}

}  // namespace

// Compiles into the given entry with the two preludes and whatever variantDefines holds at the
// time, so callers that need other defines set them beforehand.
bool CEGL20Renderer::compileProgram(CShaderProgram* program, const void* vertexCode, int vertexLength,
                                    const void* fragmentCode, int fragmentLength, bool spirv)
{
    if (!program)
        return false;
    const ShaderStageTexts texts = {vertexPrelude, fragmentPrelude, variantDefines};
    // An entry already marked free does not count as current, and 0 is passed in place of its GL
    // name.
    const bool currentUsable = currentProgram && !currentProgram->isFree;
    return compileShaderProgram(*program, texts, vertexCode, vertexLength, fragmentCode, fragmentLength, spirv,
                                !oglesBackendLive(), currentUsable ? currentProgram->glProgram : 0);
}

// Replaces a built-in program. The old one is deleted first, then the sources are tried in turn:
// the SPIR-V pair, the text files, the built-in text. The result goes into the global even when it
// is null, so after a failure the old program is gone.
CShaderProgram* CEGL20Renderer::loadBuiltinProgram(BuiltinProgram which)
{
    const BuiltinProgramInfo& info = infoOf(which);
    CShaderProgram*& global = *info.global;
    // The builds go along with their program. They are found by its address, and createProgram may
    // hand the freed entry to another program, which would then inherit sources that are not its
    // own.
    if (global) {
        dropLightingBuilds(global);
        deleteProgram(global);
        global = nullptr;
    }
    // Stays set until the program is made: compileProgram puts it into the shader, and
    // keepLightingSources stores it for later builds.
    if (info.variantDefines)
        variantDefines = info.variantDefines;

    CFileHandle* vertexFile = nullptr;
    CFileHandle* fragmentFile = nullptr;
    bool haveFiles = false, spirvPair = false;
    if (info.vertexFile) {
        if (info.spirv && spirvBinariesAccepted())
            spirvPair = haveFiles = openPair(info, ".spv", vertexFile, fragmentFile);
        // Tried when the binaries are not accepted or when either file of that pair is missing.
        if (!haveFiles)
            haveFiles = openPair(info, "", vertexFile, fragmentFile);
    }
    log(engineTag, info.loadingText);

    CShaderProgram* program = nullptr;
    // A SPIR-V pair takes the other branch: it has no text to which the defines of a light layout
    // could be added, so such a program gets no builds.
    if (haveFiles && isLightingProgram(which) && !spirvPair) {
        // Kept as text: the builds for light layouts compile it again.
        size_t vertexCount = 0, fragmentCount = 0;
        char* vertexCode = CFileHandle::readAll(vertexFile, &vertexCount);
        char* fragmentCode = CFileHandle::readAll(fragmentFile, &fragmentCount);
        if (vertexCode && fragmentCode) {
            program = createProgram(vertexCode, 0, fragmentCode, 0, 0, false);
            // Must run before the buffers are freed, as it copies the text.
            keepLightingSources(program, vertexCode, fragmentCode);
        }
        freeFileBuffer(vertexCode);
        freeFileBuffer(fragmentCode);
        closeFile(vertexFile);
        closeFile(fragmentFile);
    } else if (haveFiles) {
        program = createProgramFromFiles(vertexFile, fragmentFile, 0);
        closeFile(vertexFile);
        closeFile(fragmentFile);
    }
    // A file pair that does not build falls back to the built-in sources, like missing files.
    if (!program && info.builtin) {
        program = createProgram(info.builtin->vertex, 0, info.builtin->fragment, 0, 0, false);
        // The built-in text is kept as well, so the fallback program can also be specialised.
        if (isLightingProgram(which))
            keepLightingSources(program, info.builtin->vertex, info.builtin->fragment);
    }

    global = program;
    if (!program)
        log(engineTag, info.unableText);
    if (info.variantDefines)
        variantDefines.clear();

    // These uniforms can only be set on the program in use, so it is bound here and remains the
    // current program. They hold the size of one texel: a width of 1280 gives 1 / 1280 =
    // 0.00078125.
    if (program && info.setsScreenResolution) {
        bindProgram(program);
        if (program->loc.screenResX >= 0)
            setUniform1f(program->loc.screenResX, 1.0f / static_cast<float>(postProcessWidth));
        if (program->loc.screenResY >= 0)
            setUniform1f(program->loc.screenResY, 1.0f / static_cast<float>(postProcessHeight));
    }
    return program;
}

// Stores what is needed to compile a lighting program again. It has to run while variantDefines
// still holds the program's own defines. Null, from a failed compile, is ignored.
void CEGL20Renderer::keepLightingSources(CShaderProgram* program, const char* vertex, const char* fragment)
{
    if (!program)
        return;
    LightingSources sources;
    sources.program = program;
    sources.vertex = vertex;
    sources.fragment = fragment;
    sources.defines = variantDefines;
    lightingSources.push_back(std::move(sources));
    // With builds in use the general program is seldom drawn with, so its GL part is given back at
    // once; ensureCompiled makes it again when it is needed.
    if (specialiseLighting)
        releaseLightingProgram(program);
}

// Compiles kept sources with the given defines. With an entry it compiles in place, so pointers to
// that program stay valid; without one it takes a new entry from the table. Returns null on
// failure.
CShaderProgram* CEGL20Renderer::compileLighting(const LightingSources& sources, const std::string& defines,
                                                CShaderProgram* entry)
{
    // variantDefines is the only way to pass defines to compileProgram, so it is exchanged for the
    // compile and restored whether that succeeds or not.
    const std::string kept = variantDefines;
    variantDefines = defines;
    const char* vertex = sources.vertex.c_str();
    const char* fragment = sources.fragment.c_str();
    CShaderProgram* made = entry ? (compileProgram(entry, vertex, 0, fragment, 0, false) ? entry : nullptr)
                                 : createProgram(vertex, 0, fragment, 0, 0, false);
    variantDefines = kept;
    return made;
}

// Switching on gives back the general programs. Switching off keeps the existing builds, but
// lightingBuild then returns the general program, which ensureCompiled compiles again on its next
// use.
void CEGL20Renderer::setLightingBuilds(bool on)
{
    specialiseLighting = on;
    if (on)
        for (const LightingSources& sources : lightingSources)
            releaseLightingProgram(sources.program);
}

// Gives back only the GL program. The table entry stays taken, with glProgram at 0, so pointers to
// it remain good and ensureCompiled can see that a compile is due. The current program is left
// alone, since draws still use it.
void CEGL20Renderer::releaseLightingProgram(CShaderProgram* program)
{
    // Each compiled lighting program holds about 2 MB of the GL's memory.
    if (!program || program == currentProgram || program->glProgram == 0)
        return;
    glDeleteProgram(program->glProgram);
    program->glProgram = 0;
}

// Compiles a lighting program again if releaseLightingProgram has given back its GL part.
// useProgram calls it after lightingBuild, because the general program may be the one returned
// there.
bool CEGL20Renderer::ensureCompiled(CShaderProgram* program)
{
    if (program->glProgram != 0)
        return true;  // also every program that is no lighting program
    for (const LightingSources& sources : lightingSources) {
        if (sources.program != program)
            continue;
        // Uses the defines stored with the sources, without a light layout, so the result is the
        // general program again.
        const bool compiled = compileLighting(sources, sources.defines, program) != nullptr;
        if (!compiled)
            log(engineTag, "the lighting program does not compile again");
        return compiled;
    }
    return true;
}

void CEGL20Renderer::dropLightingBuilds(CShaderProgram* program)
{
    for (auto it = lightingSources.begin(); it != lightingSources.end(); ++it) {
        if (it->program != program)
            continue;
        // A build that failed is stored as null, which deleteProgram accepts.
        for (const auto& build : it->builds)
            deleteProgram(build.second);
        // Erasing invalidates the iterator, so the method returns at once.
        lightingSources.erase(it);
        return;
    }
}

// Packs the enabled lights into the low 24 bits of a build's key. Take an aimed directional light,
// a disabled one and an enabled light with neither property: the count is 2, the first light sets
// bit 0 of both flag fields, and the result is 2 | 0x100 | 0x10000 = 0x10102. The disabled light
// takes up no place.
uint32_t CEGL20Renderer::lightLayout() const
{
    // The same walk as the light upload: enabled lights in list order, up to the maximum.
    uint32_t count = 0, directional = 0, aimed = 0;
    for (Light* light : lights) {
        // Each flag field has eight bits, so a ninth light would spill into the next field.
        if (count >= maxLights || count >= 8)
            break;
        if (!light->isEnabled())
            continue;
        if (light->isDirectional())
            directional |= 1u << count;
        // A set direction is normalised, so it is aimed exactly when a component is not 0.
        const float* block = light->parameterBlock();
        if (block[20] != 0.0f || block[21] != 0.0f || block[22] != 0.0f)
            aimed |= 1u << count;
        ++count;
    }
    return count | directional << 8 | aimed << 16;
}

void CEGL20Renderer::setMaterialTextures(bool diffuse, bool layers, bool emission)
{
    // Stored inverted and already in place for buildKey: a bit is set for a texture that is
    // absent, so a material with all of them gives 0. The choice takes effect at the next
    // useProgram.
    materialTextureBits =
        (diffuse ? 0u : withoutDiffuse) | (layers ? 0u : withoutLayers) | (emission ? 0u : withoutEmission);
}

void CEGL20Renderer::setPixelLighting(bool normalMap, bool large)
{
    materialNormalMap = normalMap;
    largeFaces = large;
}

uint32_t CEGL20Renderer::buildKey() const
{
    // Light is computed per vertex only if vertexLighting is on, the faces are not large, and no
    // normal map is in effect. A normal map while bump mapping is off does not count.
    const bool perPixel = !vertexLighting || largeFaces || (materialNormalMap && bumpMappingEnabled);
    return lightLayout() | materialTextureBits | (perPixel ? lightingPerPixel : 0u);
}

// Finds or makes the variant of a lighting program for the present lights and material. A program
// without kept sources, which includes one that is itself a build, comes back unchanged.
CShaderProgram* CEGL20Renderer::lightingBuild(CShaderProgram* program)
{
    if (!specialiseLighting || lightingSources.empty())
        return program;
    for (LightingSources& sources : lightingSources) {
        if (sources.program != program)
            continue;
        const uint32_t key = buildKey();
        // A null build records an earlier failure. The general program is used for that key,
        // without compiling again at each call.
        for (const auto& build : sources.builds)
            if (build.first == key)
                return build.second ? build.second : program;
        // The sources reference points into lightingSources, so nothing on this path may add to or
        // erase from that list. The new build takes a program table entry, so a full table also
        // ends in null.
        CShaderProgram* made = compileLighting(sources, sources.defines + layoutDefines(key), nullptr);
        if (!made)
            log(engineTag, "no lighting program for " + std::to_string(key & 0xFFu) + " lights; the general one draws");
        // Failures are stored too; the lookup above depends on it.
        sources.builds.emplace_back(key, made);
        return made ? made : program;
    }
    return program;
}

// Compiles with the preludes as they are now. After a change of a lighting switch, this is how the
// programs come to use it.
void CEGL20Renderer::loadSceneShaders()
{
    loadBuiltinProgram(BuiltinProgram::program3D);
    reloadSceneVariants();
}

// Names the first of the two indispensable programs that is absent, or returns null if both are
// loaded.
const char* CEGL20Renderer::missingProgram() const
{
    if (!program2D)
        return "2D (shader/vertexShaderCode2D)";
    if (!program3D)
        return "3D (shader/vertexShaderCode3D)";
    return nullptr;
}

// Results are not checked: a variant that does not build leaves its global null, and the others
// are still loaded.
void CEGL20Renderer::reloadSceneVariants()
{
    if (selected(selectNoTexCoords3D))
        loadBuiltinProgram(BuiltinProgram::program3DNoTexCoords);
    if (selected(selectBones3D))
        loadBuiltinProgram(BuiltinProgram::program3DBones);
    if (selected(selectNoTexCoordsBones3D))
        loadBuiltinProgram(BuiltinProgram::program3DNoTexCoordsBones);
}

// Returns false as soon as a program fails that drawing cannot do without. The two bone variants
// of the 3D program may fail without stopping the start.
bool CEGL20Renderer::loadStartupPrograms()
{
    if (!loadBuiltinProgram(BuiltinProgram::program2D))
        return false;
    if (!loadBuiltinProgram(BuiltinProgram::program3D))
        return false;
    if (selected(selectNoTexCoords3D) && !loadBuiltinProgram(BuiltinProgram::program3DNoTexCoords))
        return false;
    if (selected(selectNoTexCoordsBones3D))
        loadBuiltinProgram(BuiltinProgram::program3DNoTexCoordsBones);
    if (selected(selectBones3D))
        loadBuiltinProgram(BuiltinProgram::program3DBones);

    // Goes for the highest quality at once. If it differs from the present one, the 3D program and
    // its variants are compiled again, and setShadowQuality itself drops to 0 if that fails.
    setShadowQuality(getMaxShadowQuality());
    // setShadowQuality returns early when the quality is unchanged, so the preludes are built here
    // in any case before the remaining programs are compiled.
    createLightingShaderSource();

    struct Step
    {
        uint32_t bit;
        BuiltinProgram program;
        bool required;
    };
    const Step steps[] = {
        {selectSolidColor, BuiltinProgram::solidColor, true},
        {selectDepth, BuiltinProgram::depth, true},
        {selectDepthBones, BuiltinProgram::depthBones, true},
        {selectCompose, BuiltinProgram::compose, true},
    };
    // The load comes before the test of required, so a step that is not required would still be
    // tried.
    for (const Step& step : steps)
        if (selected(step.bit) && !loadBuiltinProgram(step.program) && step.required)
            return false;
    return true;
}

void CEGL20Renderer::markProgramsLightsDirty()
{
    // Every entry, free ones included: a table with a free entry in the middle still has used
    // entries after it.
    for (int i = 0; i < programTableSize; ++i)
        if (CShaderProgram* entry = programEntry(i))
            entry->lightsAndFogPending = true;
}

// --- the lighting prelude and its switches ---

void CEGL20Renderer::createLightingShaderSource()
{
    // Gathers the present settings and rebuilds both prelude texts. Programs already compiled keep
    // the old values until they are loaded again, so callers change a setting first, call this
    // next and reload last.
    ShaderPreludeInputs in;
    in.maxLights = static_cast<int32_t>(maxLights);
    in.shadowQuality = shadowQuality;
    in.shadowSupport = getShadowSupport();
    in.specularTexture = specularTextureEnabled;
    in.bumpMapping = bumpMappingEnabled;
    in.mesa = !oglesBackendLive();
    in.linearBrightness = linearBrightness;
    in.brightFactor = brightFactor;
    in.dofAutoFocus = dofAutoFocus;
    in.dofFocusX = dofFocusX;
    in.dofFocusY = dofFocusY;
    in.dofFocalDepth = dofFocalDepth;
    in.dofRange = dofRange;
    vertexPrelude = buildVertexPrelude(in.maxLights);
    fragmentPrelude = buildFragmentPrelude(in);
}

int CEGL20Renderer::getShadowSupport()
{
    return shadowSupport;
}

int CEGL20Renderer::getMaxShadowQuality()
{
    return maxShadowQuality;
}

// Changes the shadow quality and recompiles what depends on it. If the 3D program does not build
// at the new quality, the quality goes to 0, the prelude is made again to match, and the program
// is loaded once more.
void CEGL20Renderer::setShadowQuality(int quality)
{
    if (quality == shadowQuality)
        return;
    shadowQuality = quality;
    createLightingShaderSource();
    if (loadBuiltinProgram(BuiltinProgram::program3D)) {
        log(engineTag, "setShadowQuality: " + std::to_string(quality));
    } else {
        log(engineTag,
            "setShadowQuality: " + std::to_string(quality) + " error could not compile 3d Shader! switch back to 0");
        shadowQuality = 0;
        createLightingShaderSource();
        loadBuiltinProgram(BuiltinProgram::program3D);
    }
    // Done after success and fallback alike, so the variants use the same shadow quality as the 3D
    // program.
    reloadSceneVariants();
}

// Returns whether the value changed. Only the prelude text is renewed, so on true the caller has
// to reload the programs. setBumpMapping works the same way.
bool CEGL20Renderer::setSpecularTexture(bool on)
{
    if (on == specularTextureEnabled)
        return false;
    specularTextureEnabled = on;
    createLightingShaderSource();
    return true;
}

bool CEGL20Renderer::setBumpMapping(bool on)
{
    if (on == bumpMappingEnabled)
        return false;
    // buildKey reads this flag too, so it also affects which build is chosen from the next
    // useProgram on.
    bumpMappingEnabled = on;
    createLightingShaderSource();
    return true;
}

// Returns true when a value changed, whether or not the brightness program was then loaded or
// built. The new values are stored before the prelude is made, because it reads them from the
// members.
bool CEGL20Renderer::applyBloomParameters(bool linear, float factor)
{
    if (linear == linearBrightness && factor == brightFactor)
        return false;
    linearBrightness = linear;
    brightFactor = factor;
    createLightingShaderSource();
    if (selected(selectBrightness))  // one left out is not compiled for new values either
        loadBuiltinProgram(BuiltinProgram::brightness);
    return true;
}

// A null focus point means automatic focus. The last point is kept meanwhile: going from a point
// to null and back to the same point counts as a change both times, through autoFocus alone.
bool CEGL20Renderer::applyDofParameters(const Vector2D* focusPoint, float range, float focalDepth)
{
    bool changed = range != dofRange || focalDepth != dofFocalDepth;
    dofRange = range;
    dofFocalDepth = focalDepth;
    const bool autoFocus = focusPoint != nullptr;
    const bool pointChanged = focusPoint && (focusPoint->x != dofFocusX || focusPoint->y != dofFocusY);
    if (autoFocus != dofAutoFocus) {
        dofAutoFocus = autoFocus;
        changed = true;
    }
    if (pointChanged) {
        dofFocusX = focusPoint->x;
        dofFocusY = focusPoint->y;
        changed = true;
    }
    if (!changed)
        return false;
    createLightingShaderSource();
    if (selected(selectDof))  // one left out is not compiled for new values either
        loadBuiltinProgram(BuiltinProgram::dof);
    return true;
}

// Returns a post-processing program, compiling it on the first request. Programs outside
// postPrograms are returned only if already loaded.
CShaderProgram* CEGL20Renderer::postProgram(BuiltinProgram which)
{
    if (CShaderProgram* loaded = *infoOf(which).global)
        return loaded;
    for (const PostProgram& entry : postPrograms) {
        if (entry.program != which)
            continue;
        // One attempt only, so a shader that does not build is not compiled again for each new
        // pass. The two apply methods call loadBuiltinProgram directly and are not held back by
        // this.
        if (!selected(entry.bit) || (postProgramsTried & entry.bit) != 0)
            return nullptr;
        postProgramsTried |= entry.bit;
        return loadBuiltinProgram(which);
    }
    return nullptr;
}

CBloomPass* CEGL20Renderer::createBloomPass(int width, int height, int levels, bool linear, float factor)
{
    // Comes before postProgram, so that a first load on demand already compiles with the new
    // values.
    applyBloomParameters(linear, factor);  // builds the bright-pass program when they change
    if (!postProgram(BuiltinProgram::brightness) || !postProgram(BuiltinProgram::hGaussian) ||
        !postProgram(BuiltinProgram::vGaussian))
        return nullptr;
    CBloomPass* pass = new CBloomPass;
    pass->create(this, width, height, levels);
    // create returns no result here, so success is read from the two members. A pass that lacks
    // either is deleted, and the caller gets null.
    if (pass->chain && pass->result)
        return pass;
    deleteBloomPass(pass);
    return nullptr;
}

// Returns null when the program is not selected or did not build. Otherwise the caller owns the
// pass and gives it back through deleteDofPass.
CDofPass* CEGL20Renderer::createDofPass(const Vector2D* focusPoint, float range, float focalDepth)
{
    applyDofParameters(focusPoint, range, focalDepth);  // builds the program when they change
    if (!postProgram(BuiltinProgram::dof))
        return nullptr;
    return new CDofPass(this);
}
