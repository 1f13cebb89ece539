/*
 * Merges the geometry of many still scenes into one vertex and index buffer per material. Each
 * frame add copies the placements' matrices, and draw compares them with built, the snapshot
 * behind the present buffers. Only if they differ does rebuild run, turning every node's vertices
 * into world coordinates, sorting them into groups and creating the buffers. Draw then issues one
 * call per group with an identity model matrix. The scenes are referred to by pointer and not
 * owned, so they must still exist when draw is called.
 */
#include "CSceneBatch.h"

#include "CMaterialColors.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CSceneNode.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "CVertexBuffer.h"
#include "Light.h"
#include "Matrix4.h"
#include "RenderView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const float* attribute(const CSceneNode* node, int32_t offset)
{
    // The offset is in bytes from the start of vertexData, and callers read the floats there as
    // tightly packed.
    return reinterpret_cast<const float*>(node->vertexData + offset);
}

bool hasNormals(const CSceneNode* node)
{
    return node->attributes && node->attributes[CSceneNode::hasNormal] && node->normalOffset > 0;
}

bool hasTexcoords(const CSceneNode* node)
{
    // An offset of 0 stands for a node without texture coordinates.
    return node->texcoordOffset[0] != 0;
}

// The inverse transpose of m's upper 3 x 3 (column-major in and out): it carries normals.
void normalMatrixOf(const float* m, float out[9])
{
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    // A matrix that flattens space has determinant 0; k = 0 then gives an all-zero result instead
    // of a division by zero.
    const float k = det != 0.0f ? 1.0f / det : 0.0f;
    // The cofactor matrix over the determinant is the inverse transpose.
    out[0] = A * k, out[1] = B * k, out[2] = C * k;
    out[3] = D * k, out[4] = E * k, out[5] = F * k;
    out[6] = G * k, out[7] = H * k, out[8] = I * k;
}

}  // namespace

CSceneBatch::~CSceneBatch()
{
    releaseBuffers();
}

bool CSceneBatch::accepts(const CScene* scene)
{
    // Transparent or faded scenes are turned away because the batch draws with a fixed opacity of
    // 1 and orders its draws by material, not by depth.
    if (!scene || scene->boneCount > 0 || scene->clipCount > 0 || !scene->transparentNodes.empty() ||
        scene->alpha != 1.0f)
        return false;
    // rebuild reads positions and normals straight from vertexData without checking again, so each
    // node must have both. A scene without opaque nodes passes and adds nothing.
    for (const CSceneNode* node : scene->opaqueNodes)
        if (!node->vertexData || node->vertexCount <= 0 || node->frameCount > 1 || !hasNormals(node))
            return false;
    return true;
}

void CSceneBatch::clear()
{
    placements.clear();
}

void CSceneBatch::add(CScene* scene, const std::vector<Matrix4*>& matrices)
{
    Placement placement{scene, {}};
    // Nodes beyond the shorter list are left out: 3 nodes with 2 matrices store 32 floats and the
    // third node is not drawn.
    const size_t nodes = std::min(scene->opaqueNodes.size(), matrices.size());
    placement.matrices.resize(nodes * 16);
    for (size_t n = 0; n < nodes; ++n) {
        const Matrix4* m = matrices[n];
        // The values are copied, so the caller may reuse its matrices afterwards. A null entry
        // leaves the node untransformed.
        std::memcpy(&placement.matrices[n * 16], m ? m->m : Matrix4::identity->m, 16 * sizeof(float));
    }
    placements.push_back(std::move(placement));
}

void CSceneBatch::releaseBuffers()
{
    for (Group& group : groups) {
        if (renderer && group.vertexBuffer)
            renderer->deleteVertexBuffer(group.vertexBuffer);
        if (renderer && group.indexBuffer)
            renderer->deleteIndexBuffer(group.indexBuffer);
    }
    // Cleared last, because the groups hold the only pointers to the buffers deleted above.
    groups.clear();
}

bool CSceneBatch::changed() const
{
    if (built.size() != placements.size())
        return true;
    // Placements are compared by position in the list, so the same ones added in another order
    // also cause a rebuild. Only the scene pointer and the matrices count; geometry edited inside
    // a scene goes unnoticed.
    for (size_t i = 0; i < placements.size(); ++i)
        if (built[i].scene != placements[i].scene || built[i].matrices != placements[i].matrices)
            return true;
    return false;
}

bool CSceneBatch::bounds(float low[3], float high[3]) const
{
    // The box is written even when the result is false, and then holds leftovers from an earlier
    // build or zeros, so check the result first.
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = builtLow[axis];
        high[axis] = builtHigh[axis];
    }
    return anyBuilt;
}

void CSceneBatch::rebuild()
{
    releaseBuffers();
    ++rebuilds;
    anyBuilt = false;
    for (const Placement& placement : placements) {
        const std::vector<CSceneNode*>& nodes = placement.scene->opaqueNodes;
        for (size_t n = 0; n * 16 < placement.matrices.size(); ++n) {
            // add stored no more matrices than the scene had opaque nodes, so n stays in range as
            // long as the scene has not lost nodes since.
            const CSceneNode* node = nodes[n];
            const float* m = &placement.matrices[n * 16];
            float normalMatrix[9];
            normalMatrixOf(m, normalMatrix);
            // Each part appends all of its node's vertices, even if another part already did: a
            // node of 100 vertices with 3 parts adds 300.
            for (const CMeshPart* part : node->parts) {
                const CMaterial* material = part->material ? part->material : &defaultMaterial;
                const bool texcoords = hasTexcoords(node);
                Group* group = nullptr;
                // Nodes with and without texture coordinates cannot share a group, since a buffer
                // has one layout for all its vertices.
                for (Group& candidate : groups)
                    if (candidate.material == material && candidate.texcoords == texcoords)
                        group = &candidate;
                if (!group) {
                    groups.emplace_back();
                    // This pointer is good only until groups grows again, which is why it is
                    // looked up afresh for every part.
                    group = &groups.back();
                    group->material = material;
                    group->texcoords = texcoords;
                }
                group->longestEdge = std::max(group->longestEdge, part->longestEdge);
                // The node's vertices, moved into the world, then the part's indices onto them.
                const uint32_t first = static_cast<uint32_t>(group->positions.size() / 3);
                const float* p = attribute(node, node->positionOffset);
                const float* q = attribute(node, node->normalOffset);
                for (int32_t v = 0; v < node->vertexCount; ++v, p += 3, q += 3) {
                    for (int row = 0; row < 3; ++row) {
                        // The matrix is column-major, with the translation in elements 12 to 14.
                        const float world = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
                        group->positions.push_back(world);
                        builtLow[row] = anyBuilt ? std::min(builtLow[row], world) : world;
                        builtHigh[row] = anyBuilt ? std::max(builtHigh[row], world) : world;
                    }
                    // Set only after all three axes, so that the first vertex starts the box on
                    // each axis instead of being compared with old bounds.
                    anyBuilt = true;
                    float n3[3];
                    for (int row = 0; row < 3; ++row)
                        n3[row] =
                            normalMatrix[row] * q[0] + normalMatrix[3 + row] * q[1] + normalMatrix[6 + row] * q[2];
                    const float length = std::sqrt(n3[0] * n3[0] + n3[1] * n3[1] + n3[2] * n3[2]);
                    // A normal of length zero is stored as it is, which avoids dividing by zero.
                    for (float component : n3)
                        group->normals.push_back(length > 0.0f ? component / length : component);
                }
                if (texcoords) {
                    const float* t = attribute(node, node->texcoordOffset[0]);
                    group->uv.insert(group->uv.end(), t, t + 2 * static_cast<size_t>(node->vertexCount));
                }
                // A part's indices count from its node's first vertex, so they are shifted by what
                // the group already held: after 24 vertices, index 2 becomes 26.
                for (int32_t k = 0; k < part->indexCount; ++k)
                    if (part->indices[k] < static_cast<uint32_t>(node->vertexCount))
                        group->indices.push_back(first + part->indices[k]);
            }
        }
    }
    for (Group& group : groups) {
        const int32_t count = static_cast<int32_t>(group.positions.size() / 3);
        std::vector<float>& data = group.vertexData;
        data = group.positions;
        data.insert(data.end(), group.normals.begin(), group.normals.end());
        data.insert(data.end(), group.uv.begin(), group.uv.end());
        // The attributes lie in blocks, all positions, then all normals, then all texture
        // coordinates. Positions and normals take 12 bytes per vertex each, so 100 vertices put
        // the normals at byte 1200 and the coordinates at 2400.
        const int32_t normalOffset = 12 * count, uvOffset = 24 * count;
        std::vector<uint32_t> tags = {vertexTagCount,
                                      static_cast<uint32_t>(count),
                                      vertexTagPositionComponents,
                                      3,
                                      vertexTagPositionStride,
                                      0,
                                      vertexTagPositionOffset,
                                      0,
                                      vertexTagNormalComponents,
                                      3,
                                      vertexTagNormalStride,
                                      0,
                                      vertexTagNormalOffset,
                                      static_cast<uint32_t>(normalOffset)};
        if (group.texcoords)
            tags.insert(tags.end(),
                        {vertexTagTexCoord0Components, 2, vertexTagTexCoord0Stride, 0, vertexTagTexCoord0Offset,
                         static_cast<uint32_t>(uvOffset)});
        // The tag list carries no length, so it has to finish with this end marker.
        tags.push_back(vertexTagEnd);
        group.vertexBuffer = renderer->createVertexBufferFromTags(static_cast<int>(data.size() * sizeof(float)),
                                                                  data.data(), tags.data());
        group.indexBuffer = renderer->createIndexBuffer32(static_cast<int>(group.indices.size() * sizeof(uint32_t)),
                                                          group.indices.data());
        group.indexCount = static_cast<int32_t>(group.indices.size());
        // The gathered attributes are not needed once they are laid out for the buffer.
        std::vector<float>().swap(group.positions);
        std::vector<float>().swap(group.normals);
        std::vector<float>().swap(group.uv);
    }
    // Copied rather than moved, because changed still compares placements with it.
    built = placements;
}

int32_t CSceneBatch::draw()
{
    // This has to come before rebuild, which uses the renderer without checking it.
    if (!renderer)
        return 0;
    if (changed())
        rebuild();
    int32_t drawn = 0;
    for (Group& group : groups) {
        if (!group.vertexBuffer || !group.indexBuffer)
            continue;
        const CMaterial& material = *group.material;
        if (shadowPassFlag) {
            // As a scene's node without bones: the depth program, where a depth program draws.
            CShaderProgram* current = renderer->getCurrentProgram();
            // Batched vertices carry no bone data, so the depth program for bones is swapped for
            // the plain one.
            if (current && (current == programDepth || current == programDepthBones))
                renderer->useProgram(programDepth);
            renderer->bindVertexBuffer(group.vertexBuffer);
            renderer->bindTextureUnit(material.texture0, 0, 3);
        } else {
            prepareMaterialProgram(material, group.longestEdge);
            bool coordinates = group.texcoords;
            // A material that reads no texture can use the simpler program, but only if that
            // program exists; otherwise program3D stays in use.
            if (coordinates && materialReadsNoTexture(material))
                coordinates = !program3DNoTexCoords;
            renderer->useProgram(coordinates ? program3D : program3DNoTexCoords);
            renderer->bindVertexBuffer(group.vertexBuffer);
            bindPartMaterial(material, 1.0f);
        }
        renderer->bindIndexBuffer(group.indexBuffer);
        // The vertices are already in world space, so the model matrix must be identity or they
        // would be moved twice.
        renderer->uploadMatrices(*Matrix4::identity, renderView.viewMatrix);
        renderer->drawElements(group.indexCount);
        ++drawn;
        ++drawCallCount;
        drawnIndexCount += group.indexCount;
    }
    // Resets what the materials switched, so that the next thing drawn does not inherit the last
    // group's settings.
    if (!shadowPassFlag && drawn > 0) {
        renderer->setOpaqueDrawing(false, nullptr);
        renderer->setMaterialTextures(true, true, true);
        renderer->setPixelLighting(true, true);
    }
    return drawn;
}
