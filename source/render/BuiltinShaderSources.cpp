#include "BuiltinShaderSources.h"

#include <string>

namespace {

const char* const vertex2D = R"(
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec2 vTexCoord;
uniform mat4 uMVPMatrix;
out vec2 texCoord;
void main()
{
    texCoord = vTexCoord;
    gl_Position = uMVPMatrix * vec4(vPosition, 1.0);
}
)";

const char* const fragment2D = R"(
uniform sampler2D textureUnit0;
uniform vec4 sColor;
in vec2 texCoord;
out vec4 fragColor;
void main()
{
    fragColor = sColor * texture(textureUnit0, texCoord);
}
)";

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

const char* const vertexSolidColor = R"(
layout(location = 0) in vec3 vPosition;
uniform mat4 uMMatrix;
uniform mat4 uVMatrix;
uniform mat4 uPMatrix;
void main()
{
    gl_Position = uPMatrix * uVMatrix * uMMatrix * vec4(vPosition, 1.0);
}
)";

const char* const fragmentSolidColor = R"(
uniform vec4 sColor;
out vec4 fragColor;
void main()
{
    fragColor = sColor;
}
)";

const char* const vertexDepth = R"(
layout(location = 0) in vec3 vPosition;
uniform mat4 uMVPMatrix;
void main()
{
    gl_Position = uMVPMatrix * vec4(vPosition, 1.0);
}
)";

const char* const fragmentWhite = R"(
out vec4 fragColor;
void main()
{
    fragColor = vec4(1.0);
}
)";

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

// The vertex stage of every full-screen pass: the quad's corners are clip positions.
const char* const vertexFullScreen = R"(
layout(location = 0) in vec2 vPosition;
layout(location = 1) in vec2 vTexCoord;
out vec2 texCoord;
void main()
{
    texCoord = vTexCoord;
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
)";

const char* const fragmentCompose = R"(
uniform sampler2D textureUnit0;
uniform sampler2D textureUnit1;
uniform int combineBlendTex1;
uniform vec4 sColor;
in vec2 texCoord;
out vec4 fragColor;
void main()
{
    vec4 c0 = texture(textureUnit0, texCoord);
    vec4 c1 = texture(textureUnit1, texCoord);
    vec3 colour = c0.rgb;
    if (combineBlendTex1 == 1)
        colour = c0.rgb + c1.rgb * c1.a * sColor.a;
    else if (combineBlendTex1 == 2)
        colour = c0.rgb * (1.0 - c1.a) + c1.rgb;
    else if (combineBlendTex1 == 3)
        colour = c0.rgb * c1.rgb * c1.a;
    else if (combineBlendTex1 == 4)
        colour = c0.rgb * 2.0 * c1.rgb * c1.a;
    fragColor = vec4(colour, 1.0);
}
)";

const char* const fragmentSsao = R"(
uniform sampler2D textureDepth;
uniform sampler2D textureUnit0;
uniform sampler2D textureUnit1;
uniform float screenResX;
uniform float screenResY;
in vec2 texCoord;
out vec4 fragColor;
const vec3 samples[16] = vec3[16](
    vec3(0.5381, 0.1856, -0.4319), vec3(0.1379, 0.2486, 0.4430), vec3(0.3371, 0.5679, -0.0057),
    vec3(-0.6999, -0.0451, -0.0019), vec3(0.0689, -0.1598, -0.8547), vec3(0.0560, 0.0069, -0.1843),
    vec3(-0.0146, 0.1402, 0.0762), vec3(0.0100, -0.1924, -0.0344), vec3(-0.3577, -0.5301, -0.4358),
    vec3(-0.3169, 0.1063, 0.0158), vec3(0.0103, -0.5869, 0.0046), vec3(-0.0897, -0.4940, 0.3287),
    vec3(0.7119, -0.0154, -0.0918), vec3(-0.0533, 0.0596, -0.5411), vec3(0.0352, -0.0631, 0.5460),
    vec3(-0.4776, 0.2847, -0.0271));
void main()
{
    float strength = texture(textureUnit1, texCoord).r;
    if (strength <= 0.0) {
        fragColor = vec4(1.0);
        return;
    }
    float depth = texture(textureDepth, texCoord).r;
    float right = texture(textureDepth, texCoord + vec2(screenResX, 0.0)).r;
    float above = texture(textureDepth, texCoord + vec2(0.0, screenResY)).r;
    vec3 normal = normalize(vec3(depth - right, depth - above, screenResX));
    vec3 noise = normalize(texture(textureUnit0, texCoord * 4.0).xyz * 2.0 - 1.0);
    float radius = 0.02 / max(depth, 0.0001);
    float occlusion = 0.0;
    for (int i = 0; i < 16; ++i) {
        vec3 ray = radius * reflect(samples[i], noise);
        ray *= sign(dot(ray, normal));
        vec2 at = clamp(texCoord + ray.xy, 0.0, 1.0);
        float difference = depth - texture(textureDepth, at).r;
        occlusion += step(0.00001, difference) * (1.0 - smoothstep(0.00001, 0.1, difference));
    }
    float ao = clamp(1.0 - strength * occlusion / 16.0 + 0.6, 0.0, 1.0);
    fragColor = vec4(ao, ao, 1.1 * ao, 1.0);
}
)";

// Both blur directions share one vertex stage; blurAxis is put in front of it.
const char* const vertexGaussianBody = R"(
layout(location = 0) in vec2 vPosition;
uniform int targetSize;
out vec2 blurCoord[11];
void main()
{
    vec2 centre = vPosition * 0.5 + 0.5;
    vec2 step = blurAxis / float(max(targetSize, 1));
    for (int i = 0; i < 11; ++i)
        blurCoord[i] = centre + step * float(i - 5);
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
)";

const std::string vertexVGaussian = std::string("const vec2 blurAxis = vec2(0.0, 1.0);\n") + vertexGaussianBody;
const std::string vertexHGaussian = std::string("const vec2 blurAxis = vec2(1.0, 0.0);\n") + vertexGaussianBody;

const char* const fragmentGaussian = R"(
uniform sampler2D textureUnit0;
in vec2 blurCoord[11];
out vec4 fragColor;
const float weights[11] = float[11](0.0093, 0.028002, 0.065984, 0.121703, 0.175713, 0.198596,
                                    0.175713, 0.121703, 0.065984, 0.028002, 0.0093);
void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 11; ++i)
        sum += texture(textureUnit0, blurCoord[i]).rgb * weights[i];
    fragColor = vec4(sum, 1.0);
}
)";

const char* const fragmentBrightness = R"(
uniform sampler2D textureUnit0;
in vec2 texCoord;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(textureUnit0, texCoord);
    float b = max(texel.r, max(texel.g, texel.b));
#ifdef LINEARBRIGHTNESS
    b = clamp(b * BRIGHTFACTOR, 0.0, 1.0);
#else
    b = clamp(pow(b, 80.0) * BRIGHTFACTOR, 0.0, 1.0);
#endif
    fragColor = vec4(texel.rgb * b, 1.0);
}
)";

const char* const fragmentFxaa = R"(
uniform sampler2D textureUnit0;
uniform float screenResX;
uniform float screenResY;
in vec2 texCoord;
out vec4 fragColor;
const float spanMax = 8.0;
const float reduceMul = 1.0 / 32.0;
const float reduceMin = 1.0 / 128.0;
const float detailPreserve = 4.0;
const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);
void main()
{
    vec2 texel = vec2(screenResX, screenResY);
    vec3 rgbNW = texture(textureUnit0, texCoord + vec2(-1.0, -1.0) * texel).rgb;
    vec3 rgbNE = texture(textureUnit0, texCoord + vec2(1.0, -1.0) * texel).rgb;
    vec3 rgbSW = texture(textureUnit0, texCoord + vec2(-1.0, 1.0) * texel).rgb;
    vec3 rgbSE = texture(textureUnit0, texCoord + vec2(1.0, 1.0) * texel).rgb;
    vec3 rgbM = texture(textureUnit0, texCoord).rgb;
    float lumaNW = dot(rgbNW, lumaWeights);
    float lumaNE = dot(rgbNE, lumaWeights);
    float lumaSW = dot(rgbSW, lumaWeights);
    float lumaSE = dot(rgbSE, lumaWeights);
    float lumaM = dot(rgbM, lumaWeights);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float dirReduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * reduceMul, reduceMin);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + dirReduce);
    dir = clamp(dir * rcpDirMin, vec2(-spanMax), vec2(spanMax)) * texel;
    vec3 rgbA = 0.5 * (texture(textureUnit0, texCoord + dir * (1.0 / 3.0 - 0.5)).rgb +
                       texture(textureUnit0, texCoord + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(textureUnit0, texCoord + dir * -0.5).rgb +
                                     texture(textureUnit0, texCoord + dir * 0.5).rgb);
    float lumaB = dot(rgbB, lumaWeights);
    vec3 result = (lumaB < lumaMin || lumaB > lumaMax) ? rgbA : rgbB;
    if (lumaMax - lumaMin < max(reduceMin, lumaMax / (2.0 * detailPreserve)))
        result = rgbM;
    fragColor = vec4(result, 1.0);
}
)";

// The prelude's DOF defines are used when present; the defaults stand in otherwise.
const char* const fragmentDof = R"(
#ifndef DOFFOCALDEPTH
#define DOFFOCALDEPTH 0.94
#endif
#ifndef DOFRANGE
#define DOFRANGE 60.0
#endif
#ifndef DOFFOCUS
#define DOFFOCUS vec2(0.5, 0.5)
#endif
uniform sampler2D textureUnit0;
uniform sampler2D textureDepth;
in vec2 texCoord;
out vec4 fragColor;
void main()
{
#ifdef DOFAUTOFOCUS
    float focus = texture(textureDepth, DOFFOCUS).r;
#else
    float focus = DOFFOCALDEPTH;
#endif
    float depth = texture(textureDepth, texCoord).r;
    float blur = clamp(abs(depth - focus) / DOFRANGE * 100.0, -1.0, 1.0);
    float w = blur / 480.0;
    float h = blur / 270.0;
    vec3 sum = texture(textureUnit0, texCoord).rgb;
    sum += texture(textureUnit0, texCoord + vec2(w, 0.0)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(0.5 * w, 0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-0.5 * w, 0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-w, 0.0)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-0.5 * w, -0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(0.5 * w, -0.866 * h)).rgb;
    fragColor = vec4(sum / 7.0, 1.0);
}
)";

}  // namespace

const BuiltinShaderSource builtin2DSource = {vertex2D, fragment2D};
const BuiltinShaderSource builtinSimple3DSource = {vertexSimple3D, fragmentSimple3D};
const BuiltinShaderSource builtinSolidColorSource = {vertexSolidColor, fragmentSolidColor};
const BuiltinShaderSource builtinDepthSource = {vertexDepth, fragmentWhite};
const BuiltinShaderSource builtinDepthBonesSource = {vertexDepthBones, fragmentWhite};
const BuiltinShaderSource builtinComposeSource = {vertexFullScreen, fragmentCompose};
const BuiltinShaderSource builtinSsaoSource = {vertexFullScreen, fragmentSsao};
const BuiltinShaderSource builtinVGaussianSource = {vertexVGaussian.c_str(), fragmentGaussian};
const BuiltinShaderSource builtinHGaussianSource = {vertexHGaussian.c_str(), fragmentGaussian};
const BuiltinShaderSource builtinBrightnessSource = {vertexFullScreen, fragmentBrightness};
const BuiltinShaderSource builtinFxaaSource = {vertexFullScreen, fragmentFxaa};
const BuiltinShaderSource builtinDofSource = {vertexFullScreen, fragmentDof};
