// Lighting program of the scenes. Variants by define:
//   NOTEXCOORDS  meshes without texture coordinates
//   BONES        skinned meshes: four bone indices and weights per vertex, matrices in gBones
// The positions are always carried into the first three shadow maps: the quality switches
// reach the fragment stage only.
//
// A light-layout build with VERTEXLIGHTING lights each vertex here: the ambient light and the
// diffuse and specular light of every light that casts no shadow map summed up, and those of the
// first three directional lights (CASTSk) apart, so that the fragment stage only weighs them by
// their shadow maps. Faces of the models are flat and their vertices close enough for the light
// to vary linearly between them, so the picture stays that of lighting each pixel, at the cost of
// a few vertices instead of every pixel.
layout(location = 0) in vec3 vPosition;
layout(location = 3) in vec3 vaNormale;
#ifndef NOTEXCOORDS
layout(location = 1) in vec2 vTexCoord;
#endif
#ifdef BONES
layout(location = 7) in ivec4 vBoneIndex;
layout(location = 8) in vec4 vBoneWeight;

layout(std140) uniform gBones
{
    mat4 bones[100];
};
#endif

uniform mat4 uMMatrix;
uniform mat4 uVMatrix;
uniform mat4 uPMatrix;
uniform mat4 normalMatrix;
uniform mat4 depthBiasMatrix;
uniform mat4 depthBiasMatrix2;
uniform mat4 depthBiasMatrix3;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out float viewDistance;
out vec4 shadowCoord1;
out vec4 shadowCoord2;
out vec4 shadowCoord3;

#ifdef VERTEXLIGHTING
uniform vec3 eyePos;
uniform vec3 ambienteColor;
uniform float shininess;
uniform vec4 lightPosFrag[MAXLIGHTS];
uniform vec4 lightProp[MAXLIGHTS * ARRAYSIZE];
uniform mediump int enableLight;  // as the fragment stage declares it

out vec3 litDiffuse;   // ambient and the light of the lights without shadow map
out vec3 litSpecular;  // their specular light
#ifdef CASTS0
out vec3 castDiffuse0;
out vec3 castSpecular0;
#endif
#ifdef CASTS1
out vec3 castDiffuse1;
out vec3 castSpecular1;
#endif
#ifdef CASTS2
out vec3 castDiffuse2;
out vec3 castSpecular2;
#endif

// Light i's diffuse and specular light at a point of the world.
void lightAt(int i, bool directional, bool aimed, vec3 point, vec3 normal, vec3 toEye, float exponent,
             out vec3 diffuse, out vec3 specular)
{
    vec4 position = lightPosFrag[i];
    vec3 lightColour = lightProp[i * ARRAYSIZE].rgb;
    vec4 params = lightProp[i * ARRAYSIZE + 1];
    vec4 spot = lightProp[i * ARRAYSIZE + 4];
    vec3 toLight;
    float strength = params.x;
    if (directional) {
        toLight = aimed ? -normalize(spot.xyz) : normalize(position.xyz);
    } else {
        vec3 offset = position.xyz - point;
        float distance = length(offset);
        toLight = offset / max(distance, 0.0001);
        strength /= 1.0 + params.y * distance * distance;
        if (aimed && spot.w > 0.0) {
            float outer = cos(radians(spot.w));
            strength *= smoothstep(outer, mix(outer, 1.0, 0.1), dot(-toLight, normalize(spot.xyz)));
        }
    }
    float lambert = max(dot(normal, toLight), 0.0);
    diffuse = lightColour * (strength * lambert);
    specular = vec3(0.0);
    if (lambert > 0.0) {
        vec3 halfway = normalize(toLight + toEye);
        specular = lightColour * (strength * pow(max(dot(normal, halfway), 0.0), exponent));
    }
}

// Light i's light into the sums of the lights without shadow map.
void addVertexLight(int i, bool directional, bool aimed, vec3 point, vec3 normal, vec3 toEye, float exponent)
{
    vec3 diffuse, specular;
    lightAt(i, directional, aimed, point, normal, toEye, exponent, diffuse, specular);
    litDiffuse += diffuse;
    litSpecular += specular;
}

// Without lighting the fragment keeps its colour.
void lightVertex(vec3 point, vec3 normal)
{
    litDiffuse = enableLight == 1 ? ambienteColor : vec3(1.0);
    litSpecular = vec3(0.0);
#ifdef CASTS0
    castDiffuse0 = castSpecular0 = vec3(0.0);
#endif
#ifdef CASTS1
    castDiffuse1 = castSpecular1 = vec3(0.0);
#endif
#ifdef CASTS2
    castDiffuse2 = castSpecular2 = vec3(0.0);
#endif
    if (enableLight != 1)
        return;
    vec3 toEye = normalize(eyePos - point);
    // The side of the face that the eye sees is lit, as the fragment stage lights the back of a face.
    normal = normalize(normal);
    if (dot(normal, toEye) < 0.0)
        normal = -normal;
    float exponent = shininess >= 1.0 ? shininess : max(shininess * 256.0, 1.0);
#if LIGHTS > 0
#ifdef CASTS0
    lightAt(0, DIRECTIONAL0, AIMED0, point, normal, toEye, exponent, castDiffuse0, castSpecular0);
#else
    addVertexLight(0, DIRECTIONAL0, AIMED0, point, normal, toEye, exponent);
#endif
#endif
#if LIGHTS > 1
#ifdef CASTS1
    lightAt(1, DIRECTIONAL1, AIMED1, point, normal, toEye, exponent, castDiffuse1, castSpecular1);
#else
    addVertexLight(1, DIRECTIONAL1, AIMED1, point, normal, toEye, exponent);
#endif
#endif
#if LIGHTS > 2
#ifdef CASTS2
    lightAt(2, DIRECTIONAL2, AIMED2, point, normal, toEye, exponent, castDiffuse2, castSpecular2);
#else
    addVertexLight(2, DIRECTIONAL2, AIMED2, point, normal, toEye, exponent);
#endif
#endif
#if LIGHTS > 3
    addVertexLight(3, DIRECTIONAL3, AIMED3, point, normal, toEye, exponent);
#endif
#if LIGHTS > 4
    addVertexLight(4, DIRECTIONAL4, AIMED4, point, normal, toEye, exponent);
#endif
#if LIGHTS > 5
    addVertexLight(5, DIRECTIONAL5, AIMED5, point, normal, toEye, exponent);
#endif
#if LIGHTS > 6
    addVertexLight(6, DIRECTIONAL6, AIMED6, point, normal, toEye, exponent);
#endif
#if LIGHTS > 7
    addVertexLight(7, DIRECTIONAL7, AIMED7, point, normal, toEye, exponent);
#endif
}
#endif

#ifdef BONES
mat4 boneMatrix(int index)
{
    return bones[clamp(index, 0, 99)];
}

// Weighted sum of the vertex's bones; a vertex without weights stays in place.
mat4 skinMatrix()
{
    float total = vBoneWeight.x + vBoneWeight.y + vBoneWeight.z + vBoneWeight.w;
    if (total <= 0.0)
        return mat4(1.0);
    return boneMatrix(vBoneIndex.x) * vBoneWeight.x + boneMatrix(vBoneIndex.y) * vBoneWeight.y +
           boneMatrix(vBoneIndex.z) * vBoneWeight.z + boneMatrix(vBoneIndex.w) * vBoneWeight.w;
}
#endif

void main()
{
    vec4 position = vec4(vPosition, 1.0);
    vec4 normal = vec4(vaNormale, 0.0);
#ifdef BONES
    mat4 skin = skinMatrix();
    position = skin * position;
    normal = skin * normal;
#endif
    vec4 world = uMMatrix * position;
    vec4 view = uVMatrix * world;
    worldPosition = world.xyz;
    worldNormal = (normalMatrix * normal).xyz;
    viewDistance = abs(view.z);
#ifdef NOTEXCOORDS
    texCoord = vec2(0.0);
#else
    texCoord = vTexCoord;
#endif
    shadowCoord1 = depthBiasMatrix * world;
    shadowCoord2 = depthBiasMatrix2 * world;
    shadowCoord3 = depthBiasMatrix3 * world;
    gl_Position = uPMatrix * view;
#ifdef VERTEXLIGHTING
    lightVertex(worldPosition, worldNormal);
#endif
}
