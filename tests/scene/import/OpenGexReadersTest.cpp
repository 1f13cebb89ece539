// The OpenGEX structure readers on small texts, without files, renderer or GL.

#include "CCameraObjectRecord.h"
#include "CFog.h"
#include "CGeometryNodeRecord.h"
#include "CLightObjectRecord.h"
#include "CMaterialColors.h"
#include "COpenGex.h"
#include "CPlacementRecord.h"
#include "CVertexBuffer.h"
#include "FakeResourceFactory.h"
#include "GameActivity.h"
#include "OpenGexText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the static readers of COpenGex one at a time on short texts and checks what each returns
// before a scene is assembled from it. A test wraps its text in an OpenGexText and may pass the
// same one to several readers, each of which picks out its own kind of structure. Node, camera and
// light records belong to the caller and are deleted by a small holder, while meshes and materials
// are stored in a scene and go when it is released. The design size and the resource manager are
// globals that the camera and material readers depend on, so they are set before reading and put
// back afterwards.
template <typename T> struct Owned  // deletes the records a reader made
{
    // Filled by brace initialisation straight from a reader's result. These are the owning
    // pointers, so a copy of the struct would delete the records a second time.
    std::vector<T*> records;
    ~Owned()
    {
        for (T* r : records)
            delete r;
    }
};

// A null array becomes an empty vector, so the comparison fails instead of reading through null.
// The caller must know that n values exist, which is why the tests check counts first.
std::vector<float> floats(const float* p, size_t n)
{
    return p ? std::vector<float>(p, p + n) : std::vector<float>();
}

// The tags are a flat list of tag and value in turn. The pair with tag 0 is added before the loop
// stops, so the end mark is part of what gets compared, and maxTagPairs bounds a list that has
// none.
std::vector<std::pair<uint32_t, uint32_t>> tagPairs(const CSceneNode* mesh)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (int i = 0; i < CSceneNode::maxTagPairs; ++i) {
        pairs.emplace_back(mesh->vertexTags[i * 2], mesh->vertexTags[i * 2 + 1]);
        if (mesh->vertexTags[i * 2] == 0)
            break;
    }
    return pairs;
}

// Mesh records made by the reader go with the scene.
struct SceneOf
{
    // The release sits in the destructor so that it also happens when a failed ASSERT leaves the
    // test early.
    COpenGex* scene = new COpenGex();
    ~SceneOf() { scene->release(); }
};

}  // namespace

TEST(OpenGexReaders, GeometryNodeRecords)
{
    // The material references carry their indices in reverse, and the nested node has a reference
    // and a transform of its own, so order and nesting can each be told apart in the result.
    OpenGexText text("GeometryNode $node1 {\n"
                     "\tName {string {\"hull\"}}\n"
                     "\tObjectRef {ref {$geometry1}}\n"
                     "\tMaterialRef (index = 1) {ref {$m2}}\n"
                     "\tMaterialRef (index = 0) {ref {$m1}}\n"
                     "\tParam (attrib = \"useMist\") {bool {false}}\n"
                     "\tTransform {float[16] {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}}}\n"
                     "\tGeometryNode $node2 {\n"
                     "\t\tName {string {\"child\"}}\n"
                     "\t\tMaterialRef {ref {$m3}}\n"
                     "\t\tTransform {float[16] {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}}\n"
                     "\t}\n"
                     "}\n"
                     "GeometryNode $empty {}\n");
    Owned<CGeometryNodeRecord> nodes{COpenGex::readGeometryNodes(text)};
    ASSERT_EQ(nodes.records.size(), 2u);  // an empty block makes no record

    // The outer node comes before the one nested in it.
    const CGeometryNodeRecord* outer = nodes.records[0];
    EXPECT_EQ(outer->name, "hull");
    EXPECT_EQ(outer->objectRef, "$geometry1");
    // In the order found, the nested node's own references after the node's.
    EXPECT_EQ(outer->materialRefs, (std::vector<std::string>{"$m2", "$m1", "$m3"}));
    EXPECT_FALSE(outer->useMist);
    // Element 12 is the thirteenth number of the Transform, the x translation. The outer node must
    // get its own 7 and not the nested node's 1.
    EXPECT_FLOAT_EQ(outer->local->m[12], 7.0f);
    // Without an Animation block there are no key times, and the pointer stays null.
    EXPECT_EQ(outer->keyTimes, nullptr);

    // A nested node is its own record with its own transform, not combined with the outer one.
    const CGeometryNodeRecord* inner = nodes.records[1];
    EXPECT_EQ(inner->name, "child");
    // Mist is on unless the node's own Param turns it off; the outer node's false is not passed
    // down.
    EXPECT_TRUE(inner->useMist);
    // Combined with the outer transform this would be 7 + 1 = 8.
    EXPECT_FLOAT_EQ(inner->local->m[12], 1.0f);
    EXPECT_FLOAT_EQ(inner->local->m[14], 3.0f);
}

TEST(OpenGexReaders, AnimationTracksGiveTheTimeTheirValueReachesOne)
{
    // The first track is 1 at time 1 and the second at time 0. The third peaks at 0.5, and the
    // fourth has three values for two times, so neither gives a key.
    OpenGexText text("GeometryNode $n {\n"
                     "\tAnimation {\n"
                     "\t\tTrack (target = %w0) {Time {Key {float {0, 1, 2}}} Value {Key {float {0, 1, 0}}}}\n"
                     "\t\tTrack (target = %w1) {Time {Key {float {0, 1, 2}}} Value {Key {float {1, 0, 0}}}}\n"
                     "\t\tTrack (target = %w2) {Time {Key {float {0, 1, 2}}} Value {Key {float {0, 0.5, 0}}}}\n"
                     "\t\tTrack (target = %w3) {Time {Key {float {0, 1}}} Value {Key {float {0, 1, 1}}}}\n"
                     "\t}\n"
                     "}\n");
    Owned<CGeometryNodeRecord> nodes{COpenGex::readGeometryNodes(text)};
    ASSERT_EQ(nodes.records.size(), 1u);
    const CGeometryNodeRecord* node = nodes.records[0];
    // Never reaching 1 and more values than times contribute nothing.
    ASSERT_EQ(node->keyCount, 2);
    EXPECT_EQ(floats(node->keyTimes, 2), (std::vector<float>{1, 0}));
    // The time of the last track that gave one, not the largest: the key times are 1 and 0 in the
    // order of the tracks.
    EXPECT_EQ(node->lastKeyTime, 0.0f);
}

TEST(OpenGexReaders, GeometryObjectBecomesAPlanarVertexBlock)
{
    OpenGexText text("GeometryObject $g1\t// a quad\n"
                     "{\n"
                     "\tMesh (primitive = \"triangles\") {\n"
                     "\t\tVertexArray (attrib = \"position\") {float[3] {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}\n"
                     "\t\tVertexArray (attrib = \"normal\") {float[3] {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}\n"
                     "\t\tVertexArray (attrib = \"texcoord\") {}\n"  // an empty block: the set is looked for again

                     "\t\tVertexArray (attrib = \"texcoord\") {float[2] {{0.25, 0.75}, {1, 0}, {0, 1}}}\n"
                     "\t\tVertexArray (attrib = \"texcoord[1]\") {float[2] {{0, 0}, {0, 0}, {0, 0}}}\n"
                     "\t\tIndexArray (material = 1) {unsigned_int32[3] {{0, 1, 2}}}\n"
                     "\t\tIndexArray {unsigned_int32[3] {{2, 1, 0}}}\n"
                     "IndexArray {unsigned_int32[3] {{0, 0, 0}}}\n"  // no tab before the word: not read
                     "\t\tIndexArray {unsigned_int16[3] {{0, 1, 2}}}\n"
                     "\t}\n"
                     "}\n");
    SceneOf s;
    s.scene->meshes = COpenGex::readGeometryObjects(s.scene, text);
    ASSERT_EQ(s.scene->meshes.size(), 1u);
    const CSceneNode* mesh = s.scene->meshes[0];
    EXPECT_EQ(mesh->name, "$g1");
    // vertexCount counts vertices and positionCount single floats: 3 vertices with 3 components
    // make 9.
    EXPECT_EQ(mesh->vertexCount, 3);
    EXPECT_EQ(mesh->positionCount, 9);
    EXPECT_EQ(mesh->frames, nullptr);

    EXPECT_EQ(std::vector<uint8_t>(mesh->attributes, mesh->attributes + 7),
              (std::vector<uint8_t>{1, 1, 1, 1, 0, 0, 1}));
    // Without a colour array every vertex is white, and the colours count in the size.
    EXPECT_EQ(floats(mesh->colours, 12), std::vector<float>(12, 1.0f));
    // Three vertices of four-byte floats: positions 3 * 3 * 4 = 36 bytes, normals 36, colours 3 *
    // 4 * 4 = 48 and 3 * 2 * 4 = 24 for each set of texture coordinates, 168 in all.
    EXPECT_EQ(mesh->dataSize, 36 + 36 + 48 + 24 + 24);
    // The empty texcoord block does not count as a set, so the two filled ones take places 0 and
    // 1.
    ASSERT_EQ(mesh->texcoords.size(), 2u);
    // The second coordinate is turned over as 1 - v: 0.75 becomes 0.25, 0 becomes 1 and 1 becomes
    // 0. The first is kept.
    EXPECT_EQ(floats(mesh->texcoords[0], 6), (std::vector<float>{0.25f, 0.25f, 1, 1, 0, 0}));

    using P = std::pair<uint32_t, uint32_t>;
    // The attributes lie one after another, each packed in a block of its own, so every stride is
    // 0 and an offset is the sum of the blocks before it: 36 for normals, 36 + 36 = 72 for
    // colours, 72 + 48 = 120 and 120 + 24 = 144 for the texture coordinates.
    const std::vector<P> expectedTags = {{vertexTagCount, 3},
                                         {vertexTagPositionComponents, 3},
                                         {vertexTagPositionStride, 0},
                                         {vertexTagPositionOffset, 0},
                                         {vertexTagNormalComponents, 3},
                                         {vertexTagNormalStride, 0},
                                         {vertexTagNormalOffset, 36},
                                         {vertexTagColorComponents, 4},
                                         {vertexTagColorStride, 0},
                                         {vertexTagColorOffset, 72},
                                         {vertexTagTexCoord0Components, 2},
                                         {vertexTagTexCoord0Stride, 0},
                                         {vertexTagTexCoord0Offset, 120},
                                         {vertexTagTexCoord1Components, 2},
                                         {vertexTagTexCoord1Stride, 0},
                                         {vertexTagTexCoord1Offset, 144},
                                         {vertexTagEnd, 0}};
    EXPECT_EQ(tagPairs(mesh), expectedTags);
    // The same offsets are kept in fields too, and must agree with those in the tags.
    EXPECT_EQ(mesh->normalOffset, 36);
    EXPECT_EQ(mesh->colourOffset, 72);
    EXPECT_EQ(mesh->texcoordOffset[0], 120);
    EXPECT_EQ(mesh->texcoordOffset[1], 144);
    const float* data = reinterpret_cast<const float*>(mesh->vertexData);
    EXPECT_EQ(floats(data, 9), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // Byte offset 72 is float 18, where the colours begin; byte offset 120 is float 30, where the
    // first texture coordinates begin.
    EXPECT_EQ(floats(data + 18, 4), std::vector<float>(4, 1.0f));
    EXPECT_EQ(floats(data + 30, 2), (std::vector<float>{0.25f, 0.25f}));

    // The 16-bit list still takes a place, with a count of 0, so the arrays, materials, counts and
    // byte sizes stay parallel. The list without a tab takes none.
    ASSERT_EQ(mesh->indexArrays.size(), 3u);
    // An IndexArray without a material attribute uses material 0.
    EXPECT_EQ(mesh->indexMaterials, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(mesh->indexCounts, (std::vector<int32_t>{3, 3, 0}));  // 16-bit lists are not read
    // Indices are stored as 32-bit values: 3 * 4 = 12 bytes.
    EXPECT_EQ(mesh->indexBytes, (std::vector<int32_t>{12, 12, 0}));
    EXPECT_EQ(std::vector<uint32_t>(mesh->indexArrays[1], mesh->indexArrays[1] + 3), (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_EQ(mesh->bufferA, nullptr);  // reading makes no buffers
}

TEST(OpenGexReaders, MorphFramesColoursAndTheNameMark)
{
    OpenGexText text("GeometryObject $g1 {\n"  // a blank before the brace stays in the name
                     "\tVertexArray (attrib = \"position\") {float[3] {{0, 0, 0}, {1, 1, 1}}}\n"
                     "\tVertexArray (attrib = \"position\", morph = 1) {float[3] {{2, 2, 2}, {3, 3, 3}}}\n"
                     "\tVertexArray (attrib = \"position\", morph = 2) {float[3] {{4, 4, 4}, {5, 5, 5}}}\n"
                     "\tVertexArray (attrib = \"color\") {float[3] {{0.5, 0.25, 0}, {1, 0, 1}}}\n"
                     "}\n");
    SceneOf s;
    s.scene->meshes = COpenGex::readGeometryObjects(s.scene, text);
    ASSERT_EQ(s.scene->meshes.size(), 1u);
    const CSceneNode* mesh = s.scene->meshes[0];
    EXPECT_EQ(mesh->name, "$g1 ");
    EXPECT_EQ(mesh->vertexCount, 2);
    // The base positions stay apart from the morph frames, so frames[0] is the array marked morph
    // = 1 and frames[1] the one marked morph = 2.
    EXPECT_EQ(floats(mesh->positions, 6), (std::vector<float>{0, 0, 0, 1, 1, 1}));
    ASSERT_NE(mesh->frames, nullptr);
    ASSERT_EQ(mesh->frameCount, 2);
    EXPECT_EQ(floats((*mesh->frames)[1], 6), (std::vector<float>{4, 4, 4, 5, 5, 5}));
    // Colours with three components are widened to four, with alpha 1. That makes 2 * 4 * 4 = 32
    // bytes, next to 2 * 3 * 4 = 24 for each of the three position arrays.
    EXPECT_EQ(floats(mesh->colours, 8), (std::vector<float>{0.5f, 0.25f, 0, 1, 1, 0, 1, 1}));
    // The morph frames count in the size, though the block holds the base positions only.
    EXPECT_EQ(mesh->dataSize, 3 * 24 + 32);
}

TEST(OpenGexReaders, ShorterArraysFillTheirBlocksWithoutReadingBeyondTheirEnd)
{
    // Two vertices, but a colour and a normal for the first one only.
    OpenGexText text("GeometryObject $g\t{\n"
                     "\tVertexArray (attrib = \"position\") {float[3] {{0, 0, 0}, {1, 1, 1}}}\n"
                     "\tVertexArray (attrib = \"color\") {float[3] {{0.5, 0.5, 0.5}}}\n"
                     "\tVertexArray (attrib = \"normal\") {float[3] {{0, 1, 0}}}\n"
                     "}\n");
    SceneOf s;
    s.scene->meshes = COpenGex::readGeometryObjects(s.scene, text);
    ASSERT_EQ(s.scene->meshes.size(), 1u);
    const CSceneNode* mesh = s.scene->meshes[0];
    ASSERT_EQ(mesh->vertexCount, 2);
    // Forty bytes for each vertex: 12 for the position, 12 for the normal and 16 for the colour.
    // It is asserted because the checks below read up to float 20, which is byte 80.
    ASSERT_GE(mesh->dataSize, 2 * 40);  // every block for both vertices
    // With two vertices the positions fill floats 0 to 5, the normals 6 to 11 and the colours 12
    // to 19.
    const float* data = reinterpret_cast<const float*>(mesh->vertexData);
    EXPECT_EQ(floats(data + 6, 6), (std::vector<float>{0, 1, 0, 0, 0, 0}));                  // a missing normal is zero
    EXPECT_EQ(floats(data + 12, 8), (std::vector<float>{0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1}));  // a missing colour white
}

TEST(OpenGexReaders, MaterialsWithColoursParamsAndTextures)
{
    FakeFactory factory;
    CResourceManager manager;
    // The readers find textures through this global, so it points at the local manager during the
    // test and must be put back before that manager goes.
    CResourceManager* previous = sceneResourceManager;
    sceneResourceManager = &manager;

    OpenGexText text("Material $material1\n{\n"
                     "\tColor (attrib = \"diffuse\") {float[3] {{0.5, 0.25, 1}}}\n"
                     "\tColor (attrib = \"emission\") {float[4] {{1, 1, 0, 0.5}}}\n"
                     "\tColor (attrib = \"specular\") {float[3] {{1, 1}}}\n"  // too few values
                     "\tParam (attrib = \"specular_power\") {float {20}}\n"
                     "\tTexture (attrib = \"diffuse\", blend_type = \"add\") {string {\"textures/wood.png\"}}\n"
                     "\tTexture (attrib = \"diffuse\", blend_type = \"multiply\") {string {\"wood.png\"}}\n"
                     "\tTexture (attrib = \"diffuse\") {string {\"../tex/wood.png\"}}\n"
                     "\tTexture (attrib = \"diffuse\", blend_type = \"screen\") {string {\"fourth.png\"}}\n"
                     "\tTexture (attrib = \"diffuse\") {string {\"fifth.png\"}}\n"
                     "\tTexture (attrib = \"normal\") {string {\"//bump.png\"}}\n"
                     "\tTexture (attrib = \"normal\") {string {\"second.png\"}}\n"
                     "\tTexture (attrib = \"gloss\") {string {\"other.png\"}}\n"
                     "}\n"
                     "Material $material2\n{\n"
                     "\tParam (attrib = \"specular_power\") {}\n"
                     "}\n");
    // Declared after the factory and the manager, so the scene and its materials are released
    // while both still exist.
    SceneOf s;
    // Set before the materials are read, because texture paths without a folder are completed with
    // it.
    s.scene->directory = "objects/";
    s.scene->materials = COpenGex::readMaterials(s.scene, text);
    ASSERT_EQ(s.scene->materials.size(), 2u);

    const CMaterial* m = s.scene->materials[0];
    EXPECT_EQ(m->name, "$material1");
    EXPECT_FLOAT_EQ(m->diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(m->diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(m->emissive.a, 1.0f);  // a fourth value is ignored
    // A colour with fewer than three values is ignored as a whole, so red stays 0 although the
    // text gives a 1.
    EXPECT_FLOAT_EQ(m->specular.r, 0.0f);
    EXPECT_FLOAT_EQ(m->shininess, 20.0f);
    auto nameOf = [](CTexture* t) { return t ? FakeFactory::fake(t)->name : std::string("none"); };
    // Diffuse textures fill the four slots in file order, and the fifth is ignored. The extension
    // goes, "textures/wood.png" keeps its folder, "wood.png" gets the scene's directory, and
    // "../tex/wood.png" loses the leading dots.
    EXPECT_EQ(nameOf(m->texture0), "textures/wood");
    EXPECT_EQ(nameOf(m->texture1), "objects/wood");
    EXPECT_EQ(nameOf(m->texture2), "tex/wood");
    EXPECT_EQ(nameOf(m->texture3), "objects/fourth");
    // The leading slashes are removed first, which leaves a bare name that gets the directory. The
    // first normal texture stays, and the second does not replace it.
    EXPECT_EQ(nameOf(m->normalMap), "objects/bump");
    // The first diffuse texture's blend type, "add", sets the blend mode of the whole material.
    // The later textures' types go to the combine fields of their slots, such as 3 for "multiply".
    EXPECT_EQ(m->blendMode, 1);
    EXPECT_EQ(m->combine1, 3);
    EXPECT_EQ(m->combine2, 2);  // "mix" without a blend type
    EXPECT_EQ(m->combine3, 0);  // an unknown blend type leaves the field
    // The colour block repeats the values read into the material, so the diffuse colour and the
    // shininess must be the same in both.
    ASSERT_NE(m->colours, nullptr);
    EXPECT_FLOAT_EQ(m->colours->colour0[0], 0.5f);
    EXPECT_FLOAT_EQ(m->colours->shininess, 20.0f);

    // An empty specular_power block gives 0, unlike the empty camera and light parameters further
    // down, which give 1.
    EXPECT_EQ(s.scene->materials[1]->shininess, 0.0f);
    // The blend mode of a material without a diffuse texture.
    EXPECT_EQ(s.scene->materials[1]->blendMode, 2);
    sceneResourceManager = previous;
}

// The sources end the name with a line feed, a tab, a carriage return, a blank and the brace
// itself. A geometry object's name, in contrast, keeps a blank before the brace.
TEST(OpenGexReaders, AMaterialsNameEndsWhereItsTextEndsWhateverSpaceFollows)
{
    // The geometry nodes find their materials by these names.
    for (const char* source : {"Material $mA\n{\n}\n", "Material $mA\t{\n}\n", "Material $mA\r\n{\n}\n",
                               "Material $mA {\n}\n", "Material $mA{\n}\n"}) {
        OpenGexText text(source);
        SceneOf s;
        s.scene->materials = COpenGex::readMaterials(s.scene, text);
        ASSERT_EQ(s.scene->materials.size(), 1u) << source;
        EXPECT_EQ(s.scene->materials[0]->name, "$mA") << source;
    }
}

TEST(OpenGexReaders, CamerasLightsAndFog)
{
    // Kept so that the last lines can restore them; other tests in the process share these
    // globals.
    float width = designWidth, height = designHeight;
    // The camera reader computes the projection while it reads, so the design size must be in
    // place first.
    designWidth = 1920.0f;
    designHeight = 1080.0f;
    OpenGexText text(
        "CameraObject $camera1 {Param (attrib = \"fov\") {float {1.0}} Param (attrib = \"near\") {}}\n"
        "CameraObject $camera2 {}\n"
        "CameraNode $node1 {Name {string {\"eye\"}} ObjectRef {ref {$camera1}}}\n"
        "LightNode $node2 {ObjectRef {ref {$light1}} Transform {float[16] {{1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1}}}}\n"
        "LightObject $light1 (type = \"point\", shadow = false) {\n"
        "\tColor (attrib = \"light\") {float[3] {{1, 0.5, 0.25}}}\n"
        "\tParam (attrib = \"intensity\") {float {9}}\n"  // outside an Atten: not read
        "\tAtten (curve = \"inverse_square\") {Param (attrib = \"intensity\") {float {2}} Param (attrib = \"scale\") "
        "{float {4}}}\n"
        "}\n"
        "LightObject $light2 (type = \"spot\") {Atten {Param (attrib = \"end\") {}}}\n"
        "FogNode (type = \"exp2\") {Param (attrib = \"start\") {float {10}} Param (attrib = \"end\") {float {50}}}\n");

    Owned<CCameraObjectRecord> cameras{COpenGex::readCameraObjects(text)};
    ASSERT_EQ(cameras.records.size(), 2u);
    EXPECT_EQ(cameras.records[0]->name, "$camera1");
    Matrix4 expected;
    // The fov of 1.0 is in radians, which is 57.29578 degrees. The far plane is not given and is
    // 100.
    expected.setPerspective(57.29578f, 1920.0f / 1080.0f, 1.0f, 100.0f);  // an empty block is 1.0
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cameras.records[0]->projection->m[i], expected.m[i], 1e-5f) << i;
    // A camera object with an empty block still gets a record, with the defaults: 70 degrees, near
    // 1 and far 100.
    expected.setPerspective(70.0f, 1920.0f / 1080.0f, 1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cameras.records[1]->projection->m[i], expected.m[i], 1e-5f) << i;

    Owned<CPlacementRecord> cameraNodes{COpenGex::readCameraNodes(text)};
    ASSERT_EQ(cameraNodes.records.size(), 1u);
    // The record takes its name from the Name structure and not from the $node1 after the keyword;
    // objectRef is what leads to the camera object.
    EXPECT_EQ(cameraNodes.records[0]->name, "eye");
    EXPECT_EQ(cameraNodes.records[0]->objectRef, "$camera1");
    // Without a Transform of its own the node takes the next one in the file.
    EXPECT_FLOAT_EQ(cameraNodes.records[0]->local->m[13], 5.0f);

    Owned<CLightObjectRecord> lights{COpenGex::readLightObjects(text)};
    ASSERT_EQ(lights.records.size(), 2u);
    const CLightObjectRecord* point = lights.records[0];
    EXPECT_EQ(point->name, "$light1");
    // "point" gives type 0 and "spot", below, type 1.
    EXPECT_EQ(point->lightType, 0);
    // The flag is inverted: shadow = false in the text sets shadowOff, and a light without the
    // attribute leaves it false.
    EXPECT_TRUE(point->shadowOff);
    EXPECT_TRUE(point->inverseSquareCurve);
    // The Param directly in the light says 9, but only the one inside the Atten counts.
    EXPECT_FLOAT_EQ(point->intensity, 2.0f);
    EXPECT_FLOAT_EQ(point->scale, 4.0f);
    ASSERT_NE(point->colour, nullptr);
    EXPECT_FLOAT_EQ(point->colour->g, 0.5f);
    const CLightObjectRecord* spot = lights.records[1];
    EXPECT_EQ(spot->lightType, 1);
    EXPECT_FALSE(spot->shadowOff);
    // An empty "end" block gives 1.0, as the empty "near" did for the camera.
    EXPECT_FLOAT_EQ(spot->attenuationEnd, 1.0f);
    // No Color structure leaves the pointer null, so code that uses a light record has to check it
    // before reading a colour.
    EXPECT_EQ(spot->colour, nullptr);

    std::unique_ptr<CFog> fog(COpenGex::readFog(text));
    ASSERT_NE(fog, nullptr);
    // Mode 2 stands for the type "exp2".
    EXPECT_EQ(fog->mode, 2);
    EXPECT_FLOAT_EQ(fog->start, 10.0f);
    EXPECT_FLOAT_EQ(fog->end, 50.0f);
    // The text gives no density, so it stays 0, and without a Color the pointer is null.
    EXPECT_FLOAT_EQ(fog->density, 0.0f);
    EXPECT_EQ(fog->color, nullptr);

    // A colour alone is enough for a fog to be made, even without a type. Its three values are
    // completed with an alpha of 1.
    OpenGexText coloured("FogNode {Color (attrib = \"fog\") {float[3] {{0.25, 0.5, 1}}}}");
    std::unique_ptr<CFog> tinted(COpenGex::readFog(coloured));
    ASSERT_NE(tinted, nullptr);
    ASSERT_NE(tinted->color, nullptr);
    EXPECT_FLOAT_EQ(tinted->color[2], 1.0f);
    EXPECT_FLOAT_EQ(tinted->color[3], 1.0f);
    // A type without any content makes no fog: the reader returns null, so the caller must expect
    // that.
    OpenGexText empty("FogNode (type = \"linear\") {}");
    EXPECT_EQ(COpenGex::readFog(empty), nullptr);
    designWidth = width;
    designHeight = height;
}
