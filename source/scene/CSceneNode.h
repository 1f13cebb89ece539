#pragma once

#include "CVertexBones.h"

#include <cstdint>
#include <string>
#include <vector>

class BoundingBox;
class CMeshPart;
class CScene;
class CVertexBuffer;
class Matrix4;

// A node serves twice, never both at once: as a mesh record in CScene::meshes (made once per
// imported mesh, owner of the mesh's data and GPU buffers) and as a drawable node in
// CScene::nodes (made per placement of a mesh in the hierarchy, sharing the mesh record's data,
// parts and buffers without owning them). CScene::release frees what each owns.
//
// vertexData is planar: one gap-free block per attribute, in this order: positions (3 floats),
// normals (3), colours (4), bone indices (4 int32) and bone weights (4 floats) when the mesh has
// bones, then each texture-coordinate set (2 floats). Offsets are bytes from its start.
class CSceneNode
{
public:
    static constexpr int maxTagPairs = 64;  // including the terminating tag 0
    static constexpr int attributeFlagCount = 7;
    // Indices into attributes.
    enum
    {
        hasPosition,
        hasNormal,
        hasTexCoord0,
        hasTexCoord1,
        hasTexCoord2,
        hasTexCoord3,
        hasColour
    };

    // A new node of the scene with every pointer, count and list empty, attributes 7 zero bytes,
    // nextFrame 1.
    static CSceneNode* create(CScene* scene);
    ~CSceneNode();  // frees local, world, bounds and name only; see CScene::release

    // Copies into this drawable node the handles and pointers that describe the mesh: frames,
    // counts, arrays, lists, attributes, offsets, vertex data, tags, positions and the four
    // buffers. The caller sets parts, local, name and bounds.
    void copyMesh(const CSceneNode* mesh);

    // The scene's world * local while the scene has moved (cached in world), else local.
    Matrix4* worldMatrix();

    // Node-level animation. The arrays of frames each hold positionCount floats; frameTimes
    // holds frameCount times in ascending order.
    void setFrameRange(int32_t first, int32_t last);  // clamped into [0, frameCount - 1]
    void showFrame(int32_t index);
    void stopFrames() { framesFinished = true; }
    void resumeFrames() { framesFinished = false; }
    void restartFrames();
    void stepFrames(float dt);

    std::vector<CVertexBones> boneWeights;      // one per vertex when the mesh has bones
    CSceneNode* source = nullptr;               // in a clone: the source scene's node
    uint32_t vertexTags[maxTagPairs * 2] = {};  // (tag, value) pairs describing vertexData, ending with tag 0
    CScene* scene = nullptr;
    uint8_t* vertexData = nullptr;  // new[]
    Matrix4* local = nullptr;       // owned by the node
    Matrix4* world = nullptr;       // owned by the node, made on first need
    BoundingBox* bounds = nullptr;  // box of the positions transformed by local
    uint8_t* attributes = nullptr;  // 7 presence flags (new[]): position, normal, texcoord 0-3, colour
    int32_t positionOffset = 0;
    int32_t normalOffset = 0;
    int32_t colourOffset = 0;
    int32_t texcoordOffset[4] = {0, 0, 0, 0};  // texcoordOffset[0] == 0: no texture coordinates
    int32_t boneOffset = 0;
    std::string name;
    int32_t dataSize = 0;
    int32_t vertexCount = 0;
    float* positions = nullptr;             // 3 per vertex (new[]); node-level animation writes into it
    int32_t positionCount = 0;              // 3 * vertexCount
    std::vector<float*>* frames = nullptr;  // per-frame position arrays (new[] each)
    float* normals = nullptr;               // 3 per vertex (new[]) or null
    float* colours = nullptr;               // 4 per vertex (new[]) or null
    std::vector<float*> texcoords;          // 2 floats per vertex per set (new[] each)
    std::vector<uint32_t*> indexArrays;     // one per part (new[] each)
    bool useMist = false;
    float frameTime = 0.0f;
    int32_t nextFrame = 1;
    int32_t frameCount = 0;
    float* frameTimes = nullptr;  // frameCount times (new[]) or null
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;  // importers set -1
    bool framesFinished = false;
    std::vector<int32_t> indexMaterials;
    std::vector<int32_t> indexBytes;
    std::vector<int32_t> indexCounts;
    std::vector<CMeshPart*> parts;  // drawn in order
    CVertexBuffer* bufferA = nullptr;
    CVertexBuffer* bufferB = nullptr;       // node-level animation alternates between the two
    CVertexBuffer* updateBuffer = nullptr;  // always equal to drawBuffer
    CVertexBuffer* drawBuffer = nullptr;

private:
    CSceneNode() = default;
    void uploadFrame(int32_t index);
    void uploadPositions();
};
