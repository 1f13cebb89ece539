/*
 * Reads a model file through Assimp and builds a scene from it: materials, mesh records, drawable
 * nodes, skeleton and animation clips. loadScene takes an import made ahead by prepareImport, or
 * runs importFbx itself, and hands the result to buildScene. The order there matters: materials
 * fill the UV channel table that readMesh uses, meshes register the bones that walkNode links into
 * a hierarchy, and readClip attaches keys to those bones. Assimp's importer owns the imported
 * data, so everything the scene keeps is copied out before the import is destroyed.
 */
#include "CAssimp.h"

#include "BoundingBox.h"
#include "CBoneBuffer.h"
#include "CFileHandle.h"
#include "CMeshPart.h"
#include "CResourceManager.h"
#include "CSceneBone.h"
#include "CSceneNode.h"
#include "CStateRenderer.h"
#include "CVertexBuffer.h"
#include "FbxConnections.h"
#include "FileLookup.h"
#include "CResourceManager.h"
#include "Log.h"
#include "Matrix4.h"
#include "PreparedTable.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

const std::string tag = "source/CAssimp";

// A diffuse-texture slot that no material gave a UV channel.
constexpr int32_t noUvSource = 99998;
// Bound to the four texture fields of a material and to the four texture-coordinate offsets and
// presence flags of a node, so it cannot be raised alone.
constexpr int diffuseSlots = 4;

// The largest mesh whose vertex block and index array still have int32 byte sizes: 104 bytes a
// vertex at the most (positions, normals, colours, bone indices and weights, four UV sets).
constexpr unsigned maxVertices = static_cast<unsigned>(std::numeric_limits<int32_t>::max() / 104);
// 12 bytes are the three 32-bit indices of a triangle, which allows 178956970 faces.
constexpr unsigned maxFaces = static_cast<unsigned>(std::numeric_limits<int32_t>::max() / 12);

// Assimp's matrices are row-major, Matrix4 stores columns: the first column comes first.
Matrix4 toMatrix(const aiMatrix4x4& a)
{
    // The translation, a4, b4 and c4 in Assimp's matrix, lands in elements 12 to 14.
    return Matrix4(a.a1, a.b1, a.c1, a.d1, a.a2, a.b2, a.c2, a.d2, a.a3, a.b3, a.c3, a.d3, a.a4, a.b4, a.c4, a.d4);
}

// The renderer's combine value of a diffuse texture's operation: 3 multiply, 1 add, 2 others.
int32_t combineOf(int operation)
{
    if (operation == aiTextureOp_Multiply)
        return 3;
    if (operation == aiTextureOp_Add)
        return 1;
    return 2;
}

// The texture name of a material path: one leading "..\" dropped, "\" made "/", and the model's
// folder put in front when the name is not found as it stands. Diffuse textures first keep only
// the part from "textures" on, so that an artist's absolute path finds the game's folder.
std::string textureName(const CScene& scene, std::string path, bool fromTexturesFolder)
{
    // For a diffuse texture, "C:\art\textures\wall.png" becomes "textures/wall.png". The search is
    // case-sensitive and stops at the first match; a path without the word is left whole.
    if (fromTexturesFolder) {
        size_t at = path.find("textures");
        if (at != std::string::npos)
            path.erase(0, at);
    }
    // Only the backslash form is dropped, and only once, which is why this runs before the slashes
    // are turned.
    if (path.size() > 2 && path.compare(0, 3, "..\\") == 0)
        path.erase(0, 3);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // The name with the folder in front is returned without a second check, so the result may
    // still name a file that does not exist.
    if (!dataFileExists(path))
        path = scene.directory + path;
    return path;
}

CTexture* acquire(const std::string& name)
{
    // Without a resource manager the material simply gets no texture. loadScene and buildScene set
    // the manager before any material is read.
    return sceneResourceManager ? sceneResourceManager->acquireTexture(name) : nullptr;
}

// The additive blend flag of a material: "$mat.blend" as a buffer whose first 32 bits are 1.
bool hasAdditiveBlend(const aiMaterial& material)
{
    const aiMaterialProperty* property = nullptr;
    if (aiGetMaterialProperty(&material, "$mat.blend", 0, 0, &property) != AI_SUCCESS || !property)
        return false;
    // At least four bytes are needed, since the value is copied out as a 32-bit integer.
    if (property->mDataLength <= 3 || property->mType != aiPTI_Buffer || !property->mData)
        return false;
    int32_t value = 0;
    std::memcpy(&value, property->mData, sizeof value);
    return value == 1;
}

CMaterial* readMaterial(const CScene& scene, const aiMaterial& source, int32_t uvSource[])
{
    CMaterial* material = new CMaterial();  // unnamed, as every imported FBX material

    // These values stand when the file names no such colour. The emissive alpha starts at 1
    // because drawing takes a part's colour and alpha from emissive; 0 would make such a material
    // invisible under alpha blending.
    aiColor4D emissive(0, 0, 0, 1), diffuse(0, 0, 0, 0), specular(0, 0, 0, 0);
    aiGetMaterialColor(&source, AI_MATKEY_COLOR_EMISSIVE, &emissive);
    aiGetMaterialColor(&source, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
    aiGetMaterialColor(&source, AI_MATKEY_COLOR_SPECULAR, &specular);
    material->emissive = Color(emissive.r, emissive.g, emissive.b, emissive.a);
    material->diffuse = Color(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    material->specular = Color(specular.r, specular.g, specular.b, specular.a);

    ai_real shininess = 0;
    // In: room for one float. Assimp writes back how many it stored.
    unsigned one = 1;
    aiGetMaterialFloatArray(&source, AI_MATKEY_SHININESS_STRENGTH, &shininess, &one);
    // A strength of 0.5 is stored as 1.0; a material without one gets 0.
    material->shininess = static_cast<float>(shininess) * 2.0f;

    CTexture** slots[diffuseSlots] = {&material->texture0, &material->texture1, &material->texture2,
                                      &material->texture3};
    // The first texture has no combine field of its own: its operation goes into blendMode. An add
    // there gives 1, the same value the additive flag sets further down.
    int32_t* combines[diffuseSlots] = {&material->blendMode, &material->combine1, &material->combine2,
                                       &material->combine3};
    unsigned count = aiGetMaterialTextureCount(&source, aiTextureType_DIFFUSE);
    if (count > diffuseSlots)
        count = diffuseSlots;
    // A texture without an operation takes the one before it in this material. The operation is
    // the file's number, any int: it is kept as an int, never read as the enum.
    int32_t operation = 4;
    static_assert(sizeof(aiTextureOp) == sizeof(int32_t), "Assimp stores the operation as an int");
    for (unsigned k = 0; k < count; ++k) {
        aiString path;
        // Starts from what the table already holds, because Assimp leaves the channel alone when
        // the texture names none. An earlier material's choice then stays, or the marker for no
        // channel.
        unsigned channel = static_cast<unsigned>(uvSource[k]);
        if (aiGetMaterialTexture(&source, aiTextureType_DIFFUSE, k, &path, nullptr, &channel, nullptr,
                                 reinterpret_cast<aiTextureOp*>(&operation)) != AI_SUCCESS)
            continue;
        // This table is how readMesh learns which UV channel feeds which texture slot.
        uvSource[k] = static_cast<int32_t>(channel);
        *slots[k] = acquire(textureName(scene, path.C_Str(), true));
        *combines[k] = combineOf(operation);
        if (k == 0 && hasAdditiveBlend(source))
            material->blendMode = 1;
    }

    const struct
    {
        aiTextureType type;
        CTexture** field;
    } maps[] = {{aiTextureType_SPECULAR, &material->specularMap},
                {aiTextureType_NORMALS, &material->normalMap},
                {aiTextureType_EMISSIVE, &material->emissionMap}};
    // Only the first texture of each type is used, and its path is not cut down to the "textures"
    // folder as diffuse paths are.
    for (const auto& map : maps) {
        aiString path;
        if (aiGetMaterialTexture(&source, map.type, 0, &path) == AI_SUCCESS)
            *map.field = acquire(textureName(scene, path.C_Str(), false));
    }
    return material;
}

// Why a triangle mesh cannot be taken as it is, or "" when it can.
std::string meshFault(const aiMesh& mesh)
{
    // Tested first because the byte sizes computed later are int32 and would overflow above these
    // limits.
    if (mesh.mNumVertices > maxVertices || mesh.mNumFaces > maxFaces)
        return "mesh too large";
    if (!mesh.mVertices || !mesh.mFaces)
        return "mesh without vertex or face data";
    // Every face is checked here, so that readMesh can copy 12 bytes per face and use the indices
    // without testing them again.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3 || !face.mIndices)
            return "error mesh not triangulated";
        for (unsigned c = 0; c < 3; ++c)
            if (face.mIndices[c] >= mesh.mNumVertices)
                return "vertex index out of range";
    }
    return "";
}

// Adds the mesh's bones to the scene's skeleton and their influences to the record's vertices.
void readBones(CScene& scene, CSceneNode& record, const aiMesh& mesh, const std::string& fileName)
{
    const unsigned n = mesh.mNumVertices;
    // One entry per vertex, all slots free, so vertices that no bone touches keep four zero
    // weights.
    record.boneWeights.assign(n, CVertexBones());
    unsigned dropped = 0;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone* source = mesh.mBones[b];
        if (!source)
            continue;
        const std::string name = source->mName.C_Str();
        // Bones are shared by name across the meshes of a file: one that an earlier mesh
        // registered keeps its index, and only its offset matrix is written again.
        auto found = scene.boneIndex.find(name);
        int32_t index;
        if (found == scene.boneIndex.end()) {
            index = scene.boneCount++;
            if (!scene.bones)
                scene.bones = new std::vector<CSceneBone>();
            // boneCount and the vector grow together, so a bone's index is also its position in
            // the vector.
            scene.bones->emplace_back();
            scene.boneIndex[name] = index;
        } else {
            index = found->second;
        }
        // Taken after the vector may have grown, since growth moves the bones. For the same reason
        // walkNode, which stores pointers to bones, runs only once all meshes are read.
        CSceneBone& bone = (*scene.bones)[static_cast<size_t>(index)];
        bone.offsetMatrix = toMatrix(source->mOffsetMatrix);
        bone.name = name;
        for (unsigned w = 0; source->mWeights && w < source->mNumWeights; ++w) {
            const aiVertexWeight& weight = source->mWeights[w];
            if (weight.mVertexId >= n) {
                ++dropped;
                continue;
            }
            CVertexBones& entry = record.boneWeights[weight.mVertexId];
            ++entry.count;
            // The first free slot takes the influence. A fifth one still raises count but finds no
            // slot and is left out; an influence of weight 0 leaves its slot free for the next.
            for (int slot = 0; slot < 4; ++slot) {
                if (entry.weight[slot] == 0.0f) {
                    entry.bone[slot] = index;
                    entry.weight[slot] = weight.mWeight;
                    break;
                }
            }
        }
    }
    if (dropped)
        writeLogLine(tag,
                     fileName + ": " + std::to_string(dropped) + " bone weights of mesh \"" + mesh.mName.C_Str() +
                         "\" name no vertex of the mesh; ignored");

    // One bone buffer for the whole skeleton, made anew as the skeleton grows.
    if (!renderer)
        return;
    // Made for the skeleton as it stands now, including bones of earlier meshes. The matrix array
    // must match it in size, so both are replaced together.
    CBoneBuffer* grown = renderer->createBoneBuffer(scene.boneCount);
    if (scene.boneBuffer) {
        renderer->deleteBoneBuffer(scene.boneBuffer);
        delete[] scene.boneMatrices;
        scene.boneMatrices = nullptr;
    }
    scene.boneBuffer = grown;
    if (grown) {
        // 16 floats for each bone's matrix.
        scene.boneMatrices = new float[16 * static_cast<size_t>(scene.boneCount)]();
        scene.uploadBones();
    }
}

void appendTag(CSceneNode& node, int& pair, uint32_t tagValue, int32_t value)
{
    // A mesh with normals, bones and four UV sets needs 29 pairs: the count, nine blocks of three,
    // and the end tag. That fits into the 64 the node has room for.
    node.vertexTags[2 * pair] = tagValue;
    node.vertexTags[2 * pair + 1] = static_cast<uint32_t>(value);
    ++pair;
}

// The (components, stride, offset) tags of an attribute block.
void appendBlockTags(CSceneNode& node, int& pair, uint32_t componentsTag, uint32_t strideTag, uint32_t offsetTag,
                     int32_t components, int32_t offset)
{
    appendTag(node, pair, componentsTag, components);
    // The stride is 0 because each attribute lies in a block of its own without gaps.
    appendTag(node, pair, strideTag, 0);
    appendTag(node, pair, offsetTag, offset);
}

float* copyVectors(const aiVector3D* vectors, int32_t n)
{
    // The caller owns the array and frees it with delete[].
    float* out = new float[3 * static_cast<size_t>(n)];
    for (int32_t v = 0; v < n; ++v) {
        out[3 * v] = vectors[v].x;
        out[3 * v + 1] = vectors[v].y;
        out[3 * v + 2] = vectors[v].z;
    }
    return out;
}

// The mesh record of an imported triangle mesh, or null when the mesh is skipped.
CSceneNode* readMesh(CScene& scene, const aiMesh& mesh, const int32_t uvSource[], const std::string& fileName)
{
    // Only the first face decides whether the mesh is passed over silently. A later face that is
    // not a triangle is found by meshFault and logged.
    if (mesh.mNumFaces == 0 || !mesh.mFaces || mesh.mFaces[0].mNumIndices != 3 || mesh.mNumVertices == 0)
        return nullptr;  // points and lines
    const std::string fault = meshFault(mesh);
    if (!fault.empty()) {
        writeLogLine(tag, fault + ": mesh \"" + mesh.mName.C_Str() + "\" of " + fileName + " skipped");
        return nullptr;
    }

    const int32_t n = static_cast<int32_t>(mesh.mNumVertices);
    CSceneNode* record = CSceneNode::create(&scene);
    record->vertexCount = n;
    record->positionCount = 3 * n;
    record->positions = copyVectors(mesh.mVertices, n);
    record->attributes[CSceneNode::hasPosition] = 1;

    record->colours = new float[4 * static_cast<size_t>(n)];
    for (int32_t v = 0; v < n; ++v) {
        // A mesh without colours gets opaque white, so every record has a colour block.
        const aiColor4D c = mesh.mColors[0] ? mesh.mColors[0][v] : aiColor4D(1, 1, 1, 1);
        record->colours[4 * v] = c.r;
        record->colours[4 * v + 1] = c.g;
        record->colours[4 * v + 2] = c.b;
        record->colours[4 * v + 3] = c.a;
    }
    record->attributes[CSceneNode::hasColour] = 1;

    unsigned channels = 0;
    // Counts the channels up to the first gap; channels behind a gap are not used.
    while (channels < AI_MAX_NUMBER_OF_TEXTURECOORDS && mesh.mTextureCoords[channels])
        ++channels;
    for (int j = 0; j < diffuseSlots; ++j) {
        // uvSource comes from the file: compared unsigned so that no value indexes outside.
        if (uvSource[j] == noUvSource || static_cast<uint32_t>(uvSource[j]) >= channels)
            continue;
        // Two slots that name the same channel each get their own copy of it.
        const aiVector3D* uv = mesh.mTextureCoords[uvSource[j]];
        float* set = new float[2 * static_cast<size_t>(n)];
        for (int32_t v = 0; v < n; ++v) {
            set[2 * v] = uv[v].x;
            set[2 * v + 1] = uv[v].y;
        }
        // Sets close up: if slot 0 has no channel and slot 1 has one, slot 1's set becomes texture
        // coordinate 0.
        record->attributes[CSceneNode::hasTexCoord0 + record->texcoords.size()] = 1;
        record->texcoords.push_back(set);
    }

    if (mesh.mNormals) {
        record->normals = copyVectors(mesh.mNormals, n);
        record->attributes[CSceneNode::hasNormal] = 1;
    }

    const bool skinned = mesh.mNumBones > 0 && mesh.mBones;
    if (skinned)
        readBones(scene, *record, mesh, fileName);

    // The planar vertex block: positions, normals, colours, bone indices and weights, UV sets.
    int32_t offset = 0;
    // Returns where a block starts and moves the end past it. For 100 vertices with normals and
    // one UV set: positions at 0, normals at 1200, colours at 2400, UV at 4000, 4800 bytes in all.
    auto block = [&](int32_t bytesPerVertex) {
        int32_t at = offset;
        offset += bytesPerVertex * n;
        return at;
    };
    record->positionOffset = block(12);
    if (record->normals)
        record->normalOffset = block(12);
    record->colourOffset = block(16);
    int32_t weightOffset = 0;
    if (skinned) {
        // Indices and weights take 16 bytes each per vertex, four int32 and four floats. The
        // weight offset has no field in the node and reaches the renderer only through the tags.
        record->boneOffset = block(16);
        weightOffset = block(16);
    }
    for (size_t s = 0; s < record->texcoords.size(); ++s)
        record->texcoordOffset[s] = block(8);
    record->dataSize = offset;

    uint8_t* data = new uint8_t[static_cast<size_t>(offset)];
    // From here on the block is filled at the offsets just given out, so any new attribute needs
    // its block, its copy and its tags added together.
    std::memcpy(data + record->positionOffset, record->positions, 12 * static_cast<size_t>(n));
    if (record->normals)
        std::memcpy(data + record->normalOffset, record->normals, 12 * static_cast<size_t>(n));
    std::memcpy(data + record->colourOffset, record->colours, 16 * static_cast<size_t>(n));
    if (skinned) {
        for (int32_t v = 0; v < n; ++v) {
            std::memcpy(data + record->boneOffset + 16 * v, record->boneWeights[v].bone, 16);
            std::memcpy(data + weightOffset + 16 * v, record->boneWeights[v].weight, 16);
        }
    }
    for (size_t s = 0; s < record->texcoords.size(); ++s)
        std::memcpy(data + record->texcoordOffset[s], record->texcoords[s], 8 * static_cast<size_t>(n));
    record->vertexData = data;

    int pair = 0;
    appendTag(*record, pair, vertexTagCount, n);
    appendBlockTags(*record, pair, vertexTagPositionComponents, vertexTagPositionStride, vertexTagPositionOffset, 3,
                    record->positionOffset);
    if (record->normals)
        appendBlockTags(*record, pair, vertexTagNormalComponents, vertexTagNormalStride, vertexTagNormalOffset, 3,
                        record->normalOffset);
    appendBlockTags(*record, pair, vertexTagColorComponents, vertexTagColorStride, vertexTagColorOffset, 4,
                    record->colourOffset);
    if (skinned) {
        appendBlockTags(*record, pair, vertexTagBoneIndexComponents, vertexTagBoneIndexStride, vertexTagBoneIndexOffset,
                        4, record->boneOffset);
        appendBlockTags(*record, pair, vertexTagBoneWeightComponents, vertexTagBoneWeightStride,
                        vertexTagBoneWeightOffset, 4, weightOffset);
    }
    for (size_t s = 0; s < record->texcoords.size(); ++s) {
        // The tags of a UV set are three in a row: stride, offset, components. Set 1 therefore
        // starts three above set 0.
        const uint32_t stride = vertexTagTexCoord0Stride + 3 * static_cast<uint32_t>(s);
        appendBlockTags(*record, pair, stride + 2, stride, stride + 1, 2, record->texcoordOffset[s]);
    }
    appendTag(*record, pair, vertexTagEnd, 0);
    // Nothing reads the separate colour, normal and UV arrays once the block holds them: the
    // block (and the buffer made of it) is what is drawn and batched. The positions stay for
    // node-level animation, bounds and clones.
    delete[] record->colours;
    record->colours = nullptr;
    delete[] record->normals;
    record->normals = nullptr;
    for (float* set : record->texcoords)
        delete[] set;
    record->texcoords.clear();

    if (renderer) {
        // One buffer is enough here, because walkNode gives its drawables no frame times and
        // stepFrames then ends before it would switch buffers.
        record->bufferA =
            renderer->createVertexBufferFromTags(record->dataSize, record->vertexData, record->vertexTags);
        record->updateBuffer = record->drawBuffer = record->bufferA;
    }
    // From here the scene holds the record, and records drawn from several places in the hierarchy
    // still appear here once.
    scene.meshes.push_back(record);

    CMeshPart* part = CMeshPart::create();
    const int32_t faces = static_cast<int32_t>(mesh.mNumFaces);
    part->indices = new uint32_t[3 * static_cast<size_t>(faces)];
    // 12 bytes are exactly one face, which holds because meshFault has turned away faces without
    // three indices.
    for (int32_t f = 0; f < faces; ++f)
        std::memcpy(part->indices + 3 * f, mesh.mFaces[f].mIndices, 12);
    part->byteSize = 12 * faces;
    part->indexCount = 3 * faces;
    if (mesh.mVertices)  // aiVector3D is three floats
        part->longestEdge = CMeshPart::longestEdgeOf(&mesh.mVertices[0].x, static_cast<int32_t>(mesh.mNumVertices),
                                                     part->indices, part->indexCount);
    record->indexBytes.push_back(part->byteSize);
    // The same array the part points to, not a copy.
    record->indexArrays.push_back(part->indices);
    // An index beyond the materials leaves the part without one, and it is then drawn with the
    // scene's default material.
    if (mesh.mMaterialIndex < scene.materials.size())
        part->material = scene.materials[mesh.mMaterialIndex];
    if (renderer)
        part->indexBuffer = renderer->createIndexBuffer32(part->byteSize, part->indices);
    record->parts.push_back(part);
    return record;
}

// Adds the clip's keys to the tracks of the bones it animates.
void readClip(CScene& scene, const aiAnimation& animation, const std::string& fileName)
{
    // A file that gives no rate is read as one tick per second. At 24 ticks per second, a duration
    // of 48 becomes 2 seconds.
    const double ticksPerSecond = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 1.0;
    CAnimationClip clip;
    clip.name = animation.mName.C_Str();
    clip.duration = static_cast<float>(animation.mDuration / ticksPerSecond);
    // The index is taken before the clip is added, so it is the clip's own position. If two clips
    // share a name, the later one is found by it.
    scene.clipIndex[clip.name] = static_cast<int32_t>(scene.clips.size());
    scene.clips.push_back(clip);

    for (unsigned c = 0; animation.mChannels && c < animation.mNumChannels; ++c) {
        const aiNodeAnim* channel = animation.mChannels[c];
        if (!channel)
            continue;
        // Only bones that some mesh uses are animated; channels for other nodes are passed over.
        auto found = scene.boneIndex.find(channel->mNodeName.C_Str());
        if (found == scene.boneIndex.end())
            continue;
        const unsigned n = channel->mNumPositionKeys;
        if (channel->mNumRotationKeys != n || channel->mNumScalingKeys != n ||
            (n > 0 && (!channel->mPositionKeys || !channel->mRotationKeys || !channel->mScalingKeys))) {
            // Keys are taken as (position, rotation, scale) triples of one time.
            writeLogLine(tag,
                         fileName + ": channel \"" + channel->mNodeName.C_Str() + "\" of clip \"" + clip.name +
                             "\" has " + std::to_string(n) + " position, " + std::to_string(channel->mNumRotationKeys) +
                             " rotation and " + std::to_string(channel->mNumScalingKeys) +
                             " scaling keys; channel ignored");
            continue;
        }
        CSceneBone& bone = (*scene.bones)[static_cast<size_t>(found->second)];
        CAnimationTrack* track = nullptr;
        // Searched from the back, where the newest track is. A track of the same name is used
        // again and its keys are overwritten.
        for (auto t = bone.tracks.rbegin(); t != bone.tracks.rend() && !track; ++t)
            if (t->name == clip.name)
                track = &*t;
        if (!track) {
            bone.tracks.emplace_back();
            track = &bone.tracks.back();
            track->name = clip.name;
        }
        // Sets the length to this channel's key count, so a reused track keeps none of its surplus
        // keys.
        track->keys.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            CAnimationKey& key = track->keys[i];
            const aiVectorKey& position = channel->mPositionKeys[i];
            const aiQuatKey& rotation = channel->mRotationKeys[i];
            const aiVectorKey& scale = channel->mScalingKeys[i];
            // The position's time also serves as the key's time; rotation and scale keep their own
            // times beside it.
            key.time = key.positionTime = static_cast<float>(position.mTime / ticksPerSecond);
            key.position = Vector3D(position.mValue.x, position.mValue.y, position.mValue.z);
            key.rotation = Quaternion(rotation.mValue.x, rotation.mValue.y, rotation.mValue.z, rotation.mValue.w);
            key.rotationTime = static_cast<float>(rotation.mTime / ticksPerSecond);
            key.scale = Vector3D(scale.mValue.x, scale.mValue.y, scale.mValue.z);
            key.scaleTime = static_cast<float>(scale.mTime / ticksPerSecond);
        }
    }
}

}  // namespace

namespace {

// A file read and imported: what loadScene does before it builds the scene.
struct FbxImport
{
    // Kept with the result so that loadScene can tell whether a prepared import is the one asked
    // for.
    bool isStatic = false;
    float scale = 1.0f;
    bool opened = false;  // the file opened and was read whole
    bool loops = false;   // its object connections form a loop
    // Owns the imported scene, so imported is valid only while this struct lives.
    Assimp::Importer importer;
    const aiScene* imported = nullptr;  // the importer's
};

// Always returns a result, never null: opened tells whether the file was read, and imported is
// null if parsing failed or was not tried.
std::unique_ptr<FbxImport> importFbx(const std::string& fileName, bool isStatic, float scale)
{
    auto result = std::make_unique<FbxImport>();
    result->isStatic = isStatic;
    result->scale = scale;
    result->importer.SetPropertyFloat("GLOBAL_SCALE_FACTOR", scale);
    CFileHandle* file = CFileHandle::openRead(fileName);
    if (!file)
        return result;
    size_t size = 0;
    uint8_t* bytes = CFileHandle::readAllRaw(file, &size);
    if (!bytes) {
        CFileHandle::close(file);
        return result;
    }
    result->opened = true;
    // Assimp would follow connections that go round in a loop until its stack runs out.
    result->loops = fbxConnectionsFormALoop(bytes, size);
    result->imported = result->loops
        ? nullptr
        : result->importer.ReadFileFromMemory(bytes, size,
                                              isStatic ? CAssimp::staticModelSteps : CAssimp::animatedModelSteps, "");
    // The bytes can go now, since the imported scene holds its own data.
    freeFileBuffer(bytes);
    CFileHandle::close(file);
    return result;
}

struct ImportKind
{
    bool isStatic = false;
    float scale = 1.0f;
};

PreparedTable<FbxImport, ImportKind>& preparedImports()
{
    // Created on first use and shared by the functions that list, prepare, take and drop imports.
    static PreparedTable<FbxImport, ImportKind> table;
    return table;
}

}  // namespace

// Must come before prepareImport, which finds the kind and scale for a file name here.
void CAssimp::listPreparedImport(const std::string& fileName, bool isStatic, float scale)
{
    preparedImports().list(fileName, ImportKind{isStatic, scale});
}

bool CAssimp::prepareImport(const std::string& fileName)
{
    ImportKind kind;
    // Nothing to do when the table does not hand out this name.
    if (!preparedImports().claim(fileName, &kind))
        return false;
    // A failed import is stored too; loadScene then reports the failure as it would for one of its
    // own.
    preparedImports().finish(fileName, importFbx(fileName, kind.isStatic, kind.scale));
    return true;
}

void CAssimp::dropPreparedImports()
{
    preparedImports().clear();
}

// Returns null if the file cannot be read, cannot be parsed or places no mesh. Only the parsing
// failure is logged here.
CScene* CAssimp::loadScene(const std::string& fileName, bool isStatic, float scale)
{
    bool listed = false;
    std::unique_ptr<FbxImport> result = preparedImports().take(fileName, listed);
    // An import prepared as another kind or at another scale is not the one asked for.
    if (!result || result->isStatic != isStatic || result->scale != scale)
        result = importFbx(fileName, isStatic, scale);
    if (!result->opened)
        return nullptr;

    sceneResourceManager = currentResourceManager;
    if (!result->imported) {
        writeLogLine(tag,
                     std::string("could not parse file error: ") +
                         (result->loops ? "its object connections form a loop" : result->importer.GetErrorString()));
        return nullptr;
    }
    // The import is still owned by result during this call and is freed on return.
    return buildScene(fileName, *result->imported);
}

CScene* CAssimp::buildScene(const std::string& fileName, const aiScene& imported)
{
    sceneResourceManager = currentResourceManager;

    CAssimp* scene = new CAssimp();
    const size_t slash = fileName.rfind('/');
    // For "models/town/house.fbx" the directory is "models/town/", with its slash so that a
    // texture name can be appended directly, and the name is "house".
    scene->directory = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
    scene->fileName = fileName;
    scene->name = fileName.substr(0, fileName.rfind('.'));
    const size_t nameSlash = scene->name.rfind('/');
    if (nameSlash != std::string::npos)
        scene->name.erase(0, nameSlash + 1);

    // Shared by every material of the file: the last one to name a channel for a slot wins.
    int32_t uvSource[diffuseSlots] = {noUvSource, noUvSource, noUvSource, noUvSource};
    for (unsigned m = 0; imported.mMaterials && m < imported.mNumMaterials; ++m) {
        const aiMaterial* source = imported.mMaterials[m];
        // A missing material still takes a place in the list, because meshes refer to materials by
        // position.
        scene->materials.push_back(source ? readMaterial(*scene, *source, uvSource) : new CMaterial());
    }

    // Lies parallel to the file's meshes: a skipped mesh leaves null at its index, so the mesh
    // numbers in the hierarchy still fit.
    std::vector<CSceneNode*> records(imported.mMeshes ? imported.mNumMeshes : 0, nullptr);
    for (size_t i = 0; i < records.size(); ++i)
        if (imported.mMeshes[i])
            records[i] = readMesh(*scene, *imported.mMeshes[i], uvSource, fileName);

    if (imported.mRootNode) {
        // One flag per bone. The size is final because all meshes, and with them all bones, have
        // been read.
        std::vector<bool> placed(static_cast<size_t>(scene->boneCount), false);
        walkNode(scene, *imported.mRootNode, nullptr, *Matrix4::identity, records, placed);
    }

    if (imported.mAnimations && imported.mNumAnimations > 0) {
        scene->clipCount = static_cast<int32_t>(imported.mNumAnimations);
        for (unsigned a = 0; a < imported.mNumAnimations; ++a)
            if (imported.mAnimations[a])
                readClip(*scene, *imported.mAnimations[a], fileName);
    }

    if (scene->nodes.empty()) {
        scene->release();
        return nullptr;
    }
    return scene;
}

// Goes through the hierarchy from the top down. A node with meshes becomes drawables, a node named
// like a bone is linked into the skeleton, and any other node only passes its matrix on.
// parentBone is the nearest bone above, or null, and parentMatrix is what that chain has gathered
// so far.
void CAssimp::walkNode(CScene* scene, const aiNode& node, CSceneBone* parentBone, const Matrix4& parentMatrix,
                       const std::vector<CSceneNode*>& records, std::vector<bool>& placed)
{
    const Matrix4 local = toMatrix(node.mTransformation);
    const std::string name = node.mName.C_Str();
    CSceneBone* childBone = parentBone;
    Matrix4 childMatrix;

    if (node.mNumMeshes > 0 && node.mMeshes) {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const unsigned index = node.mMeshes[i];
            CSceneNode* record = index < records.size() ? records[index] : nullptr;
            if (!record)
                continue;
            CSceneNode* drawable = CSceneNode::create(scene);
            // The parts stay the record's; a mesh placed twice in the hierarchy gives two
            // drawables with the same parts.
            drawable->parts = record->parts;
            drawable->copyMesh(record);
            drawable->local = new Matrix4(local);
            drawable->name = name;
            drawable->bounds = BoundingBox::createFromPoints(drawable->positions, drawable->positionCount);
            if (drawable->bounds)
                drawable->bounds->transform(*drawable->local);
            drawable->frameTime = 0.0f;
            drawable->frameTimes = nullptr;
            drawable->lastFrame = -1;
            // The first part's material decides for the whole drawable; readMesh gives each record
            // exactly one part.
            const CMaterial* material = drawable->parts.empty() ? nullptr : drawable->parts[0]->material;
            if (material && material->isTransparent())
                scene->transparentNodes.push_back(drawable);
            else
                scene->opaqueNodes.push_back(drawable);
            scene->nodes.push_back(drawable);
        }
        // The bone chain ends at a node with meshes: a bone below it starts without a parent bone.
        childBone = nullptr;
        childMatrix.copyFrom(local);
    } else {
        auto found = scene->boneIndex.find(name);
        // A name that is no bone gets an index one past the end, which fails both range tests
        // below.
        const size_t index = found == scene->boneIndex.end() ? placed.size() : static_cast<size_t>(found->second);
        if (index < placed.size() && !placed[index]) {
            placed[index] = true;
            CSceneBone* bone = &(*scene->bones)[index];
            bone->bindLocal.copyFrom(local);
            // Parents are visited before their children, so the first bone met is the root.
            if (!scene->rootBone)
                scene->rootBone = bone;
            if (parentBone) {
                Matrix4::multiply(bone->globalMatrix, parentMatrix, bone->bindLocal);
                // The pointer stays good because no bones are added after the meshes.
                parentBone->children.push_back(bone);
            } else {
                bone->globalMatrix.copyFrom(bone->bindLocal);
            }
            childBone = bone;
            childMatrix.copyFrom(bone->globalMatrix);
        } else {
            if (index < placed.size())
                writeLogLine(
                    tag, "bone \"" + name + "\" met again in the hierarchy of " + scene->fileName + "; linked once");
            // A plain node between two bones keeps the upper bone as parent and adds its own
            // transform to the matrix. For bone A, node H and bone B, B becomes a child of A, and
            // its global matrix includes H.
            Matrix4::multiply(childMatrix, parentMatrix, local);
        }
    }

    for (unsigned c = 0; node.mChildren && c < node.mNumChildren; ++c)
        if (node.mChildren[c])
            walkNode(scene, *node.mChildren[c], childBone, childMatrix, records, placed);
}
