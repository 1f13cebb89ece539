/*
 * Holds the selection mask and the shared pointers to the built-in programs, and puts the cached
 * state of a table entry back to its start values.
 */
#include "CShaderProgram.h"

uint32_t shaderSelectionMask = 0xFFFFFFFFu;

CShaderProgram* program2D = nullptr;
CShaderProgram* program3D = nullptr;
CShaderProgram* program3DNoTexCoords = nullptr;
CShaderProgram* program3DNoTexCoordsBones = nullptr;
CShaderProgram* program3DBones = nullptr;
CShaderProgram* programSolidColor = nullptr;
CShaderProgram* programDepth = nullptr;
CShaderProgram* programDepthBones = nullptr;
CShaderProgram* programCompose = nullptr;
CShaderProgram* programFxaa = nullptr;
CShaderProgram* programDof = nullptr;
CShaderProgram* programSsao = nullptr;
CShaderProgram* programVGaussian = nullptr;
CShaderProgram* programHGaussian = nullptr;
CShaderProgram* programBrightness = nullptr;

// The start values are copied from a default-constructed entry, so they are written down only in
// the member initialisers. A cached member added to the class must be copied here too, or the
// entry would carry a value that its next GL program does not hold.
void CShaderProgram::resetCachedValues()
{
    const CShaderProgram fresh;
    loc = fresh.loc;
    boundBoneBuffer = fresh.boundBoneBuffer;
    for (int i = 0; i < 3; ++i)
        combineBlendTex[i] = fresh.combineBlendTex[i];
    lightSetPending = fresh.lightSetPending;
    for (int i = 0; i < 4; ++i)
        color[i] = fresh.color[i];
    shininess = fresh.shininess;
    lightsAndFogPending = fresh.lightsAndFogPending;
    gBonesBindingPending = fresh.gBonesBindingPending;
    enableLightValue = fresh.enableLightValue;
    normalMapEnabled = fresh.normalMapEnabled;
    specularMapEnabled = fresh.specularMapEnabled;
    emissionMapEnabled = fresh.emissionMapEnabled;
}
