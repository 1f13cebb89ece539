// A model loaded by base name through the importers, then drawn, cloned and released.

#include "BoundingBox.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "FakeResourceFactory.h"
#include "ModelScenes.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The fixture makes a temporary folder the current directory, so the short names given to
// CScene::load reach files the test has just written there. Global pointers are borrowed for the
// length of a test: the constructor aims the two shader programs at the fixture's own, and the
// destructor puts the old ones back while its members still exist.
class SceneFromFiles : public ::testing::Test
{
protected:
    // Members are built in declaration order, so folder has to stay declared above inFolder, which
    // reads its path.
    SceneFromFiles() : inFolder(folder.path())
    {
        activity.resourceManager = new CResourceManager();
        for (int i = 0; i < 2; ++i) {
            saved[i] = *globals[i];
            *globals[i] = &programs[i];
        }
        spy.programNames[&programs[0]] = "3D";
        spy.programNames[&programs[1]] = "3DNoTexCoordsBones";
    }
    ~SceneFromFiles() override
    {
        for (int i = 0; i < 2; ++i)
            *globals[i] = saved[i];
        // Imported lights are kept in a list outside the fixture, and a load leaves
        // sceneResourceManager pointing at the activity's manager, so both are cleared before the
        // members go.
        deleteImportedLights();
        sceneResourceManager = nullptr;
    }
    void writeCrate(const std::string& name)
    {
        writeFileBytes(name, readFileBytes(std::string(QV_TEST_FIXTURE_DIR) + "/ogex/objects/crate.ogex"));
    }

    TempFolder folder;
    CurrentDirectory inFolder;
    TestActivity activity;
    FakeFactory factory;
    SceneSpyRenderer spy{&activity};
    void writeStrip(const std::string& name)
    {
        std::filesystem::create_directories(folder / std::filesystem::path(name).parent_path().string());
        std::unique_ptr<aiScene> model(ModelScenes::skinnedStrip());
        std::string error;
        // A failed ASSERT leaves this helper but not the test that called it, so the callers' own
        // null check on the loaded scene is still needed.
        ASSERT_TRUE(ModelScenes::write(*model, folder / name, &error)) << error;
    }

    CShaderProgram programs[2];
    CShaderProgram** const globals[2] = {&program3D, &program3DNoTexCoordsBones};
    CShaderProgram* saved[2] = {};
};

}  // namespace

TEST_F(SceneFromFiles, OpenGexModelIsLoadedByBaseNameAndCompleted)
{
    writeCrate("objects/crate.ogex");
    CScene* scene = CScene::load("objects/crate", true);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->baseName, "objects/crate");
    EXPECT_EQ(scene->fileName, "objects/crate.ogex");
    EXPECT_TRUE(scene->isStatic);
    // The box holds every node, the sky and the one moved by 5 along x included.
    ASSERT_NE(scene->bounds, nullptr);
    EXPECT_FLOAT_EQ(scene->bounds->min.x, 0.0f);
    EXPECT_FLOAT_EQ(scene->bounds->max.x, 6.0f);
    EXPECT_FLOAT_EQ(scene->bounds->max.y, 2.0f);
    EXPECT_FLOAT_EQ(scene->bounds->min.z, -3.0f);

    scene->draw();
    EXPECT_EQ(spy.callsStartingWith("drawElements").size(), 3u);  // a: one part, b: two parts
    spy.calls.clear();
    EXPECT_TRUE(scene->drawSky());
    EXPECT_EQ(spy.callsStartingWith("drawElements").size(), 1u);

    // Shared geometry shows in these counts: cloning, drawing and releasing the copy must add no
    // vertex buffer and delete nothing, or the source's later draw would use freed buffers.
    const size_t buffersBefore = spy.vertexBuffers.size();
    CScene* copy = scene->clone();
    EXPECT_EQ(copy->nodes.size(), 2u);  // the sky stays the source's
    EXPECT_EQ(copy->skyNode, scene->skyNode);
    copy->setPosition(0.0f, 10.0f, 0.0f);
    spy.models.clear();
    copy->draw();
    ASSERT_FALSE(spy.models.empty());
    EXPECT_FLOAT_EQ(spy.models.back().m[13], 10.0f);
    copy->release();
    EXPECT_EQ(spy.vertexBuffers.size(), buffersBefore);
    EXPECT_TRUE(spy.deleted.empty());

    spy.calls.clear();
    scene->draw();
    EXPECT_EQ(spy.callsStartingWith("drawElements").size(), 3u);
    scene->release();
    // The mesh's vertex buffer and every node's own index buffers (a 1, b 2, sky 1).
    EXPECT_EQ(spy.deletedVertexBuffers, 1);
    EXPECT_EQ(spy.deletedIndexBuffers, 4);
}

TEST_F(SceneFromFiles, NeitherFileGivesNull)
{
    writeCrate("objects/other.ogex");
    EXPECT_EQ(CScene::load("objects/crate", false), nullptr);
    EXPECT_EQ(CScene::load("objects/other.ogex", false), nullptr);  // the base name, not a file name
}

TEST_F(SceneFromFiles, FbxFileIsPreferredAndTheOpenGexFileIsNotRead)
{
    writeStrip("models/strip.fbx");
    writeCrate("models/strip.ogex");
    // The list of lights is global and may hold earlier entries, so the size before the load is
    // the reference rather than zero.
    const size_t lights = importedLights.size();
    CScene* scene = CScene::load("models/strip", false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->fileName, "models/strip.fbx");
    EXPECT_EQ(importedLights.size(), lights);  // the OpenGEX file's lamp was never made
    scene->release();
}

TEST_F(SceneFromFiles, SkinnedCloneAnimatesAndDrawsOnItsOwn)
{
    writeStrip("models/strip.fbx");
    CScene* scene = CScene::load("models/strip", false);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->boneBuffer, nullptr);
    CScene* copy = scene->clone();
    ASSERT_NE(copy->boneBuffer, nullptr);
    EXPECT_NE(copy->boneBuffer, scene->boneBuffer);
    // The copy's clip pointer has to lead into its own clips; if it pointed at the source's,
    // updating one scene would advance the other.
    EXPECT_EQ(copy->currentClip, &copy->clips[0]);

    copy->blendToAnimation("lift", 4.0f);
    for (int i = 0; i < 3; ++i)
        copy->update(0.25f);
    scene->update(0.75f);
    const CSceneBone& tip = (*scene->bones)[size_t(scene->boneIndex.at("Tip"))];
    const CSceneBone& tipCopy = (*copy->bones)[size_t(copy->boneIndex.at("Tip"))];
    // The tip rests at y 1, and the last key of "lift", at one second, has it at 1.5. Three
    // updates of 0.25 give 0.75 seconds: 1 + 0.75 * 0.5 = 1.375, with nothing of the first clip
    // left in the blend.
    EXPECT_NEAR(tipCopy.globalMatrix.m[13], 1.375f, 1e-4f);       // lifted three quarters of the way
    EXPECT_NE(tip.globalMatrix.m[0], tipCopy.globalMatrix.m[0]);  // the source bends instead

    spy.calls.clear();
    copy->draw();
    const std::string copyBuffer = "setBoneBuffer " + spy.idOf(copy->boneBuffer);
    EXPECT_EQ(spy.callsStartingWith("setBoneBuffer"), (std::vector<std::string>{copyBuffer, copyBuffer}));
    EXPECT_EQ(spy.callsStartingWith("useProgram"), std::vector<std::string>{"useProgram 3DNoTexCoordsBones"});
    EXPECT_EQ(spy.callsStartingWith("drawElements"), std::vector<std::string>{"drawElements 12"});

    CBoneBuffer* copied = copy->boneBuffer;
    copy->release();
    // The pointer is compared by address after the release. Being the sole entry, it shows that
    // the bone buffer belonged to the copy while the vertex and index buffers stayed with the
    // source.
    EXPECT_EQ(spy.deleted, std::vector<const void*>{copied});
    spy.calls.clear();
    scene->draw();
    EXPECT_EQ(spy.callsStartingWith("drawElements"), std::vector<std::string>{"drawElements 12"});
    scene->release();
}
