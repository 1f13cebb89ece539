/*
 * Builds scene records by hand, without reading a model file, and checks their defaults, their
 * copies and the two ends of a scene's life. A test fills a CScene with nodes, meshes or clips and
 * then calls finishLoad, which works out the box and starts or resets animation from what is there
 * by then, so the records have to be in place first. Calling release at the end frees what the
 * scene's lists hold, and a spy renderer counts the buffers deleted.
 */
#include "BoundingBox.h"
#include "CAnimationTrack.h"
#include "CCamera.h"
#include "CMaterial.h"
#include "CMaterialColors.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "Matrix4.h"
#include "SceneFixtures.h"

#include <gtest/gtest.h>

namespace {

// Compares exactly against a default-constructed Matrix4, which it takes to be the identity; a
// matrix with rounding in it would be refused.
bool isIdentity(const Matrix4& m)
{
    Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        if (m.m[i] != identity.m[i])
            return false;
    return true;
}

}  // namespace

TEST(SceneModel, NewRecordsStartEmptyWithTheirDefaults)
{
    CScene* scene = new CScene();
    EXPECT_TRUE(scene->finished);
    EXPECT_EQ(scene->loopCount, -1);
    EXPECT_EQ(scene->blendSpeed, 8.0f);
    EXPECT_EQ(scene->alpha, 1.0f);
    EXPECT_FALSE(scene->moved);
    ASSERT_NE(scene->world, nullptr);
    EXPECT_EQ(scene->world, scene->ownWorld);
    EXPECT_TRUE(isIdentity(*scene->world));
    EXPECT_EQ(scene->bones, nullptr);
    EXPECT_EQ(scene->currentClip, nullptr);

    CSceneNode* node = CSceneNode::create(scene);
    EXPECT_EQ(node->scene, scene);
    EXPECT_EQ(node->nextFrame, 1);
    EXPECT_FALSE(node->framesFinished);
    ASSERT_NE(node->attributes, nullptr);
    for (int i = 0; i < CSceneNode::attributeFlagCount; ++i)
        EXPECT_EQ(node->attributes[i], 0);
    EXPECT_EQ(node->vertexTags[0], 0u);
    scene->meshes.push_back(node);  // release frees a mesh record's arrays
    scene->release();
}

TEST(SceneModel, DefaultMaterialAndTransparency)
{
    EXPECT_EQ(defaultMaterial.blendMode, 2);
    EXPECT_EQ(defaultMaterial.diffuse, Color(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(defaultMaterial.emissive, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(defaultMaterial.texture0, nullptr);

    const struct
    {
        int mode;
        bool transparent;
    } cases[] = {{1, true}, {5, true}, {2, false}, {3, false}, {4, false}, {0, false}};
    for (const auto& c : cases) {
        CMaterial material;
        material.blendMode = c.mode;
        EXPECT_EQ(material.isTransparent(), c.transparent) << "blend mode " << c.mode;
    }
}

TEST(SceneModel, MaterialColoursAreCopies)
{
    Color diffuse(0.1f, 0.2f, 0.3f, 0.4f), emissive(1.0f, 0.0f, 0.0f, 1.0f), specular(0.0f, 0.0f, 1.0f, 1.0f);
    CMaterial material;
    material.colours = new CMaterialColors(diffuse, diffuse, emissive, specular, 12.0f);
    // Overwriting the argument shows whether the values were copied: colour0 and colour1 both came
    // from diffuse and must still hold 0.3 and 0.4.
    diffuse.set(0, 0, 0, 0);
    EXPECT_EQ(material.colours->colour0[2], 0.3f);
    EXPECT_EQ(material.colours->colour1[3], 0.4f);
    EXPECT_EQ(material.colours->colour2[0], 1.0f);
    EXPECT_EQ(material.colours->colour3[2], 1.0f);
    EXPECT_EQ(material.colours->shininess, 12.0f);
}

TEST(SceneModel, CopiedTrackPointsIntoItsOwnKeys)
{
    CAnimationTrack track;
    track.keys.resize(3);
    for (int i = 0; i < 3; ++i)
        track.keys[static_cast<size_t>(i)].time = static_cast<float>(i);
    // The keys lie at 0, 1 and 2, so 1.5 selects keys 1 and 2. A memberwise copy would leave keyA
    // and keyB pointing into the original's vector, and dangling once that is gone.
    track.findKeys(1.5f);
    CAnimationTrack copy(track);
    EXPECT_EQ(copy.keyA, &copy.keys[1]);
    EXPECT_EQ(copy.keyB, &copy.keys[2]);
}

TEST(SceneLoad, BoxCoversTheNodesAndStaysEmptyWithoutThem)
{
    CScene* empty = new CScene();
    empty->finishLoad("objects/empty", true);
    EXPECT_TRUE(empty->isStatic);
    EXPECT_EQ(empty->baseName, "objects/empty");
    ASSERT_NE(empty->bounds, nullptr);
    // The box starts inside out, min at 99999 and max at -99999, so that the first node's corners
    // replace both; with no nodes the starting values remain.
    EXPECT_EQ(empty->bounds->min.x, 99999.0f);
    EXPECT_EQ(empty->bounds->max.z, -99999.0f);
    empty->release();

    CScene* scene = new CScene();
    // Neither box contains the other, so both contribute: x runs from min(0, -2) = -2 to max(1,
    // 0.5) = 1, and y from 0 to 3.
    const float boxes[2][6] = {{0, 0, 0, 1, 1, 1}, {-2, 0.5f, 0, 0.5f, 3, 0.5f}};
    for (const auto& b : boxes) {
        CSceneNode* node = CSceneNode::create(scene);
        node->bounds = new BoundingBox(Vector3D(b[0], b[1], b[2]), Vector3D(b[3], b[4], b[5]));
        scene->nodes.push_back(node);
    }
    scene->finishLoad("objects/two", false);
    EXPECT_EQ(scene->bounds->min.x, -2.0f);
    EXPECT_EQ(scene->bounds->min.y, 0.0f);
    EXPECT_EQ(scene->bounds->max.x, 1.0f);
    EXPECT_EQ(scene->bounds->max.y, 3.0f);
    EXPECT_EQ(scene->bounds->max.z, 1.0f);
    scene->release();
}

TEST(SceneLoad, FirstClipStartsOnlyWhereItAnimatesBones)
{
    SkinnedScene skinned;
    // A time other than zero shows that starting the clip rewinds it.
    skinned.walk().time = 1.0f;
    skinned.scene->finishLoad("objects/walker", false);
    EXPECT_EQ(skinned.scene->currentClip, &skinned.walk());
    EXPECT_EQ(skinned.walk().time, 0.0f);
    EXPECT_FALSE(skinned.scene->finished);
    EXPECT_EQ(skinned.root().currentTrack, &skinned.root().tracks[0]);

    // Clips but no bones: no clip plays and the node frames start over.
    FramedScene framed;
    framed.node->framesFinished = true;
    framed.scene->clips.resize(1);
    framed.scene->clipCount = 1;
    framed.scene->finishLoad("objects/framed", false);
    EXPECT_EQ(framed.scene->currentClip, nullptr);
    EXPECT_FALSE(framed.node->framesFinished);

    // Without clips nothing is started or reset.
    FramedScene plain;
    plain.node->framesFinished = true;
    plain.scene->finishLoad("objects/plain", false);
    EXPECT_TRUE(plain.node->framesFinished);
}

TEST(SceneLoad, ReleaseFreesSharedPartsAndBuffersOnce)
{
    SceneSpyRenderer spy;
    CScene* scene = new CScene();
    CSceneNode* mesh = CSceneNode::create(scene);
    mesh->bufferA = mesh->updateBuffer = mesh->drawBuffer = spy.makeVertexBuffer();
    mesh->bufferB = spy.makeVertexBuffer();
    mesh->indexArrays.push_back(new uint32_t[3]{0, 1, 2});
    mesh->texcoords.push_back(new float[2]());
    CMeshPart* shared = CMeshPart::create();
    shared->indexBuffer = spy.makeIndexBuffer();
    mesh->parts.push_back(shared);
    scene->meshes.push_back(mesh);
    // Two placements of the mesh (shared parts) and one node with a part of its own.
    for (int i = 0; i < 3; ++i) {
        CSceneNode* node = CSceneNode::create(scene);
        node->copyMesh(mesh);
        node->local = new Matrix4();
        if (i < 2) {
            // Copying the vector copies pointers, so the mesh record and two nodes now lead to the
            // same part, and release has to free it once although it is listed three times.
            node->parts = mesh->parts;
        } else {
            CMeshPart* own = CMeshPart::create();
            own->indexBuffer = spy.makeIndexBuffer();
            node->parts.push_back(own);
        }
        scene->nodes.push_back(node);
        scene->opaqueNodes.push_back(node);
    }
    scene->cameras.push_back(new CCamera());  // owned: freed with the scene
    scene->release();
    EXPECT_EQ(spy.deletedVertexBuffers, 2);
    EXPECT_EQ(spy.deletedIndexBuffers, 2);
    // Two vertex buffers (bufferA, which three fields name, and bufferB) and two index buffers
    // (the shared part's and the third node's own) make four, however many records point at them.
    EXPECT_EQ(spy.deleted.size(), 4u);  // each buffer once
}
