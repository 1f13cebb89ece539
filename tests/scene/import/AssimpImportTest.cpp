/*
 * Runs the Assimp importer on model files written into a temporary folder and on scenes built in
 * code, and checks the engine records that come out. Written models go through CAssimp::loadScene,
 * which reads the file first, while built ones go straight to CAssimp::buildScene and so reach it
 * exactly as the test made them. A fake texture factory and a spy renderer record names, buffers
 * and calls. Prepared imports add another route: a path is listed, read on a worker thread and
 * then taken over by loadScene.
 */
#include "BoundingBox.h"
#include "CAssimp.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CSceneBone.h"
#include "CSceneNode.h"
#include "DrawingTestActivity.h"
#include "CAssetArchive.h"
#include "FakeResourceFactory.h"
#include "ModelScenes.h"
#include "PackerRun.h"
#include "SceneSpyRenderer.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <map>
#include <memory>
#include <thread>

using namespace ModelScenes;

namespace {

// Scenes are given up through release(), which frees their buffers. Held this way, a scene is also
// released when a failed ASSERT leaves the test early, and that happens before the fixture's spy
// is destroyed, because the test's locals go before the fixture.
struct SceneRelease
{
    void operator()(CScene* scene) const
    {
        if (scene)
            scene->release();
    }
};
using ScenePtr = std::unique_ptr<CScene, SceneRelease>;

std::string nameOf(CTexture* texture)
{
    return texture ? FakeFactory::fake(texture)->name : "(none)";
}

void expectColor(const Color& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// The tags of a node as tag -> value (the end pair left out); fails on a second use of a tag.
std::map<uint32_t, int32_t> tagsOf(const uint32_t* tags)
{
    std::map<uint32_t, int32_t> out;
    // Pairs of tag and value run until tag 0. The bound keeps room for that end pair, so a full
    // list still has its terminator inside the array.
    for (int i = 0; tags[2 * i] != 0; ++i) {
        EXPECT_LT(i, CSceneNode::maxTagPairs - 1);
        EXPECT_TRUE(out.emplace(tags[2 * i], int32_t(tags[2 * i + 1])).second) << std::hex << tags[2 * i];
    }
    return out;
}

CSceneBone& boneNamed(CScene& scene, const std::string& name)
{
    // at() throws for an unknown name, which ends the test as a failure instead of adding an entry
    // as operator[] would.
    return (*scene.bones)[size_t(scene.boneIndex.at(name))];
}

const std::vector<aiVector3D> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// A scene of one triangle mesh of material 0 under the node "Tri"; the materials are given.
aiScene* triangleScene(std::initializer_list<aiMaterial*> materials)
{
    aiScene* scene = newScene();
    setList(scene->mMaterials, scene->mNumMaterials, materials);
    setList(scene->mMeshes, scene->mNumMeshes, {newMesh("Tri", 0, triangle, {0, 1, 2}, 3)});
    placeMesh(addNode(scene->mRootNode, "Tri"), 0);
    return scene;
}

// A material without a single property, so the importer's own defaults show through.
aiMaterial* bareMaterial()
{
    return new aiMaterial();
}

class AssimpImport : public ::testing::Test
{
protected:
    AssimpImport() { mkdir((folder / "models").c_str(), 0755); }

    // One of the generated models, written as models/<name>.fbx and loaded.
    CScene* load(const std::string& model, bool isStatic, float scale = 1.0f)
    {
        std::unique_ptr<aiScene> scene(byName(model));
        const std::string path = "models/" + model + ".fbx";
        std::string error;
        // A failed write is recorded but does not stop the load, since ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(write(*scene, folder / path, &error)) << error;
        return CAssimp::loadScene(path, isStatic, scale);
    }
    // A scene built in code, imported as the file models/built.fbx.
    CScene* build(aiScene* scene)
    {
        // The source scene is deleted on return, so what the tests read afterwards has to be the
        // importer's own copy.
        std::unique_ptr<aiScene> owned(scene);
        return CAssimp::buildScene("models/built.fbx", *owned);
    }

    TempFolder folder;
    CurrentDirectory here{folder.path()};
    FakeFactory textures;
    DrawingTestActivity activity;
    SceneSpyRenderer spy{&activity};  // after the activity: it must go first
};

// ---- generated FBX files ---------------------------------------------------------------------

TEST_F(AssimpImport, TexturedCubeBecomesOneMeshRecordAndOneNode)
{
    ScenePtr scene(load("cube", false));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name, "cube");
    EXPECT_EQ(scene->directory, "models/");
    EXPECT_EQ(scene->fileName, "models/cube.fbx");
    EXPECT_EQ(sceneResourceManager, activity.resourceManager);

    ASSERT_EQ(scene->materials.size(), 1u);
    const CMaterial* crate = scene->materials[0];
    EXPECT_EQ(crate->name, "");
    expectColor(crate->diffuse, 0.8f, 0.6f, 0.4f, 1.0f);
    expectColor(crate->specular, 0.25f, 0.25f, 0.25f, 1.0f);
    expectColor(crate->emissive, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(crate->blendMode, 2);
    // Neither texture exists as named, so both are looked for in the model's folder.
    EXPECT_EQ(nameOf(crate->texture0), "models/textures/crate.png");
    EXPECT_EQ(nameOf(crate->normalMap), "models/textures/crate_n.png");
    EXPECT_EQ(crate->texture1, nullptr);
    EXPECT_EQ(crate->specularMap, nullptr);
    EXPECT_EQ(crate->emissionMap, nullptr);

    ASSERT_EQ(scene->meshes.size(), 1u);
    const CSceneNode* mesh = scene->meshes[0];
    const int n = mesh->vertexCount;
    // Corners are not shared between the cube's faces, which have different normals: 6 faces of 4
    // corners make 24 vertices, and 12 triangles make 36 indices of 4 bytes, 144 in total.
    EXPECT_EQ(n, 24);
    EXPECT_EQ(mesh->positionCount, 3 * n);
    // The block holds the colours, normals and UVs; no separate copy of them stays.
    EXPECT_EQ(mesh->normals, nullptr);
    EXPECT_EQ(mesh->colours, nullptr);
    EXPECT_TRUE(mesh->texcoords.empty());
    ASSERT_EQ(mesh->parts.size(), 1u);
    EXPECT_EQ(mesh->parts[0]->indexCount, 36);
    EXPECT_EQ(mesh->parts[0]->byteSize, 144);
    EXPECT_EQ(mesh->parts[0]->material, crate);
    const uint8_t present[7] = {1, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(mesh->attributes[i], present[i]) << i;


    // Planar blocks: positions, normals, colours, then the UV set.
    std::map<uint32_t, int32_t> tags = tagsOf(mesh->vertexTags);
    // Offsets are in bytes, and a stride of 0 goes with tightly packed values. Per vertex,
    // positions take 12 bytes, normals 12, colours 16 and the UV set 8, so with 24 vertices the
    // parts start at 0, 288, 576 and 960 and the block ends at 1152.
    const std::map<uint32_t, int32_t> expected = {{vertexTagCount, n},
                                                  {vertexTagPositionComponents, 3},
                                                  {vertexTagPositionStride, 0},
                                                  {vertexTagPositionOffset, 0},
                                                  {vertexTagNormalComponents, 3},
                                                  {vertexTagNormalStride, 0},
                                                  {vertexTagNormalOffset, 12 * n},
                                                  {vertexTagColorComponents, 4},
                                                  {vertexTagColorStride, 0},
                                                  {vertexTagColorOffset, 24 * n},
                                                  {vertexTagTexCoord0Components, 2},
                                                  {vertexTagTexCoord0Stride, 0},
                                                  {vertexTagTexCoord0Offset, 40 * n}};
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(mesh->texcoordOffset[0], 40 * n);
    EXPECT_EQ(mesh->dataSize, 48 * n);
    const float* block = reinterpret_cast<const float*>(mesh->vertexData);
    EXPECT_EQ(0, std::memcmp(block, mesh->positions, 12 * size_t(n)));
    int red = 0;
    for (int v = 0; v < n; ++v) {
        // Here the offsets count floats: the colours at byte 24 * n begin at float 6 * n, the
        // normals at 3 * n and the UVs at 10 * n.
        const float* c = block + 6 * n + 4 * v;
        if (c[1] == 0.0f) {
            ++red;
            EXPECT_FLOAT_EQ(mesh->positions[3 * v + 1], 0.5f);  // the top face
        }
        EXPECT_FLOAT_EQ(c[0], 1.0f);
        EXPECT_FLOAT_EQ(c[3], 1.0f);
        const float* normal = block + 3 * n + 3 * v;
        EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0f, 1e-4f);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(block[10 * n + 2 * v + k], 0.0f);
            EXPECT_LE(block[10 * n + 2 * v + k], 1.0f);
        }
    }
    EXPECT_EQ(red, 4);

    ASSERT_NE(mesh->bufferA, nullptr);
    EXPECT_EQ(mesh->bufferA->size, mesh->dataSize);
    EXPECT_EQ(mesh->bufferA->data, mesh->vertexData);
    // The buffer receives the tag list with its end pair: 13 pairs and the terminator, 28 words.
    EXPECT_EQ(spy.tagsOf.at(mesh->bufferA).size(), 2 * (tags.size() + 1));
    EXPECT_EQ(mesh->drawBuffer, mesh->bufferA);
    EXPECT_EQ(mesh->updateBuffer, mesh->bufferA);
    ASSERT_NE(mesh->parts[0]->indexBuffer, nullptr);
    EXPECT_EQ(mesh->parts[0]->indexBuffer->indices32, mesh->parts[0]->indices);
    for (int i = 0; i < 36; ++i)
        EXPECT_LT(mesh->parts[0]->indices[i], uint32_t(n));

    ASSERT_EQ(scene->nodes.size(), 1u);
    const CSceneNode* node = scene->nodes[0];
    EXPECT_EQ(node->name, "Crate");
    // Placing a mesh shares its block and parts; the node adds a matrix and a box of its own.
    EXPECT_EQ(node->vertexData, mesh->vertexData);
    EXPECT_EQ(node->parts, mesh->parts);
    EXPECT_FLOAT_EQ(node->local->m[12], 2.0f);
    EXPECT_EQ(node->lastFrame, -1);
    ASSERT_NE(node->bounds, nullptr);
    // The positions stay in mesh space, half a unit either side of 0; the translation of 2 moves
    // the box to 1.5 and 2.5.
    EXPECT_FLOAT_EQ(node->bounds->max.x, 2.5f);  // the box goes with the node's matrix
    EXPECT_FLOAT_EQ(node->bounds->min.x, 1.5f);
    EXPECT_EQ(scene->opaqueNodes, scene->nodes);
    EXPECT_TRUE(scene->transparentNodes.empty());
    EXPECT_EQ(scene->boneCount, 0);
    EXPECT_EQ(scene->clipCount, 0);
}

TEST_F(AssimpImport, TextureFoundAsNamedKeepsItsName)
{
    // This creates the diffuse texture alone under its plain name, so the two textures must be
    // looked up independently: one is found as named, the other falls back to the model's folder.
    writeFileBytes(folder / "textures/crate.png", "png");
    ScenePtr scene(load("cube", false));
    ASSERT_TRUE(scene);
    EXPECT_EQ(nameOf(scene->materials[0]->texture0), "textures/crate.png");
    EXPECT_EQ(nameOf(scene->materials[0]->normalMap), "models/textures/crate_n.png");
}

TEST_F(AssimpImport, AModelAndItsTextureMayComeFromTheDataArchive)
{
    // The model and its texture are written to a separate folder and packed; the current directory
    // gets just data.bin, so a lookup that went to the disk alone would find neither.
    TempFolder content;
    std::unique_ptr<aiScene> cube(texturedCube());
    mkdir((content / "models").c_str(), 0755);
    ASSERT_TRUE(write(*cube, content / "models/packed.fbx"));
    writeFileBytes(content / "textures/crate.png", "png");
    ASSERT_TRUE(packFolder(content.path(), folder / "data.bin"));
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    activity.setArchive(archive);

    ScenePtr scene(CAssimp::loadScene("models/packed.fbx", false, 1.0f));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->meshes.size(), 1u);
    EXPECT_EQ(nameOf(scene->materials[0]->texture0), "textures/crate.png");  // found in the archive
    // The order matters: the scene goes first, then the activity lets go of the archive, and last
    // the archive is closed, so the activity does not hold a closed one.
    scene.reset();
    activity.setArchive(nullptr);
    CAssetArchive::close(archive);
}

TEST_F(AssimpImport, SkinnedStripHasItsSkeletonWeightsAndClips)
{
    ScenePtr scene(load("skinned", false));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->boneCount, 2);
    ASSERT_NE(scene->bones, nullptr);
    CSceneBone& root = boneNamed(*scene, "Root");
    CSceneBone& tip = boneNamed(*scene, "Tip");
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(scene->rootBone, &root);
    EXPECT_EQ(root.children, std::vector<CSceneBone*>{&tip});
    EXPECT_TRUE(tip.children.empty());
    EXPECT_FLOAT_EQ(tip.bindLocal.m[13], 1.0f);
    EXPECT_FLOAT_EQ(tip.globalMatrix.m[13], 1.0f);
    EXPECT_FLOAT_EQ(tip.offsetMatrix.m[13], -1.0f);  // the inverse of the bind translation
    EXPECT_FLOAT_EQ(root.offsetMatrix.m[13], 0.0f);

    ASSERT_EQ(scene->meshes.size(), 1u);
    const CSceneNode* mesh = scene->meshes[0];
    const int n = mesh->vertexCount;
    ASSERT_EQ(n, 6);
    ASSERT_EQ(mesh->boneWeights.size(), 6u);
    const int rootIndex = scene->boneIndex.at("Root"), tipIndex = scene->boneIndex.at("Tip");
    for (int v = 0; v < n; ++v) {
        const CVertexBones& w = mesh->boneWeights[size_t(v)];
        // Weights are summed per bone and empty slots left out, so the check does not depend on
        // which slot the importer used.
        std::map<int, float> influences;
        for (int s = 0; s < 4; ++s)
            if (w.weight[s] != 0.0f)
                influences[w.bone[s]] += w.weight[s];
        const float y = mesh->positions[3 * v + 1];
        // Height decides the weights: the bottom row, at y 0, hangs on Root, the middle row at y 1
        // is split evenly, and the top row follows Tip.
        const std::map<int, float> expected = y == 0.0f ? std::map<int, float>{{rootIndex, 1.0f}}
            : y == 1.0f                                 ? std::map<int, float>{{rootIndex, 0.5f}, {tipIndex, 0.5f}}
                                                        : std::map<int, float>{{tipIndex, 1.0f}};
        EXPECT_EQ(influences, expected) << "vertex at y " << y;
        EXPECT_EQ(w.count, int(expected.size()));
    }

    std::map<uint32_t, int32_t> tags = tagsOf(mesh->vertexTags);
    EXPECT_EQ(tags.at(vertexTagBoneIndexComponents), 4);
    // Without a UV set the bone data follows the colours: four 4-byte indices from byte 40 * n,
    // then four float weights from 56 * n, ending at 72 * n, which is 432 for the six vertices.
    EXPECT_EQ(tags.at(vertexTagBoneIndexOffset), 40 * n);
    EXPECT_EQ(tags.at(vertexTagBoneWeightComponents), 4);
    EXPECT_EQ(tags.at(vertexTagBoneWeightOffset), 56 * n);
    EXPECT_EQ(tags.count(vertexTagTexCoord0Offset), 0u);  // no diffuse texture names a UV set
    // An offset of 0 means the set is absent; byte 0 of the block belongs to the positions, so no
    // UV set can start there.
    EXPECT_EQ(mesh->texcoordOffset[0], 0);
    EXPECT_EQ(mesh->boneOffset, 40 * n);
    EXPECT_EQ(mesh->dataSize, 72 * n);
    for (int v = 0; v < n; ++v) {
        EXPECT_EQ(0, std::memcmp(mesh->vertexData + 40 * n + 16 * v, mesh->boneWeights[size_t(v)].bone, 16));
        EXPECT_EQ(0, std::memcmp(mesh->vertexData + 56 * n + 16 * v, mesh->boneWeights[size_t(v)].weight, 16));
    }

    ASSERT_EQ(spy.boneBufferList.size(), 1u);
    EXPECT_EQ(scene->boneBuffer, spy.boneBufferList[0]);
    EXPECT_EQ(spy.boneCapacity.at(scene->boneBuffer), 2);
    EXPECT_NE(scene->boneMatrices, nullptr);
    // The load itself must have uploaded bone matrices, so that a first draw does not meet an
    // unfilled buffer.
    EXPECT_FALSE(spy.callsStartingWith("updateBoneBuffer").empty());

    // The file's 24 frames a second become seconds.
    ASSERT_EQ(scene->clipCount, 2);
    ASSERT_EQ(scene->clips.size(), 2u);
    EXPECT_EQ(scene->clips[0].name, "bend");
    EXPECT_FLOAT_EQ(scene->clips[0].duration, 2.0f);
    EXPECT_EQ(scene->clips[1].name, "lift");
    EXPECT_FLOAT_EQ(scene->clips[1].duration, 1.0f);
    EXPECT_EQ(scene->clipIndex, (std::map<std::string, int32_t>{{"bend", 0}, {"lift", 1}}));

    ASSERT_EQ(tip.tracks.size(), 2u);
    const CAnimationTrack& bend = tip.tracks[0];
    EXPECT_EQ(bend.name, "bend");
    ASSERT_EQ(bend.keys.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const CAnimationKey& key = bend.keys[size_t(k)];
        EXPECT_NEAR(key.time, float(k), 1e-5f);
        EXPECT_NEAR(key.rotationTime, float(k), 1e-5f);
        EXPECT_NEAR(key.scaleTime, float(k), 1e-5f);
        // A quaternion holds half the angle. Key 1 is a turn of 45 degrees, so z is sin(22.5) =
        // 0.383 and w is cos(22.5) = 0.924; key 2 is the full 90 degrees, with both at 0.707.
        const double half = k * M_PI / 8;  // a quarter turn in two steps, as half-angles
        EXPECT_NEAR(key.rotation.z, std::sin(half), 1e-5);
        EXPECT_NEAR(key.rotation.w, std::cos(half), 1e-5);
        EXPECT_NEAR(key.rotation.x, 0.0, 1e-5);
        EXPECT_NEAR(key.position.y, 1.0, 1e-5);
        EXPECT_NEAR(key.scale.x, 1.0, 1e-5);
    }
    EXPECT_EQ(bend.keyA, nullptr);
    const CAnimationTrack& lift = tip.tracks[1];
    EXPECT_EQ(lift.name, "lift");
    ASSERT_EQ(lift.keys.size(), 2u);
    EXPECT_NEAR(lift.keys[1].time, 1.0f, 1e-5f);
    EXPECT_NEAR(lift.keys[1].position.y, 1.5f, 1e-5f);
    EXPECT_TRUE(root.tracks.empty());
}

TEST_F(AssimpImport, ABaseNameLoadsTheFbxModelWhichReleasesWhatItMade)
{
    std::unique_ptr<aiScene> model(skinnedStrip());
    ASSERT_TRUE(write(*model, folder / "models/strip.fbx"));
    // CScene::load adds the extension and completes the scene, so the box and the first clip are
    // ready on return. The pointer is held raw because the test calls release itself and then
    // looks at the spy.
    CScene* scene = CScene::load("models/strip", false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->baseName, "models/strip");
    ASSERT_FALSE(scene->clips.empty());
    EXPECT_EQ(scene->currentClip, &scene->clips[0]);
    EXPECT_FALSE(scene->finished);
    EXPECT_FLOAT_EQ(scene->bounds->max.y, 2.0f);
    scene->update(0.5f);
    EXPECT_FLOAT_EQ(scene->clips[0].time, 0.5f);

    ASSERT_EQ(spy.vertexBuffers.size(), 1u);
    ASSERT_EQ(spy.indexBuffers.size(), 1u);
    ASSERT_EQ(spy.boneBufferList.size(), 1u);
    scene->release();
    EXPECT_TRUE(spy.isDeleted(spy.vertexBuffers[0]));
    EXPECT_TRUE(spy.isDeleted(spy.indexBuffers[0]));
    EXPECT_TRUE(spy.isDeleted(spy.boneBufferList[0]));
}

// The engine draws a material in its emissive colour, so a written model must keep it.
TEST_F(AssimpImport, AnEmissiveColourSurvivesTheWrittenFile)
{
    aiMaterial* glowing = newMaterial("Glowing", aiColor3D(0.95f, 0.25f, 0.25f));
    aiColor3D red(0.95f, 0.25f, 0.25f);
    // AddProperty copies the value, so a local is enough. The three-part colour has no alpha, and
    // the importer is expected to supply 1.
    glowing->AddProperty(&red, 1, AI_MATKEY_COLOR_EMISSIVE);
    std::unique_ptr<aiScene> written(newScene());
    // "Dark" is given no emissive colour here and must come back black, which shows that the first
    // material's glow does not carry over to the next.
    setList(written->mMaterials, written->mNumMaterials, {glowing, newMaterial("Dark", aiColor3D(0.5f, 0.5f, 0.5f))});
    setList(written->mMeshes, written->mNumMeshes,
            {newMesh("Lit", 0, triangle, {0, 1, 2}, 3), newMesh("Unlit", 1, triangle, {0, 1, 2}, 3)});
    placeMesh(addNode(written->mRootNode, "Lit"), 0);
    placeMesh(addNode(written->mRootNode, "Unlit"), 1);
    std::string error;
    ASSERT_TRUE(write(*written, folder / "models/glow.fbx", &error)) << error;

    ScenePtr scene(CAssimp::loadScene("models/glow.fbx", false, 1.0f));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->materials.size(), 2u);
    expectColor(scene->materials[0]->emissive, 0.95f, 0.25f, 0.25f, 1.0f);
    expectColor(scene->materials[1]->emissive, 0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(AssimpImport, TwoMaterialsReachTheirOwnParts)
{
    for (bool isStatic : {false, true}) {
        SCOPED_TRACE(isStatic ? "static" : "animated");
        ScenePtr scene(load("twomaterials", isStatic));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->materials.size(), 2u);
        const CMaterial* body = scene->materials[0];
        const CMaterial* trim = scene->materials[1];
        expectColor(body->diffuse, 0.9f, 0.1f, 0.1f, 1.0f);
        EXPECT_EQ(nameOf(body->texture0), "models/textures/paddle.png");
        expectColor(trim->diffuse, 0.1f, 0.1f, 0.9f, 1.0f);
        EXPECT_EQ(trim->texture0, nullptr);

        ASSERT_EQ(scene->nodes.size(), 2u);
        // The order of the nodes is not relied on: a node is recognised by the material of its one
        // part.
        for (const CSceneNode* node : scene->nodes) {
            ASSERT_EQ(node->parts.size(), 1u);
            const CMeshPart* part = node->parts[0];
            EXPECT_EQ(part->indexCount, 6);                         // the quad as two triangles
            EXPECT_EQ(node->attributes[CSceneNode::hasNormal], 1);  // made by the importer
            EXPECT_GT(node->normalOffset, 0);
            if (part->material == body) {
                // The Body mesh has a UV set and Body's texture names it; v is flipped.
                ASSERT_GT(node->texcoordOffset[0], 0);
                const float* uv = reinterpret_cast<const float*>(node->vertexData + node->texcoordOffset[0]);
                for (int v = 0; v < node->vertexCount; ++v) {
                    const float* p = node->positions + 3 * v;
                    // The corner at negative x and y 0 therefore gets (0, 1), and the one above it
                    // (0, 0).
                    EXPECT_FLOAT_EQ(uv[2 * v], p[0] < 0 ? 0.0f : 1.0f);
                    EXPECT_FLOAT_EQ(uv[2 * v + 1], p[1] == 0 ? 1.0f : 0.0f);
                }
            } else {
                EXPECT_EQ(part->material, trim);
                EXPECT_TRUE(node->texcoords.empty());
                EXPECT_EQ(node->texcoordOffset[0], 0);
            }
        }
    }
}

// A static load bakes the node matrices into the vertices. When animated, the cube has its
// translation of 2 in m[12] and positions up to 0.5; when static, the matrix holds 0 and the
// positions reach 2 + 0.5 = 2.5. The skinned model loses its bones, clips and weights on the
// static route.
TEST_F(AssimpImport, StaticModelsArePreTransformedAndLoseTheirSkeleton)
{
    struct Case
    {
        const char* model;
        bool isStatic;
        float nodeX;  // translation of the first node's matrix
        float maxX;   // largest x of its positions
        int bones, clips;
    } cases[] = {
        {"cube", false, 2.0f, 0.5f, 0, 0},
        {"cube", true, 0.0f, 2.5f, 0, 0},
        {"skinned", false, 0.0f, 1.0f, 2, 2},
        {"skinned", true, 0.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.isStatic ? " static" : " animated"));
        ScenePtr scene(load(c.model, c.isStatic));
        ASSERT_TRUE(scene);
        ASSERT_FALSE(scene->nodes.empty());
        const CSceneNode* node = scene->nodes[0];
        EXPECT_FLOAT_EQ(node->local->m[12], c.nodeX);
        float maxX = -1e9f;
        for (int v = 0; v < node->vertexCount; ++v)
            maxX = std::max(maxX, node->positions[3 * v]);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
        EXPECT_EQ(scene->boneCount, c.bones);
        EXPECT_EQ(scene->clipCount, c.clips);
        EXPECT_EQ(node->boneWeights.empty(), c.bones == 0);
    }
}

TEST_F(AssimpImport, ScaleGrowsTheModel)
{
    // The box is compared rather than the matrix or the vertices, because the two modes keep the
    // placement in different places but must agree on the box.
    for (bool isStatic : {true, false}) {
        SCOPED_TRACE(isStatic ? "static" : "animated");
        ScenePtr scene(load("cube", isStatic, 2.0f));
        ASSERT_TRUE(scene);
        const CSceneNode* node = scene->nodes[0];
        // The model's right face, in the model's space: at 2 + 0.5, doubled.
        EXPECT_FLOAT_EQ(node->bounds->max.x, 5.0f);
    }
}

namespace {

// The id of the first "Model:" object of a written FBX text.
std::string firstModelId(const std::string& fbx)
{
    // Seven characters, "Model: ", are skipped and the id runs to the next comma, so "Model: 1234,
    // ..." gives "1234". A text without such an object gives an empty id. This relies on the FBX
    // file being written as text.
    const size_t at = fbx.find("Model: ");
    return at == std::string::npos ? "" : fbx.substr(at + 7, fbx.find(',', at) - at - 7);
}

// The FBX text with one more line in its "Connections" section.
std::string withConnection(const std::string& fbx, const std::string& line)
{
    const size_t at = fbx.find('{', fbx.find("Connections:"));
    return fbx.substr(0, at + 1) + "\n\t" + line + fbx.substr(at + 1);
}

}  // namespace

TEST_F(AssimpImport, UnreadableContentGivesNullAndOneLogLine)
{
    std::unique_ptr<aiScene> cube(texturedCube());
    ASSERT_TRUE(write(*cube, folder / "whole.fbx"));
    const std::string whole = readFileBytes(folder / "whole.fbx");
    std::string garbage;
    // The bytes come from a formula, so the garbage is the same on every run and a failure can be
    // repeated.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) % 251);
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", garbage},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"header only", whole.substr(0, 200)},
        {"empty", ""},
        // Content that Assimp takes for another format, whose post-processing once crashed on it.
        {"damaged", ";geometrynode"},
        // A model connected to itself as its own parent: Assimp would recurse until the stack ends.
        {"its own parent", withConnection(whole, "C: \"OO\", " + firstModelId(whole) + ", " + firstModelId(whole))},
    };
    for (const Case& c : cases) {
        // Bad content has to be refused in both modes, since a static load transforms the model in
        // a way the animated one does not.
        for (bool isStatic : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (isStatic ? ", static" : ", animated"));
            writeFileBytes(folder / "models/bad.fbx", c.bytes);
            // Cleared so that the later check shows that a load sets it even when it fails.
            sceneResourceManager = nullptr;
            StderrCapture log;
            EXPECT_EQ(CAssimp::loadScene("models/bad.fbx", isStatic, 1.0f), nullptr);
            EXPECT_NE(log.text().find("TAG: source/CAssimp\tcould not parse file error: "), std::string::npos)
                << log.text();
            EXPECT_EQ(sceneResourceManager, activity.resourceManager);
            EXPECT_TRUE(spy.vertexBuffers.empty());
        }
    }
}

namespace {

// What a load made, in words: enough to tell two loads of one file apart.
std::string summaryOf(const CScene& scene)
{
    // Pointers are left out, because they differ between two loads of one file; names, counts,
    // vertex positions and matrices are kept. to_string gives six decimals, so smaller differences
    // do not show.
    std::string text = scene.name + " " + scene.fileName + " bones " + std::to_string(scene.boneCount) + " clips " +
        std::to_string(scene.clipCount) + " meshes " + std::to_string(scene.meshes.size());
    for (const CMaterial* material : scene.materials)
        text += " material " + nameOf(material->texture0) + "/" + nameOf(material->normalMap);
    for (const CSceneNode* node : scene.nodes) {
        text += " node " + std::to_string(node->vertexCount) + ":";
        for (int i = 0; i < 3 * node->vertexCount; ++i)
            text += " " + std::to_string(node->positions[i]);
        for (int i = 0; i < 16; ++i)
            text += " " + std::to_string(node->local->m[i]);
    }
    return text;
}

}  // namespace

TEST_F(AssimpImport, APreparedImportBuildsWhatADirectLoadBuilds)
{
    struct Case
    {
        const char* model;
        bool isStatic;
        float scale;
        bool listedStatic;  // what it was prepared as
    } cases[] = {
        {"cube", false, 1.0f, false},
        {"cube", true, 2.0f, true},
        {"skinned", false, 1.0f, false},
        {"skinned", true, 1.0f, false},  // prepared as another kind: loaded directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.isStatic ? " static" : " animated"));
        // This direct load also writes the file, so it has to come before the path is listed and
        // prepared.
        ScenePtr direct(load(c.model, c.isStatic, c.scale));
        ASSERT_TRUE(direct);
        const std::string path = std::string("models/") + c.model + ".fbx";
        // The steps have a fixed order: list the path with the expected kind and scale, read it on
        // a worker, then load it on this thread.
        CAssimp::listPreparedImport(path, c.listedStatic, c.scale);
        bool prepared = false;
        std::thread worker([&] { prepared = CAssimp::prepareImport(path); });
        // The worker writes the flag without a lock; the join is what makes reading it here well
        // defined.
        worker.join();
        EXPECT_TRUE(prepared);
        EXPECT_FALSE(CAssimp::prepareImport(path));  // once
        ScenePtr fromPrepared(CAssimp::loadScene(path, c.isStatic, c.scale));
        ASSERT_TRUE(fromPrepared);
        // In the last row the path was listed as animated but is loaded as static. The result must
        // match the direct static load, so the prepared scene cannot simply be used as it was.
        EXPECT_EQ(summaryOf(*fromPrepared), summaryOf(*direct));
        EXPECT_FALSE(CAssimp::prepareImport(path));  // taken: gone from the list
    }
    // The list belongs to CAssimp and not to the fixture, so anything left in it would reach later
    // tests.
    CAssimp::dropPreparedImports();
}

TEST_F(AssimpImport, APreparedFileThatFailsFailsAsADirectLoad)
{
    std::unique_ptr<aiScene> cube(texturedCube());
    ASSERT_TRUE(write(*cube, folder / "whole.fbx"));
    const std::string whole = readFileBytes(folder / "whole.fbx");
    writeFileBytes(folder / "models/bad.fbx", whole.substr(0, whole.size() / 2));
    writeFileBytes(folder / "models/loop.fbx",
                   withConnection(whole, "C: \"OO\", " + firstModelId(whole) + ", " + firstModelId(whole)));
    struct Case
    {
        const char* path;
        const char* logged;  // "" for a failure without a log line
    } cases[] = {
        {"models/bad.fbx", "TAG: source/CAssimp\tcould not parse file error: "},
        {"models/loop.fbx", "TAG: source/CAssimp\tcould not parse file error: "},
        {"models/none.fbx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string directLog;
        {
            // The inner scope ends the first capture before the prepared run starts its own, so
            // the two logs stay apart.
            StderrCapture log;
            EXPECT_EQ(CAssimp::loadScene(c.path, false, 1.0f), nullptr);
            directLog = log.text();
        }
        CAssimp::listPreparedImport(c.path, false, 1.0f);
        {
            StderrCapture log;
            // The worker's call returns true even for files that are broken or missing: it says
            // that the path was taken up, not that a scene came of it.
            std::thread worker([&] { EXPECT_TRUE(CAssimp::prepareImport(c.path)); });
            worker.join();
            EXPECT_EQ(log.text(), "");  // the worker says nothing: the load does
        }
        StderrCapture log;
        sceneResourceManager = nullptr;
        EXPECT_EQ(CAssimp::loadScene(c.path, false, 1.0f), nullptr);
        // Whole logs are compared, so the prepared route has to give the same error text as the
        // direct one, and for the missing file the same silence.
        EXPECT_EQ(log.text(), directLog);
        if (*c.logged)
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        else
            EXPECT_EQ(log.text(), "");
        EXPECT_TRUE(spy.vertexBuffers.empty());
    }
    CAssimp::dropPreparedImports();
}

TEST_F(AssimpImport, MissingFileGivesNullQuietly)
{
    StderrCapture log;
    EXPECT_EQ(CAssimp::loadScene("models/none.fbx", true, 1.0f), nullptr);
    // The check looks for the importer's own tag, so log lines from elsewhere would not fail it.
    EXPECT_EQ(log.text().find("source/CAssimp"), std::string::npos) << log.text();
}

// ---- scenes built in code -------------------------------------------------------------------

TEST_F(AssimpImport, MaterialColoursStartFromTheirOwnDefaults)
{
    aiMaterial* plain = bareMaterial();
    float strength = 0.5f;
    plain->AddProperty(&strength, 1, AI_MATKEY_SHININESS_STRENGTH);
    aiMaterial* coloured = newMaterial("Lit", aiColor3D(0.2f, 0.4f, 0.6f));
    aiColor3D glow(0.1f, 0.2f, 0.3f);
    coloured->AddProperty(&glow, 1, AI_MATKEY_COLOR_EMISSIVE);
    aiColor4D shine(0.5f, 0.5f, 0.5f, 0.25f);
    coloured->AddProperty(&shine, 1, AI_MATKEY_COLOR_SPECULAR);

    ScenePtr scene(build(triangleScene({plain, coloured})));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->materials.size(), 2u);
    // With nothing set, diffuse and specular are black with alpha 0 while emissive is black with
    // alpha 1, so one common default for the three colours would not do.
    const CMaterial* a = scene->materials[0];
    expectColor(a->diffuse, 0, 0, 0, 0);
    expectColor(a->emissive, 0, 0, 0, 1);
    expectColor(a->specular, 0, 0, 0, 0);
    // The strength of 0.5 is the one property this material has, and its shininess still comes out
    // as 1, not as 0.5.
    EXPECT_FLOAT_EQ(a->shininess, 1.0f);
    EXPECT_EQ(a->blendMode, 2);
    const CMaterial* b = scene->materials[1];
    expectColor(b->diffuse, 0.2f, 0.4f, 0.6f, 1.0f);
    expectColor(b->emissive, 0.1f, 0.2f, 0.3f, 1.0f);
    expectColor(b->specular, 0.5f, 0.5f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(b->shininess, 0.0f);
}

// Backslashes become slashes and one leading "..\" is dropped. "..\maps\d.png" is thus tried as
// maps/d.png and, with no such file, becomes models/maps/d.png, while "..\..\n.png" keeps its
// second step up. The diffuse path C:\art\textures\wood.png is cut down to textures/wood.png, but
// C:\textures\s.png in the specular row keeps its drive.
TEST_F(AssimpImport, TexturePathsBecomeGameNames)
{
    struct Case
    {
        aiTextureType type;
        const char* path;
        const char* existing;  // a file made before the import, or null
        const char* expected;
    } cases[] = {
        {aiTextureType_DIFFUSE, "C:\\art\\textures\\wood.png", "textures/wood.png", "textures/wood.png"},
        {aiTextureType_DIFFUSE, "C:\\art\\textures\\wood.png", nullptr, "models/textures/wood.png"},
        {aiTextureType_DIFFUSE, "..\\maps\\d.png", nullptr, "models/maps/d.png"},
        {aiTextureType_NORMALS, "..\\maps\\n.png", "maps/n.png", "maps/n.png"},
        {aiTextureType_NORMALS, "..\\..\\n.png", nullptr, "models/../n.png"},  // one "..\" only
        {aiTextureType_SPECULAR, "C:\\textures\\s.png", nullptr, "models/C:/textures/s.png"},
        {aiTextureType_EMISSIVE, "glow.png", "glow.png", "glow.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.existing)
            writeFileBytes(folder / c.existing, "png");
        aiMaterial* material = bareMaterial();
        addTexture(material, c.type, c.path);
        ScenePtr scene(build(triangleScene({material})));
        ASSERT_TRUE(scene);
        const CMaterial* m = scene->materials[0];
        CTexture* texture = c.type == aiTextureType_DIFFUSE ? m->texture0
            : c.type == aiTextureType_NORMALS               ? m->normalMap
            : c.type == aiTextureType_SPECULAR              ? m->specularMap
                                                            : m->emissionMap;
        EXPECT_EQ(nameOf(texture), c.expected);
        // The rows share one folder, and the second row names the same texture as the first but
        // needs it to be absent.
        if (c.existing)
            std::remove((folder / c.existing).c_str());
    }
}

TEST_F(AssimpImport, DiffuseTexturesSetSlotsCombinesAndBlendMode)
{
    const int none = -1;  // no operation stored
    // The first texture's operation sets the blend mode and the next three set combine1 to
    // combine3: add gives 1, subtract 2, multiply 3. A texture with no operation repeats the value
    // before it, starting from 2, so none, add, none, multiply yields 2, 1, 1, 3. Unknown
    // operations leave that 2 in place, and combines without a texture are 0.
    struct Case
    {
        const char* what;
        std::vector<int> operations;  // one texture each
        bool additiveBlend;           // "$mat.blend" holds 1
        int blendMode, combine1, combine2, combine3;
        bool transparent;
    } cases[] = {
        {"add, then none", {aiTextureOp_Add, none}, false, 1, 1, 0, 0, true},
        {"multiply, subtract, none", {aiTextureOp_Multiply, aiTextureOp_Subtract, none}, false, 3, 2, 2, 0, false},
        {"none, multiply", {none, aiTextureOp_Multiply}, false, 2, 3, 0, 0, false},
        {"six: four read",
         {none, aiTextureOp_Add, none, aiTextureOp_Multiply, aiTextureOp_Add, none},
         false,
         2,
         1,
         1,
         3,
         false},
        {"blend flag", {aiTextureOp_Multiply}, true, 1, 0, 0, 0, true},
        {"unknown operations", {-7, 1000}, false, 2, 2, 0, 0, false},
        {"blend flag, no texture", {}, true, 2, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aiMaterial* material = bareMaterial();
        for (size_t k = 0; k < c.operations.size(); ++k) {
            const std::string path = "t" + std::to_string(k) + ".png";
            addTexture(material, aiTextureType_DIFFUSE, path.c_str(), unsigned(k), none);
            int op = c.operations[k];
            if (op != none)
                material->AddProperty(&op, 1, AI_MATKEY_TEXOP(aiTextureType_DIFFUSE, unsigned(k)));
        }
        if (c.additiveBlend) {
            // The flag is stored as four raw bytes and wins over the operation: multiply by itself
            // gives mode 3, but with the flag the mode is 1 and the node turns transparent. On a
            // material without a texture the flag has no effect.
            int32_t one = 1;
            material->AddBinaryProperty(&one, sizeof one, "$mat.blend", 0, 0, aiPTI_Buffer);
        }
        ScenePtr scene(build(triangleScene({material})));
        ASSERT_TRUE(scene);
        const CMaterial* m = scene->materials[0];
        EXPECT_EQ(m->blendMode, c.blendMode);
        EXPECT_EQ(m->combine1, c.combine1);
        EXPECT_EQ(m->combine2, c.combine2);
        EXPECT_EQ(m->combine3, c.combine3);
        CTexture* const slots[4] = {m->texture0, m->texture1, m->texture2, m->texture3};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(nameOf(slots[k]), k < c.operations.size() ? "models/t" + std::to_string(k) + ".png" : "(none)");
        // Textures beyond the fourth must not even be asked for, so the manager may hold no entry
        // for them.
        for (const CResourceManager::TextureEntry& entry : activity.resourceManager->textureEntries())
            EXPECT_TRUE(entry.name != "models/t4.png" && entry.name != "models/t5.png") << entry.name;
        // One placed mesh means one node, and it has to be in one of the two lists and not in the
        // other.
        EXPECT_EQ(scene->transparentNodes.size(), c.transparent ? 1u : 0u);
        EXPECT_EQ(scene->opaqueNodes.size(), c.transparent ? 0u : 1u);
    }
}

TEST_F(AssimpImport, DiffuseTexturesChooseTheUvSetsOfEveryMesh)
{
    const std::vector<aiVector3D> set0 = {{0.1f, 0.2f, 0}, {0.3f, 0.4f, 0}, {0.5f, 0.6f, 0}};
    const std::vector<aiVector3D> set1 = {{0.7f, 0.8f, 0}, {0.9f, 1.0f, 0}, {0.0f, 0.5f, 0}};
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> channels;  // per material, the UV channel of each diffuse texture (-1 none)
        std::vector<const std::vector<aiVector3D>*> sets;  // what the meshes get
    } cases[] = {
        {"one texture on set 1", {{1}}, {&set1}},
        {"two textures", {{1, 0}}, {&set1, &set0}},
        {"no channel named", {{-1}}, {}},
        {"a channel the mesh lacks", {{5}}, {}},
        {"the last material wins", {{0}, {1}}, {&set1}},
        {"a later slot only", {{-1, 1}}, {&set1}},
    };
    // The channels named by the diffuse textures choose what the meshes get, packed from slot 0:
    // {1, 0} puts set 1 first, and {-1, 1} leaves no gap for the unnamed one. Channel 5 does not
    // exist in the mesh and gives nothing. With two materials the last one decides, although the
    // mesh uses material 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aiScene* scene = newScene();
        scene->mNumMaterials = unsigned(c.channels.size());
        scene->mMaterials = new aiMaterial*[c.channels.size()];
        for (size_t m = 0; m < c.channels.size(); ++m) {
            scene->mMaterials[m] = bareMaterial();
            for (size_t k = 0; k < c.channels[m].size(); ++k)
                addTexture(scene->mMaterials[m], aiTextureType_DIFFUSE, "t.png", unsigned(k), c.channels[m][k]);
        }
        aiMesh* mesh = newMesh("Tri", 0, triangle, {0, 1, 2}, 3);
        setTexCoords(mesh, set0);
        mesh->mTextureCoords[1] = new aiVector3D[3]{set1[0], set1[1], set1[2]};
        setList(scene->mMeshes, scene->mNumMeshes, {mesh});
        placeMesh(addNode(scene->mRootNode, "Tri"), 0);

        ScenePtr built(build(scene));
        ASSERT_TRUE(built);
        const CSceneNode* node = built->nodes[0];
        std::map<uint32_t, int32_t> tags = tagsOf(node->vertexTags);
        for (size_t s = 0; s < 4; ++s) {
            // A set's components, stride and offset are three tags, so the offset tags of
            // successive sets lie 3 apart.
            const uint32_t offsetTag = vertexTagTexCoord0Offset + 3 * uint32_t(s);
            EXPECT_EQ(node->attributes[CSceneNode::hasTexCoord0 + s], s < c.sets.size() ? 1 : 0) << s;
            EXPECT_EQ(tags.count(offsetTag), s < c.sets.size() ? 1u : 0u) << s;
            if (s >= c.sets.size())
                continue;
            EXPECT_EQ(tags.at(offsetTag), node->texcoordOffset[s]);
            ASSERT_GT(node->texcoordOffset[s], 0);
            const float* uv = reinterpret_cast<const float*>(node->vertexData + node->texcoordOffset[s]);
            for (int v = 0; v < 3; ++v) {
                EXPECT_FLOAT_EQ(uv[2 * v], (*c.sets[s])[size_t(v)].x);
                // The given v is expected unchanged: a scene handed straight to buildScene skips
                // the file reading step, so no flip of v takes place.
                EXPECT_FLOAT_EQ(uv[2 * v + 1], (*c.sets[s])[size_t(v)].y);
            }
        }
        // The triangle has no normals, so a vertex takes 12 bytes of position, 16 of colour and 8
        // per set; two sets give 44 * 3 = 132 bytes.
        EXPECT_EQ(node->dataSize, (28 + 8 * int(c.sets.size())) * 3);  // positions, colours, UV sets
    }
}

TEST_F(AssimpImport, AVertexKeepsItsFirstFourInfluences)
{
    aiScene* scene = triangleScene({bareMaterial()});
    aiMesh* mesh = scene->mMeshes[0];
    const char* names[] = {"B0", "B1", "B2", "B3", "B4"};
    mesh->mNumBones = 5;
    mesh->mBones = new aiBone*[5];
    for (int b = 0; b < 5; ++b) {
        // Vertex 0 gets weights from 0.1 to 0.5 from B0 to B4, and vertex 1 gets 1.0 from each of
        // the five.
        mesh->mBones[b] = newBone(names[b], aiVector3D(0, float(b), 0), {{0, 0.1f * float(b + 1)}, {1, 1.0f}});
        addNode(scene->mRootNode, names[b]);
    }
    ScenePtr built(build(scene));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->boneCount, 5);
    const CVertexBones& first = built->meshes[0]->boneWeights[0];
    // The count includes influences that found no slot, so it can exceed the four slots and must
    // not be used as a loop bound over them.
    EXPECT_EQ(first.count, 5);
    // Slots are filled in bone order and not by strength: B4 has the largest weight, 0.5, and is
    // the one left out. The others keep their values as given.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(first.bone[s], built->boneIndex.at(names[s]));
        EXPECT_FLOAT_EQ(first.weight[s], 0.1f * float(s + 1));
    }
    EXPECT_EQ(built->meshes[0]->boneWeights[1].count, 5);
    EXPECT_EQ(built->meshes[0]->boneWeights[2].count, 0);
    EXPECT_FLOAT_EQ((*built->bones)[4].offsetMatrix.m[13], -4.0f);
}

TEST_F(AssimpImport, ClipTimesBecomeSeconds)
{
    // At 24 ticks a second, 48 ticks are 2 seconds and the key at tick 12 lies at 0.5. A negative
    // rate is treated like a missing one.
    struct Case
    {
        double ticksPerSecond, duration, keyTime;
        float seconds, keySeconds;
    } cases[] = {
        {24.0, 48.0, 12.0, 2.0f, 0.5f},
        {0.0, 3.0, 1.5, 3.0f, 1.5f},  // no rate: ticks are seconds
        {-5.0, 3.0, 1.5, 3.0f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksPerSecond);
        aiScene* scene = triangleScene({bareMaterial()});
        aiMesh* mesh = scene->mMeshes[0];
        setList(mesh->mBones, mesh->mNumBones, {newBone("Arm", aiVector3D(), {{0, 1.0f}})});
        addNode(scene->mRootNode, "Arm");
        aiNodeAnim* channel = newChannel("Arm",
                                         {{0.0, {}, aiQuaternion(), {1, 1, 1}},
                                          {c.keyTime, {1, 2, 3}, aiQuaternion(0.1f, 0.2f, 0.3f, 0.4f), {2, 2, 2}}});
        aiAnimation* clip = newClip("swing", c.duration, {channel});
        clip->mTicksPerSecond = c.ticksPerSecond;
        setList(scene->mAnimations, scene->mNumAnimations, {clip});

        ScenePtr built(build(scene));
        ASSERT_TRUE(built);
        ASSERT_EQ(built->clips.size(), 1u);
        EXPECT_FLOAT_EQ(built->clips[0].duration, c.seconds);
        const CSceneBone& arm = (*built->bones)[0];
        ASSERT_EQ(arm.tracks.size(), 1u);
        ASSERT_EQ(arm.tracks[0].keys.size(), 2u);
        const CAnimationKey& key = arm.tracks[0].keys[1];
        EXPECT_FLOAT_EQ(key.time, c.keySeconds);
        EXPECT_FLOAT_EQ(key.positionTime, c.keySeconds);
        EXPECT_FLOAT_EQ(key.position.z, 3.0f);
        EXPECT_FLOAT_EQ(key.scale.y, 2.0f);
        // Assimp's (w, x, y, z) is kept as (x, y, z, w).
        EXPECT_FLOAT_EQ(key.rotation.x, 0.2f);
        EXPECT_FLOAT_EQ(key.rotation.y, 0.3f);
        EXPECT_FLOAT_EQ(key.rotation.z, 0.4f);
        EXPECT_FLOAT_EQ(key.rotation.w, 0.1f);
    }
}

TEST_F(AssimpImport, ClipsShareTracksByNameAndIgnoreUnevenChannels)
{
    aiScene* scene = triangleScene({bareMaterial()});
    aiMesh* mesh = scene->mMeshes[0];
    setList(mesh->mBones, mesh->mNumBones,
            {newBone("Arm", aiVector3D(), {{0, 1.0f}}), newBone("Leg", aiVector3D(), {{1, 1.0f}})});
    addNode(scene->mRootNode, "Arm");
    addNode(scene->mRootNode, "Leg");
    const Key still = {0.0, {}, aiQuaternion(), {1, 1, 1}};
    aiNodeAnim* uneven = newChannel("Leg", {still, still});
    uneven->mNumScalingKeys = 1;  // the array holds two: only the count is wrong
    // A channel for the mesh's node, which is no bone, has to be passed over without disturbing
    // the others.
    aiNodeAnim* notABone = newChannel("Tri", {still});
    setList(scene->mAnimations, scene->mNumAnimations,
            {newClip("walk", 1.0, {newChannel("Arm", {still}), uneven, notABone}),
             newClip("walk", 2.0, {newChannel("Arm", {still, still, still})})});

    StderrCapture log;
    ScenePtr built(build(scene));
    ASSERT_TRUE(built);
    // The uneven channel is dropped whole and reported, since one key record holds position,
    // rotation and scale together; Leg is left with no track.
    EXPECT_NE(log.text().find("channel \"Leg\" of clip \"walk\" has 2 position, 2 rotation and 1 scaling keys"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(built->clipCount, 2);
    EXPECT_EQ(built->clips.size(), 2u);
    EXPECT_EQ(built->clipIndex.at("walk"), 1);  // the later clip of a name takes it over
    EXPECT_TRUE(boneNamed(*built, "Leg").tracks.empty());
    // Both clips write the one track of that name.
    const CSceneBone& arm = boneNamed(*built, "Arm");
    ASSERT_EQ(arm.tracks.size(), 1u);
    // Three keys show replacement: appending the second clip's keys to the first's would give 1 +
    // 3 = 4.
    EXPECT_EQ(arm.tracks[0].keys.size(), 3u);
}

// A scene whose only mesh is turned down, or placed by no node, gives null rather than an empty
// scene. Lines, points and unplaced meshes are passed over in silence; a mesh with mixed faces or
// a bad index is logged and skipped as a whole, even if its first face is a proper triangle.
TEST_F(AssimpImport, ScenesWithoutTriangleMeshesGiveNull)
{
    struct Case
    {
        const char* what;
        std::vector<aiVector3D> positions;
        std::vector<std::vector<unsigned>> faces;
        bool placed;
        const char* logged;  // null: nothing
    } cases[] = {
        {"lines", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1}, {1, 2}}, true, nullptr},
        {"points", {{0, 0, 0}}, {{0}}, true, nullptr},
        {"no faces", {{0, 0, 0}}, {}, true, nullptr},
        {"a quad after a triangle",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {{0, 1, 2}, {0, 1, 2, 3}},
         true,
         "error mesh not triangulated: mesh \"M\" of models/built.fbx skipped"},
        {"an index past the vertices",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         {{0, 1, 3}},
         true,
         "vertex index out of range: mesh \"M\" of models/built.fbx skipped"},
        {"no node places the mesh", triangle, {{0, 1, 2}}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aiScene* scene = newScene();
        setList(scene->mMaterials, scene->mNumMaterials, {bareMaterial()});
        aiMesh* mesh = newMesh("M", 0, c.positions, {}, 3);
        // The face list is rebuilt by hand because these rows need faces of mixed sizes. It has to
        // come from new[], as do the indices, because Assimp's destructors free mFaces and
        // mIndices with delete[].
        delete[] mesh->mFaces;
        mesh->mNumFaces = unsigned(c.faces.size());
        mesh->mFaces = c.faces.empty() ? nullptr : new aiFace[c.faces.size()];
        for (size_t f = 0; f < c.faces.size(); ++f) {
            mesh->mFaces[f].mNumIndices = unsigned(c.faces[f].size());
            mesh->mFaces[f].mIndices = new unsigned[c.faces[f].size()];
            std::copy(c.faces[f].begin(), c.faces[f].end(), mesh->mFaces[f].mIndices);
        }
        setList(scene->mMeshes, scene->mNumMeshes, {mesh});
        // In the unplaced case the node refers to mesh 7, which does not exist, so no node names
        // the one valid mesh. The importer has to pass over the bad index.
        placeMesh(addNode(scene->mRootNode, c.placed ? "M" : "Other"), c.placed ? 0 : 7);
        StderrCapture log;
        EXPECT_EQ(build(scene), nullptr);
        if (c.logged)
            EXPECT_NE(log.text().find(std::string("TAG: source/CAssimp\t") + c.logged), std::string::npos)
                << log.text();
        else
            EXPECT_EQ(log.text().find("source/CAssimp"), std::string::npos) << log.text();
    }
}

// Traced along x: Hip's global is 2, without the 10 of Group above it; Knee adds 3 to make 5; Foot
// is reached through Bend, which is no bone, and gives 2 + 20 + 100 = 122. A plain node above the
// topmost bone is therefore left out of the chain, while one between two bones counts.
TEST_F(AssimpImport, HierarchyPlacesNodesByTheirOwnMatrixAndChainsBones)
{
    // Model > Group (x + 10) > Tri (x + 1, the mesh), Hip (x + 2) > Knee (x + 3), Bend (x + 20) > Foot (x + 100);
    // Model > Hip again.
    aiScene* scene = newScene();
    setList(scene->mMaterials, scene->mNumMaterials, {bareMaterial()});
    setList(scene->mMeshes, scene->mNumMeshes, {newMesh("Tri", 0, triangle, {0, 1, 2}, 3)});
    aiNode* group = addNode(scene->mRootNode, "Group", aiVector3D(10, 0, 0));
    placeMesh(addNode(group, "Tri", aiVector3D(1, 0, 0)), 0);
    aiNode* hip = addNode(group, "Hip", aiVector3D(2, 0, 0));
    addNode(hip, "Knee", aiVector3D(3, 0, 0));
    addNode(addNode(hip, "Bend", aiVector3D(20, 0, 0)), "Foot", aiVector3D(100, 0, 0));
    // This second node called Hip, at x 50, would overwrite the bone's matrix if nodes were
    // matched by name without noting the first match.
    addNode(scene->mRootNode, "Hip", aiVector3D(50, 0, 0));
    aiMesh* mesh = scene->mMeshes[0];
    setList(mesh->mBones, mesh->mNumBones,
            {newBone("Hip", aiVector3D(), {{0, 1.0f}}), newBone("Knee", aiVector3D(), {{1, 1.0f}}),
             newBone("Foot", aiVector3D(), {{2, 1.0f}})});

    StderrCapture log;
    ScenePtr built(build(scene));
    ASSERT_TRUE(built);
    ASSERT_EQ(built->nodes.size(), 1u);
    EXPECT_FLOAT_EQ(built->nodes[0]->local->m[12], 1.0f);  // its own matrix only
    // The triangle reaches x 1 and its node adds 1, which makes 2; Group's 10 is absent from the
    // box too.
    EXPECT_FLOAT_EQ(built->nodes[0]->bounds->max.x, 2.0f);

    CSceneBone& hipBone = boneNamed(*built, "Hip");
    CSceneBone& knee = boneNamed(*built, "Knee");
    CSceneBone& foot = boneNamed(*built, "Foot");
    EXPECT_EQ(built->rootBone, &hipBone);
    EXPECT_FLOAT_EQ(hipBone.globalMatrix.m[12], 2.0f);  // no parent bone: the group does not reach it
    EXPECT_FLOAT_EQ(knee.globalMatrix.m[12], 5.0f);
    EXPECT_FLOAT_EQ(foot.globalMatrix.m[12], 122.0f);  // a group between bones does
    // Bend's 20 is missing from Foot's bind matrix and shows up just in the global one, although
    // Foot is listed as a direct child of Hip. Chaining the bind matrices alone would give 2 + 100
    // = 102 instead of 122.
    EXPECT_FLOAT_EQ(foot.bindLocal.m[12], 100.0f);
    EXPECT_EQ(hipBone.children, (std::vector<CSceneBone*>{&knee, &foot}));
    EXPECT_FLOAT_EQ(hipBone.bindLocal.m[12], 2.0f);  // the second "Hip" node changes nothing
    EXPECT_NE(log.text().find("bone \"Hip\" met again"), std::string::npos) << log.text();
}

}  // namespace
