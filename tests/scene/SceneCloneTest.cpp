/*
 * Clones scenes and checks which state the copy owns and which it shares with its source. A
 * skinned clone has its own bones, clips and bone buffer, a static one borrows buffers, matrices
 * and materials, and a vertex-animated one has its own positions and vertex buffers but shares the
 * frame data. Most tests change one scene, look at the other, and then release the clone while the
 * source lives on, so the renderer's list of deleted objects shows who owned what.
 */
#include "BoundingBox.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "Matrix4.h"
#include "SceneFixtures.h"

#include <gtest/gtest.h>

TEST(SceneClone, SkinnedCloneKeepsItsOwnClockBonesAndBuffer)
{
    SkinnedScene s;
    s.scene->name = "walker";
    // The source is moved to time 1.0 first, so that the clone's clock at 0 is seen to be a
    // restart and not a copy.
    s.scene->startClip(&s.walk());
    s.scene->finished = false;
    s.scene->update(1.0f);

    CScene* copy = s.scene->clone();
    EXPECT_TRUE(copy->isClone);
    EXPECT_EQ(copy->name, "walker");
    ASSERT_NE(copy->bones, s.scene->bones);
    // Pointers inside the skeleton must lead into the clone's own vector. A root or child pointer
    // copied as it stands would make the clone's update pose the source's bones.
    EXPECT_EQ(copy->rootBone, &(*copy->bones)[0]);
    ASSERT_EQ(copy->rootBone->children.size(), 1u);
    EXPECT_EQ(copy->rootBone->children[0], &(*copy->bones)[1]);
    EXPECT_EQ(copy->currentClip, &copy->clips[0]);
    EXPECT_EQ(copy->clips[0].time, 0.0f);
    EXPECT_FALSE(copy->finished);
    EXPECT_EQ(copy->rootBone->currentClip, &copy->clips[0]);
    // A bone's current track must likewise point into that bone's own list of tracks.
    EXPECT_EQ(copy->rootBone->currentTrack, &copy->rootBone->tracks[0]);
    ASSERT_NE(copy->boneBuffer, nullptr);
    EXPECT_NE(copy->boneBuffer, s.scene->boneBuffer);

    // The two clocks run apart: the clone reaches 0.5 and x = 1.0, then the source goes from 1.0
    // to 1.5 and x = 3.0, each without moving the other.
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(copy->rootBone->position.x, 1.0f);
    EXPECT_FLOAT_EQ(s.root().position.x, 2.0f);
    s.scene->update(0.5f);
    EXPECT_FLOAT_EQ(s.root().position.x, 3.0f);
    EXPECT_FLOAT_EQ(copy->rootBone->position.x, 1.0f);
    EXPECT_FLOAT_EQ(copy->clips[0].time, 0.5f);

    // A fade on the clone weighs the clone's own blend weight.
    copy->blendToAnimation(&copy->clips[1], 4.0f);
    // The step brings the clone's weight to 1 - 4.0 * 0.125 = 0.5 and halves its root's walking x
    // of 1.0.
    copy->update(0.125f);
    EXPECT_FLOAT_EQ(copy->blendWeight, 0.5f);
    EXPECT_EQ(s.scene->blendWeight, 0.0f);
    EXPECT_FLOAT_EQ(copy->rootBone->position.x, 0.5f);

    // The pointer is kept because the clone cannot be read after its release. The bone buffer must
    // be the one object deleted.
    CBoneBuffer* cloneBuffer = copy->boneBuffer;
    copy->release();
    EXPECT_EQ(s.spy.deleted, std::vector<const void*>{cloneBuffer});
    // The source still animates after the clone has gone: time 1.75 gives x = 3.5.
    s.scene->update(0.25f);
    EXPECT_FLOAT_EQ(s.root().position.x, 3.5f);
}

TEST(SceneClone, StaticCloneSharesBuffersAndLeavesTheSourceDrawable)
{
    SceneSpyRenderer spy;
    CScene* source = new CScene();
    CSceneNode* mesh = CSceneNode::create(source);
    mesh->bufferA = mesh->updateBuffer = mesh->drawBuffer = spy.makeVertexBuffer();
    mesh->positions = new float[3]();
    mesh->positionCount = 3;
    mesh->vertexData = new uint8_t[12]();
    mesh->local = new Matrix4();
    CMeshPart* part = CMeshPart::create();
    part->indexCount = 6;
    part->indexBuffer = spy.makeIndexBuffer();
    mesh->parts.push_back(part);
    source->meshes.push_back(mesh);
    CSceneNode* node = CSceneNode::create(source);
    // The drawable node takes over the mesh's buffer instead of making one, which is why a single
    // vertex buffer exists in this test.
    node->copyMesh(mesh);
    node->parts = mesh->parts;
    node->local = new Matrix4();
    node->bounds = new BoundingBox(Vector3D(0, 0, 0), Vector3D(1, 1, 1));
    source->nodes.push_back(node);
    // Drawing goes through the opaque list, so the node has to be in it as well as in the list of
    // nodes.
    source->opaqueNodes.push_back(node);
    CMaterial* material = new CMaterial();
    part->material = material;
    source->materials.push_back(material);

    CScene* copy = source->clone();
    ASSERT_EQ(copy->nodes.size(), 1u);
    CSceneNode* copied = copy->nodes[0];
    EXPECT_EQ(copied->source, node);
    EXPECT_EQ(copied->scene, copy);
    EXPECT_EQ(copied->drawBuffer, node->drawBuffer);
    // Equal pointers, not equal values: matrices and bounds stay with the source, which must
    // therefore outlive the clone.
    EXPECT_EQ(copied->local, node->local);
    EXPECT_EQ(copied->bounds, node->bounds);
    EXPECT_EQ(copy->materials, source->materials);
    EXPECT_EQ(spy.vertexBuffers.size(), 1u);  // nothing made

    copy->setColorLevel(0.25f);  // the materials are shared
    EXPECT_EQ(material->emissive, Color(0.25f, 0.25f, 0.25f, 1.0f));
    // Placement belongs to the scene, unlike the materials, so moving the clone leaves the source
    // unmoved.
    copy->setPosition(5.0f, 0.0f, 0.0f);
    EXPECT_FALSE(source->moved);

    // Releasing the clone must delete nothing, since all its buffers are borrowed; the draw that
    // follows proves the source still has them.
    copy->release();
    EXPECT_TRUE(spy.deleted.empty());
    spy.calls.clear();
    source->draw();
    EXPECT_EQ(spy.callsStartingWith("drawElements"), std::vector<std::string>{"drawElements 6"});
    EXPECT_EQ(spy.callsStartingWith("bindVertexBuffer"), std::vector<std::string>{"bindVertexBuffer v0"});

    source->release();
    // Mesh and node both refer to the same vertex buffer and part, yet each buffer is deleted
    // once.
    EXPECT_EQ(spy.deletedVertexBuffers, 1);
    EXPECT_EQ(spy.deletedIndexBuffers, 1);
}

TEST(SceneClone, VertexAnimatedCloneOwnsItsPositionsAndTwoBuffers)
{
    FramedScene f;
    f.scene->setAnimationFrames(0, 2);
    f.scene->update(0.5f);
    // Set by hand so that the clone's cleared flag shows a reset.
    f.node->framesFinished = true;

    CScene* copy = f.scene->clone();
    CSceneNode* copied = copy->nodes[0];
    EXPECT_FALSE(copied->framesFinished);  // restarted like a loaded scene
    EXPECT_NE(copied->positions, f.node->positions);
    // The clone begins with the pose its source shows now, in an array of its own.
    EXPECT_FLOAT_EQ(copied->positions[0], 1.5f);
    // The source made buffers 0 and 1, so the clone's are 2 and 3. It starts by drawing its first
    // one, whichever the source was drawing.
    ASSERT_EQ(f.spy.vertexBuffers.size(), 4u);
    EXPECT_EQ(copied->bufferA, f.spy.vertexBuffers[2]);
    EXPECT_EQ(copied->drawBuffer, copied->bufferA);
    EXPECT_EQ(copied->bufferB, f.spy.vertexBuffers[3]);
    EXPECT_EQ(copied->frames, f.node->frames);

    copy->update(0.5f);  // the clone's frames step on their own
    // An x of 3.0 is the pose at time 1.0, so the clone's frame clock went on from the source's
    // 0.5; only the finished flag started afresh.
    EXPECT_FLOAT_EQ(copied->positions[0], 3.0f);
    EXPECT_FLOAT_EQ(f.node->positions[0], 1.5f);

    copy->release();
    // The frames are shared, but the buffers deleted are exactly the clone's two, in the order
    // they were made.
    EXPECT_EQ(f.spy.deleted, (std::vector<const void*>{f.spy.vertexBuffers[2], f.spy.vertexBuffers[3]}));
}

TEST(SceneClone, BonesOfOneNameKeepTheirPlacesInTheTree)
{
    SkinnedScene s;
    s.arm().name = "root";  // two bones of one name
    // The name now leads to bone 1 alone. Rebuilding the tree by name would make the arm the root
    // and its own child; the links have to be carried over by position in the vector.
    s.scene->boneIndex = {{"root", 1}};
    CScene* copy = s.scene->clone();
    EXPECT_EQ(copy->rootBone, &(*copy->bones)[0]);
    ASSERT_EQ(copy->rootBone->children.size(), 1u);
    EXPECT_EQ(copy->rootBone->children[0], &(*copy->bones)[1]);
    EXPECT_TRUE((*copy->bones)[1].children.empty());
    // Updating walks the copied tree once more, which would not end if the links had formed a
    // loop.
    copy->update(0.5f);
    copy->release();
}
