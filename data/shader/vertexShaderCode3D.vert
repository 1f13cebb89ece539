// Lighting program of the scenes. Variants by define:
//   NOTEXCOORDS  meshes without texture coordinates
//   BONES        skinned meshes: four bone indices and weights per vertex, matrices in gBones
// The positions are always carried into the first three shadow maps: the quality switches
// reach the fragment stage only.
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
}
