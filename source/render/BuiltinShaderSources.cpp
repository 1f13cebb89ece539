/*
 * Pairs vertex and fragment shader texts into the fallback sources of the built-in programs. Most
 * texts come from the generated include, which sits inside the unnamed namespace so that its names
 * stay private to this file; the others are written out as raw strings. The pairs at the end only
 * point at these texts, and several pairs share one, so an edit to a shared text reaches every
 * program that uses it.
 */
#include "BuiltinShaderSources.h"

namespace {

#include "BuiltinShaderFiles.inc"

// The position goes through view space in a step of its own because the fragment stage needs the
// view depth for its fog: none up to 12 units, half at 41, full from 70.
const char* const vertexSimple3D = R"(
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec2 vTexCoord;
layout(location = 2) in vec4 vColor;
layout(location = 3) in vec3 vaNormale;
uniform mat4 uMMatrix;
uniform mat4 uVMatrix;
uniform mat4 uPMatrix;
out vec2 texCoord;
out vec4 vertexColor;
out vec3 viewPosition;
void main()
{
    vec4 view = uVMatrix * (uMMatrix * vec4(vPosition, 1.0));
    viewPosition = view.xyz;
    texCoord = vTexCoord;
    vertexColor = vColor;
    gl_Position = uPMatrix * view;
}
)";

// fogEnabled is no cached name, so nothing sets it and the fog stays off.
const char* const fragmentSimple3D = R"(
uniform sampler2D textureUnit0;
uniform int fogEnabled;
in vec2 texCoord;
in vec4 vertexColor;
in vec3 viewPosition;
out vec4 fragColor;
void main()
{
#ifdef NODIFFUSE
    vec4 texel = vec4(1.0);
#else
    vec4 texel = texture(textureUnit0, texCoord);
#endif
    vec4 colour = texel * vertexColor;
    if (fogEnabled == 1) {
        float fog = clamp((abs(viewPosition.z) - 12.0) / (70.0 - 12.0), 0.0, 1.0);
        colour.rgb = mix(colour.rgb, vec3(0.35, 0.78, 1.0) * texel.a, fog);
    }
    fragColor = colour;
}
)";

// The 100 matrices of the block must agree with CBoneBuffer::maxBones, and the clamp keeps every
// index within them. The weights are not normalised: if they sum to 0.5, all four clip components
// are halved and the division by w cancels it.
const char* const vertexDepthBones = R"(
layout(location = 0) in vec3 vPosition;
layout(location = 7) in ivec4 vBoneIndex;
layout(location = 8) in vec4 vBoneWeight;
layout(std140) uniform gBones
{
    mat4 bones[100];
};
uniform mat4 uMVPMatrix;
mat4 boneMatrix(int index)
{
    return bones[clamp(index, 0, 99)];
}
void main()
{
    mat4 skin = boneMatrix(vBoneIndex.x) * vBoneWeight.x + boneMatrix(vBoneIndex.y) * vBoneWeight.y +
                boneMatrix(vBoneIndex.z) * vBoneWeight.z + boneMatrix(vBoneIndex.w) * vBoneWeight.w;
    gl_Position = uMVPMatrix * (skin * vec4(vPosition, 1.0));
}
)";

}  // namespace

// These constants have external linkage only because the header declares them extern first; a
// const at namespace scope is otherwise local to its file.
const BuiltinShaderSource builtin2DSource = {shaderFile_vertexShaderCode2D_vert, shaderFile_vertexShaderCode2D_frag};
const BuiltinShaderSource builtinSimple3DSource = {vertexSimple3D, fragmentSimple3D};
const BuiltinShaderSource builtinSolidColorSource = {shaderFile_vertexShaderCode3DS_vert,
                                                     shaderFile_vertexShaderCode3DS_frag};
const BuiltinShaderSource builtinDepthSource = {shaderFile_detphRTTShader_vert, shaderFile_detphRTTShader_frag};
// Skinning changes only the vertex stage, so the fragment text is the one of the plain depth
// program.
const BuiltinShaderSource builtinDepthBonesSource = {vertexDepthBones, shaderFile_detphRTTShader_frag};
const BuiltinShaderSource builtinComposeSource = {shaderFile_noTransformShader_vert, shaderFile_composeShader_frag};
const BuiltinShaderSource builtinSsaoSource = {shaderFile_noTransformShader_vert, shaderFile_ssaoShader_frag};
// The two Gaussian programs differ in their vertex stage alone and share the fragment text.
const BuiltinShaderSource builtinVGaussianSource = {shaderFile_VGaussianShader_vert, shaderFile_gaussianShader_frag};
const BuiltinShaderSource builtinHGaussianSource = {shaderFile_HGaussianShader_vert, shaderFile_gaussianShader_frag};
const BuiltinShaderSource builtinBrightnessSource = {shaderFile_noTransformShader_vert,
                                                     shaderFile_brightnessShader_frag};
const BuiltinShaderSource builtinFxaaSource = {shaderFile_noTransformShader_vert, shaderFile_fxaaShader_frag};
const BuiltinShaderSource builtinDofSource = {shaderFile_noTransformShader_vert, shaderFile_dofShader_frag};
