#pragma once

#include <cstdint>
#include <string>

class CEGL20Renderer;

// Locations a program caches after linking; -1 means the program does not have the name.
// Member names are the GLSL names.
struct ShaderLocations
{
    // attributes (glGetAttribLocation)
    int32_t vPosition = -1;
    int32_t vTexCoord = -1;
    int32_t vTexCoord2 = -1;
    int32_t vTexCoord3 = -1;
    int32_t vTexCoord4 = -1;
    int32_t vColor = -1;
    int32_t vaNormale = -1;

    // uniforms (glGetUniformLocation), in the order of lookup
    int32_t sColor = -1;
    int32_t uMVPMatrix = -1;
    int32_t uVMatrix = -1;
    int32_t uMMatrix = -1;
    int32_t uPMatrix = -1;
    int32_t textureUnit0 = -1;
    int32_t textureUnit1 = -1;
    int32_t textureUnit2 = -1;
    int32_t textureUnit3 = -1;
    int32_t textureNormal = -1;
    int32_t textureEmission = -1;
    int32_t textureSpecular = -1;
    int32_t textureDepth = -1;
    int32_t combineBlendTex1 = -1;
    int32_t combineBlendTex2 = -1;
    int32_t combineBlendTex3 = -1;
    int32_t depthBiasMatrix = -1;
    int32_t depthBiasMatrix2 = -1;
    int32_t depthBiasMatrix3 = -1;
    int32_t gBones = -1;  // uniform-block index (glGetUniformBlockIndex), looked up on Mesa only
    int32_t shininess = -1;
    int32_t lightPos = -1;
    int32_t lightPosFrag = -1;
    int32_t lightProp = -1;
    int32_t lightCount = -1;
    int32_t depthShadow = -1;
    int32_t depthShadow2 = -1;
    int32_t depthShadow3 = -1;
    int32_t enableLight = -1;
    int32_t enableNormalMap = -1;
    int32_t enableSpecularMap = -1;
    int32_t enableEmissionMap = -1;
    int32_t enableFog = -1;
    int32_t fogStart = -1;
    int32_t fogEnd = -1;
    int32_t fogColor = -1;
    int32_t ambienteColor = -1;
    int32_t eyePos = -1;
    int32_t normalMatrix = -1;
    int32_t targetSize = -1;
    int32_t screenResX = -1;
    int32_t screenResY = -1;
};

// One entry of the renderer's table of 100 GL programs. The renderer owns the table; an entry
// is free until a program is compiled into it and free again after deleteProgram.
// The cached uniform values mirror what the GL program holds, so setters can skip unchanged values.
class CShaderProgram
{
public:
    static constexpr int32_t combineModeStart = 3;
    static constexpr float shininessStart = 0.04f;

    CShaderProgram() = default;

    // Back to the values of a fresh entry: every location -1, every cached uniform value at its
    // start value, every pending flag set. Owner, id, name, free flag and GL program stay.
    void resetCachedValues();

    CEGL20Renderer* owner = nullptr;  // set when the entry is taken
    int32_t id = 0;                   // index in the table, 0-99
    bool isFree = true;
    std::string name;
    int32_t reservedWord1 = 0;
    int32_t reservedWord2 = 0;
    const void* boundBoneBuffer = nullptr;  // bone buffer last bound for this program; only compared
    int32_t combineBlendTex[3] = {combineModeStart, combineModeStart, combineModeStart};  // units 1-3
    uint32_t glProgram = 0;                                                               // 0 until compiled
    ShaderLocations loc;
    bool lightSetPending = true;                    // upload the light set when next made current
    float color[4] = {-1.0f, -1.0f, -1.0f, -1.0f};  // sColor; -1 forces the first upload
    float shininess = shininessStart;
    bool lightsAndFogPending = true;    // lights, fog and ambient colour must be uploaded
    int32_t gBonesBindingPending = -1;  // not 0 until gBones is bound to uniform-buffer binding 0
    int32_t enableLightValue = 0;       // cached enableLight
    bool normalMapEnabled = false;      // cached enableNormalMap
    bool specularMapEnabled = false;    // cached enableSpecularMap
    bool emissionMapEnabled = false;    // cached enableEmissionMap
};

// Bits of shaderSelectionMask: the optional built-in programs that are loaded.
enum ShaderSelectionBit : uint32_t
{
    selectBones3D = 0x1,
    selectNoTexCoordsBones3D = 0x2,
    selectNoTexCoords3D = 0x4,
    selectSolidColor = 0x8,
    selectDepth = 0x10,
    selectDepthBones = 0x20,
    selectCompose = 0x40,
    selectFxaa = 0x80,
    selectDof = 0x100,
    selectSsao = 0x200,
    selectVGaussian = 0x400,
    selectHGaussian = 0x800,
    selectBrightness = 0x1000,
};

// The built-in programs, in the order of the loader table.
enum class BuiltinProgram
{
    program2D,
    program3D,
    program3DNoTexCoords,
    program3DNoTexCoordsBones,
    program3DBones,
    solidColor,
    depth,
    depthBones,
    compose,
    ssao,
    vGaussian,
    hGaussian,
    brightness,
    fxaa,
    dof,
};

// Every bit set at program start; the game clears bits before it creates the renderer.
extern uint32_t shaderSelectionMask;

// The built-in programs, null until their loader succeeded (a failed reload leaves null).
extern CShaderProgram* program2D;
extern CShaderProgram* program3D;
extern CShaderProgram* program3DNoTexCoords;
extern CShaderProgram* program3DNoTexCoordsBones;
extern CShaderProgram* program3DBones;
extern CShaderProgram* programSolidColor;
extern CShaderProgram* programDepth;
extern CShaderProgram* programDepthBones;
extern CShaderProgram* programCompose;
extern CShaderProgram* programFxaa;
extern CShaderProgram* programDof;
extern CShaderProgram* programSsao;
extern CShaderProgram* programVGaussian;
extern CShaderProgram* programHGaussian;
extern CShaderProgram* programBrightness;
