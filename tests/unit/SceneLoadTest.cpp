// A model loaded by base name through the importers, then drawn, cloned and released.

#include "BoundingBox.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "FakeResourceFactory.h"
#include "SceneSpyRenderer.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

class SceneFromFiles : public ::testing::Test
{
protected:
    SceneFromFiles() : inFolder(folder.path())
    {
        activity.resourceManager = new CResourceManager(&activity);
        savedProgram = program3D;
        program3D = &textured;
        spy.programNames[&textured] = "3D";
    }
    ~SceneFromFiles() override
    {
        program3D = savedProgram;
        deleteImportedLights();
        sceneActivity = nullptr;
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
    CShaderProgram textured;
    CShaderProgram* savedProgram = nullptr;
};

}  // namespace

TEST_F(SceneFromFiles, OpenGexModelIsLoadedByBaseNameAndCompleted)
{
    writeCrate("objects/crate.ogex");
    CScene* scene = CScene::load(&activity, "objects/crate", true);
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
    EXPECT_EQ(CScene::load(&activity, "objects/crate", false), nullptr);
    EXPECT_EQ(CScene::load(&activity, "objects/other.ogex", false), nullptr);  // the base name, not a file name
}
