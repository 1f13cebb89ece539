/*
 * Draws a scene's nodes part by part and sets the renderer state each part's material asks for.
 * The draw and drawCulled variants, drawWithMatrices and drawSky all end in drawNode, which
 * settles the matrix, tests the bounds, then goes through the parts. In a normal pass each part
 * runs prepareMaterialProgram, selectProgram and bindPartMaterial in that order before its indices
 * are drawn; in a shadow pass the program is chosen once per node. The renderer's state and the
 * members cullFrustum and shadowPassFlag are shared by all of these calls, so what one part sets
 * stays until something replaces it.
 */
#include "BoundingBox.h"
#include "CMaterialColors.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "Frustum.h"
#include "RenderView.h"
#include "Light.h"
#include "Matrix4.h"

#include <cstring>

namespace {

// The view matrix that drawing uploads.
Matrix4& currentView()
{
    return renderView.viewMatrix;
}

// A secondary layer counts only with a texture and a combine mode.
bool readsLayers(const CMaterial& material)
{
    return (material.texture1 && material.combine1 != 0) || (material.texture2 && material.combine2 != 0) ||
        (material.texture3 && material.combine3 != 0);
}

// A part that covers what lies behind it where its diffuse texture does: drawn with the alpha
// blend, every pixel of it would come out with the texture's alpha.
bool drawsOpaque(const CMaterial& material, float alpha)
{
    // The material's alpha and the scene's alpha count together: an opaque material (1.0) in a
    // scene faded to 0.5 gives 0.5 and is not drawn as opaque.
    return material.blendMode != CMaterial::blendAdditive && material.blendMode != CMaterial::blendOverlay &&
        material.emissive.a * alpha >= 1.0f && !readsLayers(material);
}

float floatFromBits(uint32_t bits)
{
    float f;
    // Copying the bytes keeps the exact bit pattern; reading the integer through a float pointer
    // would break the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

void prepareMaterialProgram(const CMaterial& material, float longestEdge)
{
    // The lighting program reads only the textures this material has.
    renderer->setMaterialTextures(material.texture0 != nullptr, readsLayers(material), material.emissionMap != nullptr);
    // An edge exactly as long as the limit is still lit per vertex, unless a normal map asks for
    // pixel lighting.
    renderer->setPixelLighting(material.normalMap != nullptr, longestEdge > largestVertexLitEdge);
}

void bindPartMaterial(const CMaterial& material, float alpha)
{
    const CMaterial* const m = &material;
    if (renderer->isLightingEnabled())
        renderer->setMaterialParameter(m->colours ? 1u : 0u);
    // Additive and overlay parts are drawn unlit. The default case has to switch lighting on
    // again, because an earlier part may have left it off.
    switch (m->blendMode) {
    case CMaterial::blendAdditive:
        renderer->setLightingEnabled(false);
        renderer->setReservedUniformFlag(0);
        renderer->setBlendMode(1);
        break;
    case CMaterial::blendOverlay:
        renderer->setLightingEnabled(false);
        renderer->setBlendMode(5);
        break;
    default:
        renderer->setReservedUniformFlag(0);
        renderer->setLightingEnabled(true);
        renderer->setBlendMode(2);
        break;
    }
    renderer->setOpaqueDrawing(drawsOpaque(*m, alpha), m->texture0);
    renderer->bindTextureUnit(m->texture0, 0, 3);
    CTexture* const textures[3] = {m->texture1, m->texture2, m->texture3};
    const int32_t combines[3] = {m->combine1, m->combine2, m->combine3};
    // Units without a texture are cleared explicitly; otherwise a layer of the previous part would
    // stay bound for this one.
    for (int unit = 1; unit <= 3; ++unit) {
        if (textures[unit - 1])
            renderer->bindTextureUnit(textures[unit - 1], unit, combines[unit - 1]);
        else
            renderer->bindTextureUnit(nullptr, unit, 0);
    }
    renderer->bindSpecularMap(m->specularMap);
    if (!m->specularMap)
        renderer->setShininess(m->shininess);
    renderer->bindNormalMap(m->normalMap);
    renderer->bindEmissionMap(m->emissionMap);
    const Color& c = m->emissive;
    // Only the alpha is scaled by the caller's value: a material alpha of 0.8 in a scene at 0.5 is
    // sent as 0.4.
    renderer->setColor(c.r, c.g, c.b, c.a * alpha);
}

// A material that reads no texture at all: the lighting program without texture coordinates draws
// it to the same pixels (its base colour is the material's colour either way), so such parts
// share that program and its builds instead of needing builds of their own.
bool materialReadsNoTexture(const CMaterial& material)
{
    return !material.texture0 && !readsLayers(material) && !material.normalMap && !material.specularMap &&
        !material.emissionMap;
}

void CScene::handOverBoneBuffer()
{
    // A bone buffer exists only when the renderer offers them.
    if (boneCount > 0 && boneBuffer)
        renderer->setBoneBuffer(boneBuffer);
}

void CScene::selectProgram(CSceneNode* node, const CMaterial* material)
{
    // A shadow pass only swaps between the two depth programs, depending on whether the scene has
    // bones. If some other program is current, it stays.
    if (shadowPassFlag) {
        CShaderProgram* current = renderer->getCurrentProgram();
        if (current && (current == programDepth || current == programDepthBones)) {
            if (boneCount > 0) {
                if (renderer->useProgram(programDepthBones))
                    handOverBoneBuffer();
            } else {
                renderer->useProgram(programDepth);
            }
        }
    } else {
        // Positions fill the vertex block from byte 0, so a texture-coordinate offset of 0 can
        // only mean that there are none.
        bool coordinates = node->texcoordOffset[0] != 0;
        // The program without coordinates is taken only if it exists; if its pointer is null,
        // coordinates stays true and the textured program is used.
        if (coordinates && material && materialReadsNoTexture(*material))
            coordinates = boneCount > 0 ? !program3DNoTexCoordsBones : !program3DNoTexCoords;
        if (boneCount > 0) {
            if (renderer->useProgram(coordinates ? program3DBones : program3DNoTexCoordsBones))
                handOverBoneBuffer();
        } else {
            renderer->useProgram(coordinates ? program3D : program3DNoTexCoords);
        }
    }
    renderer->bindVertexBuffer(node->drawBuffer);
}

// Returns the number of parts drawn: 0 when there is no matrix or the box lies outside the
// frustum. A given matrix replaces the node's own world matrix and is not combined with it.
int32_t CScene::drawNode(CSceneNode* node, Matrix4* matrix)
{
    if (!matrix)
        matrix = node->worldMatrix();
    if (!matrix)
        return 0;
    // Nodes without bounds are never culled.
    if (cullFrustum && node->bounds) {
        node->bounds->transform(*matrix);  // the box may be shared with clones: always re-transform
        if (!Frustum::isVisible(cullFrustum->boxOutcode(*node->bounds)))
            return 0;
    }
    if (shadowPassFlag)
        selectProgram(node);  // else per part, by its material

    int32_t drawn = 0;
    for (CMeshPart* part : node->parts) {
        ++drawn;
        ++drawCallCount;
        drawnIndexCount += part->indexCount;
        // A part without a material still draws, with the scene's default one.
        const CMaterial* material = part->material ? part->material : &defaultMaterial;
        if (shadowPassFlag) {
            renderer->bindTextureUnit(material->texture0, 0, 3);
        } else {
            // The texture and lighting choices must be set before selectProgram asks the renderer
            // for a program.
            prepareMaterialProgram(*material, part->longestEdge);
            selectProgram(node, material);
            bindPartMaterial(*material, alpha);
        }
        renderer->bindIndexBuffer(part->indexBuffer);
        renderer->uploadMatrices(*matrix, currentView());
        renderer->drawElements(part->indexCount);
    }
    // Other drawing may bind any texture with the program it chooses.
    if (!shadowPassFlag) {
        renderer->setOpaqueDrawing(false, nullptr);
        renderer->setMaterialTextures(true, true, true);
        renderer->setPixelLighting(true, true);
    }
    return drawn;
}

int32_t CScene::drawNodes(const std::vector<CSceneNode*>& list, Matrix4* matrix)
{
    int32_t drawn = 0;
    for (CSceneNode* node : list)
        drawn += drawNode(node, matrix);
    return drawn;
}

int32_t CScene::drawNodeList(const std::vector<CSceneNode*>& list, const std::vector<Matrix4*>& matrices,
                             int32_t offset)
{
    int32_t drawn = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // With offset 3 and five matrices, nodes 0 and 1 take entries 3 and 4 and node 2 ends the
        // loop. A null entry makes drawNode fall back to the node's own matrix.
        size_t entry = static_cast<size_t>(offset) + i;
        // A list shorter than the nodes draws the nodes it has matrices for.
        if (offset < 0 || entry >= matrices.size())
            break;
        drawn += drawNode(list[i], matrices[entry]);
    }
    return drawn;
}

void CScene::draw()
{
    handOverBoneBuffer();
    // Opaque nodes come first so that the transparent ones blend over a finished background.
    drawNodes(opaqueNodes, nullptr);
    drawNodes(transparentNodes, nullptr);
}

void CScene::draw(Matrix4* matrix)
{
    handOverBoneBuffer();
    drawNodes(opaqueNodes, matrix);
    drawNodes(transparentNodes, matrix);
}

int32_t CScene::drawCulled(Frustum* frustum)
{
    handOverBoneBuffer();
    cullFrustum = frustum;
    int32_t drawn = drawNodes(opaqueNodes, nullptr);
    drawn += drawNodes(transparentNodes, nullptr);
    // Cleared again so that a later draw without a frustum does not cull against this one.
    cullFrustum = nullptr;
    return drawn;
}

int32_t CScene::drawCulled(Frustum* frustum, Matrix4* matrix, bool opaqueOnly)
{
    handOverBoneBuffer();
    cullFrustum = frustum;
    int32_t drawn = drawNodes(opaqueNodes, matrix);
    if (!opaqueOnly)
        drawn += drawNodes(transparentNodes, matrix);
    cullFrustum = nullptr;
    return drawn;
}

int32_t CScene::drawCulled(Frustum* frustum, const std::vector<Matrix4*>& matrices, bool opaqueOnly)
{
    handOverBoneBuffer();
    cullFrustum = frustum;
    int32_t drawn = drawNodeList(opaqueNodes, matrices, 0);
    // The matrices follow the two lists, not the order of nodes: with three opaque nodes, the
    // first transparent one takes entry 3.
    if (!opaqueOnly)
        drawn += drawNodeList(transparentNodes, matrices, static_cast<int32_t>(opaqueNodes.size()));
    cullFrustum = nullptr;
    return drawn;
}

void CScene::drawWithMatrices(const std::vector<Matrix4*>& matrices, bool opaqueOnly)
{
    handOverBoneBuffer();
    drawNodeList(opaqueNodes, matrices, 0);
    if (!opaqueOnly)
        drawNodeList(transparentNodes, matrices, static_cast<int32_t>(opaqueNodes.size()));
}

// Returns true whenever there is a sky node, even if drawNode drew nothing. The projection and the
// depth test are put back afterwards, while fog stays off.
bool CScene::drawSky()
{
    if (!skyNode)
        return false;
    renderer->enableFog(false);
    Matrix4* projection = &renderView.projectionMatrix;
    float kept10 = 0.0f, kept14 = 0.0f;
    if (projection) {
        // Just below -1 and -2: the far plane goes, so the sky is never clipped.
        kept10 = projection->m[10];
        kept14 = projection->m[14];
        // The two bit patterns are about -1.00001 and -2.00001. The elements are written directly,
        // so markChanged has to follow here and again after they are restored.
        projection->m[10] = floatFromBits(0xBF800054u);
        projection->m[14] = floatFromBits(0xC000002Au);
        projection->markChanged();
    }
    // The sky passes the depth test at any distance, whatever the depth buffer already holds.
    renderer->setDepthFuncAlways();
    drawNode(skyNode, nullptr);
    renderer->setDepthFuncLessEqual();
    if (projection) {
        projection->m[10] = kept10;
        projection->m[14] = kept14;
        projection->markChanged();
    }
    return true;
}

void CScene::drawSolidColor()
{
    renderer->useProgram(programSolidColor);
    for (CSceneNode* node : nodes)
        if (Matrix4* matrix = node->worldMatrix())
            renderer->uploadMatrices(*matrix, currentView());
}

void CScene::drawSolidColor(Matrix4* matrix)
{
    // Without a matrix, each node's own world matrix is used.
    if (!matrix) {
        drawSolidColor();
        return;
    }
    renderer->useProgram(programSolidColor);
    for (size_t i = 0; i < nodes.size(); ++i)
        renderer->uploadMatrices(*matrix, currentView());
}

void CScene::drawSolidColorWithMatrices(const std::vector<Matrix4*>& matrices)
{
    renderer->useProgram(programSolidColor);
    size_t count = opaqueNodes.size() + transparentNodes.size();
    for (size_t i = 0; i < count && i < matrices.size(); ++i)
        if (matrices[i])
            renderer->uploadMatrices(*matrices[i], currentView());
}
