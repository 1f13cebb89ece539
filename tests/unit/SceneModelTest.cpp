/*
 * Checks the defaults and copy rules of the scene records without loading or drawing a model.
 * Scenes, nodes, materials and animation tracks are built directly and their fields are read back.
 * The last test goes through the loader, but only to see that a missing model gives null.
 */
#include "BoundingBox.h"
#include "CAnimationTrack.h"
#include "CMaterial.h"
#include "CMaterialColors.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "Matrix4.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

// Compares exactly, without a tolerance, against a default-built matrix, so it holds only for a
// matrix that nothing has computed on.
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
    // A new scene starts out using its own world matrix, so the two pointers must be equal, not
    // just the contents.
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

    // Of the modes tried, only 1 and 5 count as transparent; 0 and the default material's mode 2
    // do not.
    const struct { int mode; bool transparent; } cases[] = {{1, true}, {5, true}, {2, false}, {3, false}, {4, false}, {0, false}};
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
    // Clearing the source colour afterwards shows that the material holds values: its first two
    // colours, both made from this one, must still read 0.3 and 0.4.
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
    // The keys lie at times 0, 1 and 2, so time 1.5 selects keys 1 and 2 as the surrounding pair.
    track.findKeys(1.5f);
    // Copying the two key pointers as they are would leave the copy pointing into the source's
    // keys, which dangle once the source is gone. They have to be set to the same positions in the
    // copy's own vector.
    CAnimationTrack copy(track);
    EXPECT_EQ(copy.keyA, &copy.keys[1]);
    EXPECT_EQ(copy.keyB, &copy.keys[2]);
}

TEST(SceneLoad, MissingModelGivesNull)
{
    TempFolder folder;
    // Model names are relative paths, so working in an empty folder makes sure that nothing is
    // found.
    CurrentDirectory inFolder(folder.path());
    TestActivity activity;
    EXPECT_EQ(CScene::load(&activity, "objects/missing", false), nullptr);
}
