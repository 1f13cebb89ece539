// Loading OpenGEX files into scenes: names, the build of drawable nodes, buffers, lights and
// fog, and files that are broken or hostile.

#include "BoundingBox.h"
#include "CCamera.h"
#include "CFog.h"
#include "CMeshPart.h"
#include "COpenGex.h"
#include "FakeResourceFactory.h"
#include "Light.h"
#include "SceneSpyRenderer.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Takes OpenGEX text from the fixture directory or from strings in the tests, writes it into a
// temporary folder and loads it through COpenGex::loadScene, then checks the finished scene. The
// fixture class makes that folder the current directory, so the tests load by relative name, and
// it supplies an activity, fake textures and a renderer that counts what reaches it. Buffers and
// cameras are checked on the scene and go with its release, while lights land in the global
// importedLights list, which has to be emptied separately. The last tests feed in files that
// contradict themselves or are cut short, and compare how much of the scene is left and what was
// logged.
std::string fixture(const std::string& name)
{
    return readFileBytes(std::string(QV_TEST_FIXTURE_DIR) + "/ogex/" + name);
}

// A program folder with an activity, a resource manager of fake textures and a spy renderer.
class OpenGexLoad : public ::testing::Test
{
protected:
    // The folder exists before inFolder uses its path because members are built in the order they
    // are declared. The resource manager is handed over through the activity only; loading is what
    // copies it to sceneResourceManager.
    OpenGexLoad() : inFolder(folder.path()) { activity.resourceManager = new CResourceManager(); }
    ~OpenGexLoad() override
    {
        // The body of a destructor runs before the members go, so the lights are deleted while the
        // spy renderer, the factory and the activity still exist.
        deleteImportedLights();
        // The global would otherwise keep pointing at this activity's manager when the next test
        // in the process starts.
        sceneResourceManager = nullptr;
    }

    // A null result stays null through the cast, which is what the check for a missing file relies
    // on.
    COpenGex* load(const std::string& name) { return static_cast<COpenGex*>(COpenGex::loadScene(name)); }

    // Declared before inFolder, and so also destroyed after it.
    TempFolder folder;
    CurrentDirectory inFolder;
    TestActivity activity;
    FakeFactory factory;
    // Declared last and destroyed first. Its counters show which buffers a scene's release deletes
    // and whether a light was registered.
    SceneSpyRenderer spy;
};

// A material without a texture gives "none", so a failed comparison prints a readable name instead
// of following a null pointer.
std::string textureName(CTexture* texture)
{
    return texture ? FakeFactory::fake(texture)->name : std::string("none");
}

}  // namespace

TEST_F(OpenGexLoad, NamesComeFromTheFileNameWithOrWithoutExtension)
{
    writeFileBytes("objects/crate.ogex", fixture("objects/crate.ogex"));
    // Both spellings must end in the same three fields: the loader adds the extension when it is
    // absent and does not add it twice.
    for (const char* name : {"objects/crate", "objects/crate.ogex"}) {
        COpenGex* scene = load(name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(scene->name, "crate");
        EXPECT_EQ(scene->directory, "objects/");
        EXPECT_EQ(scene->fileName, "objects/crate.ogex");
        // The test never sets this global itself, so the match shows that the load took the
        // manager from the activity.
        EXPECT_EQ(sceneResourceManager, activity.resourceManager);
        scene->release();
    }
    // A file that cannot be found gives null. A file that is found but broken gives a scene all
    // the same, as the last test shows.
    EXPECT_EQ(load("objects/missing"), nullptr);
}

TEST_F(OpenGexLoad, NodesAreSortedFiledAndShareTheirMesh)
{
    writeFileBytes("objects/crate.ogex", fixture("objects/crate.ogex"));
    COpenGex* scene = load("objects/crate");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->meshes.size(), 1u);
    const CSceneNode* mesh = scene->meshes[0];
    ASSERT_NE(mesh->bufferA, nullptr);
    EXPECT_EQ(mesh->drawBuffer, mesh->bufferA);
    EXPECT_EQ(mesh->bufferB, nullptr);  // a static mesh has one static buffer

    // Descending names; a node whose object is missing makes no drawable node.
    std::vector<std::string> names;
    for (const CSceneNode* node : scene->nodes)
        names.push_back(node->name);
    EXPECT_EQ(names, (std::vector<std::string>{"sky", "b", "a"}));
    // The comparison of names above does not stop the test when it fails, so the count is asserted
    // before the three nodes are indexed.
    ASSERT_EQ(scene->nodes.size(), 3u);
    CSceneNode* sky = scene->nodes[0];
    CSceneNode* b = scene->nodes[1];
    CSceneNode* a = scene->nodes[2];
    EXPECT_EQ(scene->skyNode, sky);
    // b's second part uses an additive material: the whole node is transparent.
    EXPECT_EQ(scene->transparentNodes, (std::vector<CSceneNode*>{b}));
    // The sky node is in neither list: of the three nodes, one is opaque, one is transparent and
    // the third is reached through skyNode.
    EXPECT_EQ(scene->opaqueNodes, (std::vector<CSceneNode*>{a}));

    // A set keeps each pointer once, so an index buffer shared between two parts would lower the
    // count checked below.
    std::set<CIndexBuffer*> indexBuffers;
    for (const CSceneNode* node : scene->nodes) {
        EXPECT_EQ(node->drawBuffer, mesh->bufferA) << node->name;
        for (const CMeshPart* part : node->parts) {
            ASSERT_NE(part->indexBuffer, nullptr);
            indexBuffers.insert(part->indexBuffer);
        }
    }
    // a has one material reference: its second index array (material 1) is not drawn.
    ASSERT_EQ(a->parts.size(), 1u);
    ASSERT_EQ(b->parts.size(), 2u);
    // Node a brings one and b brings two, which leaves the fourth for the sky. Vertex data is
    // shared through the mesh's buffer, but index buffers are not.
    EXPECT_EQ(indexBuffers.size(), 4u);  // each node its own index buffers
    EXPECT_EQ(b->parts[1]->material->blendMode, 1);
    EXPECT_EQ(b->parts[1]->indexCount, 3);
    EXPECT_FALSE(b->useMist);
    EXPECT_TRUE(a->useMist);

    // The node's box is its positions moved by its own transform.
    ASSERT_NE(a->bounds, nullptr);
    EXPECT_FLOAT_EQ(a->bounds->min.x, 5.0f);
    EXPECT_FLOAT_EQ(a->bounds->max.y, 2.0f);
    EXPECT_FLOAT_EQ(a->bounds->min.z, -3.0f);
    // Element 12 of the matrix is the x translation, the same 5 that the box has as its lowest x.
    // A box taken from the shared mesh alone could not differ from node to node.
    EXPECT_FLOAT_EQ(a->local->m[12], 5.0f);

    ASSERT_EQ(scene->materials.size(), 2u);
    // Texture names carry no extension. The reader tests show the rule for folders: a bare file
    // name gets the scene's directory in front, a path with a folder of its own does not.
    EXPECT_EQ(textureName(scene->materials[0]->texture0), "objects/crate");
    EXPECT_EQ(textureName(scene->materials[1]->texture0), "textures/glow");

    // The fog stays in the importer; nothing reaches the renderer.
    ASSERT_NE(scene->fog, nullptr);
    EXPECT_EQ(scene->fog->mode, 2);
    EXPECT_FLOAT_EQ(scene->fog->end, 50.0f);

    scene->release();
    // The same four buffers that the set collected, each deleted once.
    EXPECT_EQ(spy.deletedIndexBuffers, 4);
    // The mesh and all three nodes point at this one buffer, so a release that let each node
    // delete its drawBuffer would count more than one.
    EXPECT_EQ(spy.deletedVertexBuffers, 1);
}

TEST_F(OpenGexLoad, LightsGoToTheImportedListNotTheRenderer)
{
    writeFileBytes("objects/crate.ogex", fixture("objects/crate.ogex"));
    // The list is global and may hold lights from before this load, so the test compares with the
    // earlier size instead of with 1.
    size_t before = importedLights.size();
    COpenGex* scene = load("objects/crate");
    ASSERT_NE(scene, nullptr);
    // Asserted, because back() on an empty vector is undefined. The new light is expected at the
    // end of the list.
    ASSERT_EQ(importedLights.size(), before + 1);
    const Light* light = importedLights.back();
    EXPECT_FLOAT_EQ(light->green(), 0.5f);
    EXPECT_FLOAT_EQ(light->getIntensity(), 2.0f);
    const Vector3D position = light->getPosition();  // the node's translation
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, 3.0f);
    EXPECT_FLOAT_EQ(light->parameterBlock()[9], 4.0f);  // the Atten's scale
    // Importing only fills the list; handing lights to the renderer is left to other code.
    EXPECT_EQ(spy.lightCount(), 0);
    scene->release();
}

TEST_F(OpenGexLoad, CamerasPairNodesWithTheirObjects)
{
    // The design size has to be set before the load, since the camera's projection takes its
    // aspect ratio from it: 1920 / 1080 is about 1.78.
    designWidth = 1920.0f;
    designHeight = 1080.0f;
    writeFileBytes("objects/crate.ogex", fixture("objects/crate.ogex"));
    COpenGex* scene = load("objects/crate");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->cameras.size(), 1u);
    // The node's transform is the view as it stands; the object's fov is in radians.
    Matrix4 projection;
    // setPerspective takes degrees, and 57.29578 degrees is one radian. The near and far planes
    // are 1 and 100.
    projection.setPerspective(57.29578f, 1920.0f / 1080.0f, 1.0f, 100.0f);
    CCamera* camera = scene->cameras[0];
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera->getProjectionMatrix()->m[i], projection.m[i], 1e-5f) << i;
    // Element 14 is the z translation. Inverting a plain translation would turn the sign and give
    // +10.
    EXPECT_FLOAT_EQ(camera->getViewMatrix()->m[14], -10.0f);
    scene->release();

    // Objects without nodes place no camera.
    writeFileBytes("lonely.ogex", "CameraObject $camera1 {Param (attrib = \"fov\") {float {1.0}}}\n");
    scene = load("lonely");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->cameras.empty());
    // The record is kept although no camera came of it, so the empty camera list is due to the
    // absent node and not to a file that went unread.
    EXPECT_EQ(scene->cameraObjects.size(), 1u);
    scene->release();
}

TEST_F(OpenGexLoad, ObjectsWithoutNodesStillBecomeMeshesWithBuffers)
{
    // The blank before the brace becomes part of the object's name, "$g1 ", so the node's
    // reference to "$g1" finds nothing. Texts whose node must find its object put a tab there
    // instead.
    writeFileBytes("parts.ogex",
                   "GeometryObject $g1 {VertexArray (attrib = \"position\") {float[3] {{0, 0, 0}}}}\n"
                   "GeometryNode $n {Name {string {\"n\"}} ObjectRef {ref {$g1}}}\n");  // the name keeps its blank
    COpenGex* scene = load("parts");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->meshes.size(), 1u);
    EXPECT_EQ(scene->meshes[0]->name, "$g1 ");
    EXPECT_NE(scene->meshes[0]->bufferA, nullptr);
    // The mesh and its buffer are made without regard to whether a node uses them; only the node
    // is dropped.
    EXPECT_TRUE(scene->nodes.empty());
    scene->release();
}

TEST_F(OpenGexLoad, MorphFramesGetTwoDynamicBuffersAndFrameTimes)
{
    // The track's value reaches 1 at its second key, whose time is 0.5, and that becomes the time
    // of the morph frame.
    writeFileBytes("wave.ogex",
                   "GeometryNode $n {Name {string {\"wave\"}} ObjectRef {ref {$g}}\n"
                   "\tAnimation {Track {Time {Key {float {0, 0.5, 1}}} Value {Key {float {0, 1, 0}}}}}}\n"
                   "GeometryObject $g\t{\n"
                   "\tVertexArray (attrib = \"position\") {float[3] {{0, 0, 0}}}\n"
                   "\tVertexArray (attrib = \"position\", morph = 1) {float[3] {{0, 1, 0}}}\n"
                   "}\n");
    COpenGex* scene = load("wave");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->nodes.size(), 1u);
    const CSceneNode* node = scene->nodes[0];
    ASSERT_NE(node->bufferA, nullptr);
    ASSERT_NE(node->bufferB, nullptr);
    EXPECT_NE(node->bufferA, node->bufferB);
    EXPECT_TRUE(node->bufferA->dynamic);
    // Only the morph frame counts here; the base positions are not a frame. lastFrame is an index,
    // and so one less.
    EXPECT_EQ(node->frameCount, 1);
    ASSERT_NE(node->frameTimes, nullptr);
    EXPECT_FLOAT_EQ(node->frameTimes[0], 0.5f);
    EXPECT_EQ(node->lastFrame, 0);
    scene->release();
}

// Frame times and morph frames that differ in number: the node animates over the frames that have both.
TEST_F(OpenGexLoad, MorphFramesAndFrameTimesOfDifferentCountsAnimateOverThoseBothHave)
{
    // Each track gives the time at which its value is 1: 0 for track0, 1 for track1 and 2 for
    // track2. Together they make the frame times 0, 1 and 2.
    const std::string track0 = "Track {Time {Key {float {0, 1, 2}}} Value {Key {float {1, 0, 0}}}}";
    const std::string track1 = "Track {Time {Key {float {0, 1, 2}}} Value {Key {float {0, 1, 0}}}}";
    const std::string track2 = "Track {Time {Key {float {0, 1, 2}}} Value {Key {float {0, 0, 1}}}}";
    // The frames differ only in x, which equals the morph number, so positions[0] alone tells
    // which frames were blended.
    const std::string frames = "\tVertexArray (attrib = \"position\", morph = 1) {float[3] {{1, 0, 0}}}\n"
                               "\tVertexArray (attrib = \"position\", morph = 2) {float[3] {{2, 0, 0}}}\n";
    struct Case
    {
        const char* name;
        std::string tracks;
        std::string morphs;
        int32_t frames;  // that the node animates over
    };
    // The first case has a frame too many and the second a time too many; both must come down to
    // two. The surplus frame sits at x = 30, so that blending it in even slightly would break the
    // upper limit of 2 checked below.
    const Case cases[] = {
        {"two frame times for three frames", track0 + track1,
         frames + "\tVertexArray (attrib = \"position\", morph = 3) {float[3] {{30, 0, 0}}}\n", 2},
        {"three frame times for two frames", track0 + track1 + track2, frames, 2},
    };
    for (const Case& c : cases) {
        writeFileBytes("morph.ogex",
                       "GeometryNode $n {Name {string {\"m\"}} ObjectRef {ref {$g}} Animation {" + c.tracks +
                           "}}\nGeometryObject $g\t{\n"
                           "\tVertexArray (attrib = \"position\") {float[3] {{0, 0, 0}}}\n" +
                           c.morphs + "}\n");
        // The capture starts before the load, because the message about differing counts is
        // written while loading.
        StderrCapture capture;
        COpenGex* scene = load("morph");
        ASSERT_NE(scene, nullptr) << c.name;
        ASSERT_EQ(scene->nodes.size(), 1u) << c.name;
        CSceneNode* node = scene->nodes[0];
        ASSERT_NE(node->frameTimes, nullptr) << c.name;
        EXPECT_EQ(node->frameCount, c.frames) << c.name;
        EXPECT_EQ(node->lastFrame, c.frames - 1) << c.name;
        EXPECT_NE(capture.text().find("it animates over the first 2"), std::string::npos) << c.name;

        // Frame times 0 and 1: halfway between the first two frames, and never beyond them.
        scene->setAnimationFrames(0, 9);
        // Time 0.5 lies halfway between frame times 0 and 1, so x is 1 + 0.5 * (2 - 1) = 1.5. The
        // requested range up to 9 reaches far beyond the node's last frame, 1.
        scene->update(0.5f);
        EXPECT_FLOAT_EQ(node->positions[0], 1.5f) << c.name;
        // Twenty steps of 0.3 add 6 to the time, so the loop passes the last frame time of 1. The
        // lower limit of 0 leaves room for the base position.
        for (int i = 0; i < 20; ++i) {
            scene->update(0.3f);
            EXPECT_GE(node->positions[0], 0.0f) << c.name;
            EXPECT_LE(node->positions[0], 2.0f) << c.name;
        }
        scene->release();
    }
}

// Broken and hostile files load without a crash, a hang or a read out of bounds; what cannot
// be used is left out, with a log line where the file is at fault.
TEST_F(OpenGexLoad, BrokenFilesGiveEmptyOrPartialScenes)
{
    // Three hundred opening braces with their closing ones are balanced, so it is the depth alone
    // that the loader objects to.
    std::string deep(300, '{');
    deep += std::string(300, '}');
    std::string manyNodes;
    // The blocks are closed but hold nothing usable. The number of repeats makes a reader that
    // does too much work for each block show up as a very slow test.
    for (int i = 0; i < 20000; ++i)
        manyNodes += "LightNode {x} GeometryNode {Param Param} Material {Param} LightObject {Atten {Param}} ";
    std::string unclosedNames;
    for (int i = 0; i < 20000; ++i)
        unclosedNames += "GeometryObject Material LightObject CameraObject ";
    // A node and its material, to which most cases add a GeometryObject named $g. The node appears
    // in the scene only if that object can be read.
    const std::string node = "GeometryNode $n {Name {string {\"n\"}} ObjectRef {ref {$g}} MaterialRef {ref {$m}}}\n"
                             "Material $m\t{}\n";
    struct Case
    {
        const char* name;
        // A std::string, because one case holds a NUL and a plain C string would end there.
        std::string content;
        const char* logged;  // a part of the expected log line, or "" for none
        // Nodes and parts are counted apart because a node survives when its vertices are usable
        // but its indices are not.
        size_t nodes;
        size_t parts;
    };
    // Three vertices allow the indices 0 to 2, so an index of 3 costs the whole array: the node
    // stays and has no part. An object that is never closed is lost entirely, and its node with
    // it. Text after a NUL is not read, which leaves no nodes and no log line. Short colour or
    // normal arrays and numbers out of range are accepted silently.
    const Case cases[] = {
        {"empty", "", "", 0, 0},
        {"keywords only", "GeometryNode GeometryObject Material LightObject LightNode CameraNode CameraObject FogNode",
         "", 0, 0},
        {"unterminated object", node + "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0, 0, 0",
         "never closed", 0, 0},
        {"index beyond the vertices",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0, 1,0,0, 0,1,0}}\n"
             "\tIndexArray {unsigned_int32 {0, 1, 3}}}",
         "beyond its 3", 1, 0},
        {"huge index",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0}}\n"
             "\tIndexArray {unsigned_int32 {0, 0xFFFFFFFF, 99999999999999}}}",
         "beyond its 1", 1, 0},
        {"negative material index",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0}}\n"
             "\tIndexArray (material = -1) {unsigned_int32 {0, 0, 0}}}",
         "", 1, 0},
        {"nested too deeply", deep, "nested deeper", 0, 0},
        {"morph frame of another length",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0}}\n"
             "\tVertexArray (attrib = \"position\", morph = 1) {float {1,1,1, 2,2,2}}}",
         "another length", 1, 0},
        {"more frame times than frames",
         "GeometryNode $n {ObjectRef {ref {$g}} Animation {Track {Time {Key {float {0, 1}}} Value {Key {float {1, 0}}}}"
         " Track {Time {Key {float {0, 1}}} Value {Key {float {0, 1}}}}}}\n"
         "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0}}\n"
         "\tVertexArray (attrib = \"position\", morph = 1) {float {1,1,1}}}",
         "2 frame times for 1 morph frames", 1, 0},
        {"colours and normals for fewer vertices",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0, 1,0,0, 0,1,0}}\n"
             "\tVertexArray (attrib = \"color\") {float {1,0,0}} VertexArray (attrib = \"normal\") {float {0}}\n"
             "\tVertexArray (attrib = \"texcoord\") {float {0.5}}}",
         "", 1, 0},
        {"numbers out of range",
         node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") "
             "{float {1e999999, -9e99, 123456789012345678901234567890, -, ., /}}}",
         "", 1, 0},
        {"text after a NUL",
         std::string("Metric {}") + '\0' + node +
             "GeometryObject $g\t{VertexArray (attrib = \"position\") {float {0,0,0}}}",
         "", 0, 0},
        {"many structures without content", manyNodes, "", 0, 0},
        {"names that never end", unclosedNames, "", 0, 0},
    };
    for (const Case& c : cases) {
        writeFileBytes("broken.ogex", c.content);
        StderrCapture capture;
        COpenGex* scene = load("broken");
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_EQ(scene->nodes.size(), c.nodes) << c.name;
        size_t parts = 0;
        for (const CSceneNode* n : scene->nodes)
            parts += n->parts.size();
        EXPECT_EQ(parts, c.parts) << c.name;
        std::string log = capture.text();
        // An empty string means the log must not name the file at all; other output on stderr is
        // tolerated.
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        else
            EXPECT_EQ(log.find("broken.ogex"), std::string::npos) << c.name << ": " << log;
        scene->release();
        // Releasing a scene does not empty the global light list, so each case clears it before
        // the next one loads.
        deleteImportedLights();
    }
}
