/*
 * Completes a model once an importer has filled its records, places it through its world matrix
 * and takes it apart again. finishLoad derives the model's box from the node boxes and starts the
 * first animation. The placement calls write through world, which is the scene's own matrix unless
 * a caller's has been set, and mark the scene as moved. release picks the path for a loaded scene
 * or a clone, then frees what both kinds own and deletes the object.
 */
#include "CScene.h"

#include "BoundingBox.h"
#include "CCamera.h"
#include "CMeshPart.h"
#include "CResourceManager.h"
#include "CStateRenderer.h"
#include "Color.h"
#include "Light.h"
#include "Matrix4.h"

#include <algorithm>
#include <set>


CResourceManager* sceneResourceManager = nullptr;
int32_t drawCallCount = 0;
int32_t drawnIndexCount = 0;
CMaterial defaultMaterial;
std::vector<Light*> importedLights;

void deleteImportedLights()
{
    for (Light* light : importedLights)
        delete light;
    importedLights.clear();
}

CScene::CScene()
{
    ownWorld = new Matrix4();
    world = ownWorld;
}

CScene::~CScene() = default;

void CScene::finishLoad(const std::string& givenName, bool staticModel)
{
    isStatic = staticModel;

    static const Vector3D emptyMin(99999.0f, 99999.0f, 99999.0f);
    static const Vector3D emptyMax(-99999.0f, -99999.0f, -99999.0f);
    delete bounds;  // an importer may have left one; the box is the common code's
    bounds = new BoundingBox(emptyMin, emptyMax);
    bool grown = false;
    for (CSceneNode* node : nodes) {
        if (node->bounds) {
            bounds->merge(*node->bounds);
            grown = true;
        }
    }
    // Transforming the inside-out empty box would turn it into a huge one (min -99999, max
    // 99999): it stays as seeded.
    if (grown)
        bounds->transform(*Matrix4::identity);

    if (clipCount > 0)
        startFirstClip();
    baseName = givenName;
}

void CScene::startFirstClip()
{
    // clipCount is the number the importer announced, so clips can still be empty here; with no
    // clip current, the node frames are reset instead.
    if (boneCount != 0 && !clips.empty())
        startClip(&clips[0]);
    if (currentClip) {
        finished = false;
        currentClip->time = 0.0f;
    } else {
        resetNodeAnimations();
    }
}

void CScene::release()
{
    if (isClone)
        releaseClone();
    else
        releaseLoaded();

    // From here on the data belongs to this object whether it is a clone or not. world may be a
    // caller's matrix, so it is only cleared and never deleted.
    delete ownWorld;
    ownWorld = nullptr;
    world = nullptr;
    if (boneBuffer && renderer)
        renderer->deleteBoneBuffer(boneBuffer);
    boneBuffer = nullptr;
    delete bones;
    bones = nullptr;
    rootBone = nullptr;
    delete[] boneMatrices;
    boneMatrices = nullptr;
    // The scene must have been made with new, and no caller may touch it after this call.
    delete this;
}

namespace {

void deleteVertexBuffer(CVertexBuffer* buffer)
{
    if (buffer && renderer)
        renderer->deleteVertexBuffer(buffer);
}

void deletePart(CMeshPart* part)
{
    if (part->indexBuffer && renderer)
        renderer->deleteIndexBuffer(part->indexBuffer);
    delete part;
}

void releaseTexture(CTexture*& texture)
{
    // The slot is cleared in either case, so the material keeps no pointer to a texture it has
    // given back.
    if (texture && sceneResourceManager)
        sceneResourceManager->releaseTexture(texture);
    texture = nullptr;
}

}  // namespace

void CScene::releaseLoaded()
{
    // Drawable nodes either share their mesh record's parts (FBX) or have their own (OpenGEX).
    std::set<CMeshPart*> meshParts;
    // Both sets are filled before any mesh record is deleted: the node pass further down needs the
    // addresses to tell shared parts and attribute arrays from a node's own.
    std::set<uint8_t*> meshAttributes;
    for (CSceneNode* mesh : meshes) {
        meshParts.insert(mesh->parts.begin(), mesh->parts.end());
        meshAttributes.insert(mesh->attributes);
    }

    for (CSceneNode* mesh : meshes) {
        delete mesh->local;
        mesh->local = nullptr;
        deleteVertexBuffer(mesh->bufferA);
        // Both pointers may name the same buffer, which must be deleted only once.
        if (mesh->bufferB != mesh->bufferA)
            deleteVertexBuffer(mesh->bufferB);
        mesh->bufferA = mesh->bufferB = mesh->updateBuffer = mesh->drawBuffer = nullptr;
        delete[] mesh->positions;
        delete[] mesh->vertexData;
        if (mesh->frames) {
            for (float* frame : *mesh->frames)
                delete[] frame;
            delete mesh->frames;
            mesh->frames = nullptr;
        }
        for (float* set : mesh->texcoords)
            delete[] set;
        mesh->texcoords.clear();
        for (CMeshPart* part : mesh->parts)
            deletePart(part);
        mesh->parts.clear();
        for (uint32_t* indices : mesh->indexArrays)
            delete[] indices;
        mesh->indexArrays.clear();
        delete[] mesh->colours;
        delete[] mesh->normals;
        delete[] mesh->attributes;
        delete mesh;
    }
    meshes.clear();

    auto releaseNode = [&meshParts, &meshAttributes](CSceneNode* node) {
        delete node->local;
        node->local = nullptr;
        // Parts found in the set were freed with their mesh record. The lookup compares addresses
        // only, so the stale pointers are not followed.
        for (CMeshPart* part : node->parts)
            if (meshParts.count(part) == 0)
                deletePart(part);
        // A node that never took a mesh record's flags still holds the ones it was made with.
        if (meshAttributes.count(node->attributes) == 0)
            delete[] node->attributes;
        delete node;
    };
    for (CSceneNode* node : nodes)
        releaseNode(node);
    // The sky node is in nodes; one an importer kept outside it is freed here all the same.
    if (skyNode && std::find(nodes.begin(), nodes.end(), skyNode) == nodes.end())
        releaseNode(skyNode);
    skyNode = nullptr;

    for (CCamera* camera : cameras)
        delete camera;
    cameras.clear();

    for (CMaterial* material : materials) {
        // Textures go back one by one before the delete, because the material's destructor frees
        // only its colours.
        for (CTexture** slot : material->textureSlots())
            releaseTexture(*slot);
        delete material;
    }

    opaqueNodes.clear();
    transparentNodes.clear();
    nodes.clear();
    materials.clear();
    delete bounds;
    bounds = nullptr;
}

void CScene::releaseClone()
{
    for (CSceneNode* node : nodes) {
        // The comparisons below read the source node, so it must still exist. A buffer or array is
        // freed only when it differs from the source's; a node without a source owns all it holds.
        const CSceneNode* source = node->source;
        if (node->bufferA && (!source || node->bufferA != source->bufferA))
            deleteVertexBuffer(node->bufferA);
        if (node->bufferB && (!source || node->bufferB != source->bufferB))
            deleteVertexBuffer(node->bufferB);
        if (node->positions && (!source || node->positions != source->positions))
            delete[] node->positions;
        if (node->vertexData && (!source || node->vertexData != source->vertexData))
            delete[] node->vertexData;
        // local and bounds belong to the source node.
        node->local = nullptr;
        node->bounds = nullptr;
        delete node;
    }
    nodes.clear();
    opaqueNodes.clear();
    transparentNodes.clear();
    // The box, materials, meshes, cameras and sky node are the source's.
    bounds = nullptr;
    skyNode = nullptr;
    materials.clear();
    meshes.clear();
    cameras.clear();
}

void CScene::setPosition(const Vector3D& p)
{
    setPosition(p.x, p.y, p.z);
}

void CScene::setPosition(float x, float y, float z)
{
    position.set(x, y, z);
    // Starting from the identity discards earlier rotation and scale, so a caller that wants them
    // applies them after setPosition.
    world->setIdentity();
    world->m[12] = x;
    world->m[13] = y;
    world->m[14] = z;
    moved = true;
}

void CScene::translate(const Vector3D& offset)
{
    translate(offset.x, offset.y, offset.z);
}

void CScene::translate(float x, float y, float z)
{
    // Changes the matrix only: after setPosition(1, 0, 0) and translate(2, 0, 0), position still
    // holds 1, 0, 0.
    world->translate(x, y, z);
    moved = true;
}

void CScene::rotate(float angle, float x, float y, float z)
{
    world->rotate(angle, x, y, z);
    moved = true;
}

void CScene::scale(const Vector3D& factors)
{
    world->scale(factors);
    moved = true;
}

void CScene::setWorldMatrix(Matrix4* matrix)
{
    Matrix4* wanted = matrix ? matrix : ownWorld;
    // Giving the same matrix again does not set moved, and neither do values the caller later
    // writes into its own matrix.
    if (wanted == world)
        return;
    world = wanted;
    moved = true;
}

void CScene::setColor(const Color& colour)
{
    for (CMaterial* material : materials)
        material->emissive = colour;
}

void CScene::setColorLevel(float level)
{
    // One level serves red, green and blue with full alpha: 0.5 gives 0.5, 0.5, 0.5, 1.
    setColor(Color(level, level, level, 1.0f));
}
