#pragma once

#include <cstdint>
#include <vector>

class CIndexBuffer;
class CMaterial;
class CScene;
class CVertexBuffer;
class Matrix4;

// Many placements of a few static scenes (the blocks of a stage) drawn as one draw per material
// instead of one per part of every placement. The parts of each placement are moved into the
// world on the processor and gathered, by material, into vertex and index buffers of their own;
// the buffers are made again only when the placements change (a placement moves, comes or goes),
// which a still stage leaves them alone in.
//
// Each frame: clear, then add every placement in drawing order, then draw (in the scene pass or
// a shadow pass: the parts then draw with the depth program). A placement's nodes go in with the
// matrices the scene would draw them with. Only what accepts() takes may be added.
class CSceneBatch
{
public:
    CSceneBatch() = default;
    ~CSceneBatch();  // gives the buffers back to the renderer
    CSceneBatch(const CSceneBatch&) = delete;
    CSceneBatch& operator=(const CSceneBatch&) = delete;

    // A scene of which every node is opaque, still (no bones, no clips, no vertex frames) and kept
    // on the processor.
    static bool accepts(const CScene* scene);

    void clear();  // no placements; the buffers stay for the next frame
    // The scene's opaque nodes, each at its matrix of `matrices` (as drawWithMatrices takes them).
    void add(CScene* scene, const std::vector<Matrix4*>& matrices);
    int32_t draw();  // the parts drawn (one per material)
    // Whether the placements added since the last clear differ from those the buffers were last
    // made from (the next draw makes them again).
    bool changed() const;
    // The box in the world around every vertex the buffers were last made from; false for none.
    bool bounds(float low[3], float high[3]) const;

    int rebuilds = 0;  // how often the buffers were made again

private:
    struct Group
    {
        const CMaterial* material = nullptr;
        bool texcoords = false;
        float longestEdge = 0.0f;
        std::vector<float> positions, normals, uv;
        std::vector<uint32_t> indices;
        // What the buffers were made from: the renderer reads it when it uploads them, so it lives
        // as long as they do.
        std::vector<float> vertexData;
        CVertexBuffer* vertexBuffer = nullptr;
        CIndexBuffer* indexBuffer = nullptr;
        int32_t indexCount = 0;
    };
    struct Placement
    {
        CScene* scene;
        std::vector<float> matrices;  // 16 per node
    };

    void rebuild();
    void releaseBuffers();

    std::vector<Placement> placements, built;
    std::vector<Group> groups;
    float builtLow[3] = {0.0f, 0.0f, 0.0f}, builtHigh[3] = {0.0f, 0.0f, 0.0f};
    bool anyBuilt = false;  // a vertex went into the buffers
};
