/*
 * Draws small hand-built scenes through a renderer that records its calls as text, then compares
 * the recorded calls, model matrices and global draw counters with the expected ones. The fixture
 * swaps the global shader programs for named ones and puts them back at the end, so a test can
 * tell which program was chosen. Nodes are added to an opaque or a transparent list, and drawing
 * walks those lists to pick a program, bind buffers and textures, and upload matrices. The order
 * of the calls is part of what is checked, as are culling, shadow pass, sky and solid colour
 * drawing.
 */
#include "BoundingBox.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "Frustum.h"
#include "Light.h"
#include "Matrix4.h"
#include "SceneSpyRenderer.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// A scene of hand-made nodes drawn through the spy renderer, with named stand-ins for the
// built-in programs and the test activity as the scene code's activity.
struct DrawnScene
{
    // Declared before the renderer, which takes its address: members are built in this order and
    // destroyed in reverse.
    TestActivity activity;
    SceneSpyRenderer spy{&activity};
    CShaderProgram programs[7];
    CShaderProgram* saved[7];
    // The order must match the names in the constructor, because programs, saved pointers and
    // names share one index. Tests also use it directly: 4 is the solid colour program and 5 the
    // depth program.
    CShaderProgram** const globals[7] = {
        &program3D,         &program3DNoTexCoords, &program3DBones,   &program3DNoTexCoordsBones,
        &programSolidColor, &programDepth,         &programDepthBones};
    CScene* scene = new CScene();

    DrawnScene()
    {
        const char* names[7] = {"3D",         "3DNoTexCoords", "3DBones",   "3DNoTexCoordsBones",
                                "SolidColor", "Depth",         "DepthBones"};
        for (int i = 0; i < 7; ++i) {
            // The old pointer is saved before it is overwritten, so the destructor can restore it
            // for whatever runs next in the process.
            saved[i] = *globals[i];
            *globals[i] = &programs[i];
            spy.programNames[&programs[i]] = names[i];
        }
        // The counters are global and keep counting across draws, so every fixture starts them at
        // zero.
        drawCallCount = drawnIndexCount = 0;
    }
    ~DrawnScene()
    {
        // The scene goes first, while the renderer and the named programs still exist. The globals
        // are restored after that, since they must not point into this object once it is gone.
        scene->release();
        for (int i = 0; i < 7; ++i)
            *globals[i] = saved[i];
        // The flag is global too; without this reset, a shadow test would leave later tests
        // drawing in shadow mode.
        shadowPassFlag = 0;
    }

    // A drawable node with one part per index count, boxed from min to max in model space.
    CSceneNode* addNode(bool transparent, std::vector<int> indexCounts, CMaterial* material = nullptr,
                        Vector3D min = Vector3D(0, 0, 0), Vector3D max = Vector3D(0.5f, 0.5f, 0.5f))
    {
        CSceneNode* node = CSceneNode::create(scene);
        node->local = new Matrix4();
        node->bounds = new BoundingBox(min, max);
        node->drawBuffer = node->updateBuffer = node->bufferA = spy.makeVertexBuffer();
        // A non-zero offset means the vertices have texture coordinates; tests set it to 0 to take
        // them away.
        node->texcoordOffset[0] = 64;
        for (int count : indexCounts) {
            CMeshPart* part = CMeshPart::create();
            part->indexCount = count;
            part->material = material;
            // Each part has its own index buffer, named i0, i1 and so on in the order they are
            // made.
            part->indexBuffer = spy.makeIndexBuffer();
            node->parts.push_back(part);
        }
        // A material in this list is reached by the scene's colour calls and handled at its
        // release, so tests do not delete it. Those that set made-up texture pointers must clear
        // them before the fixture ends.
        if (material)
            scene->materials.push_back(material);
        scene->nodes.push_back(node);
        (transparent ? scene->transparentNodes : scene->opaqueNodes).push_back(node);
        return node;
    }
    // One bone and a bone buffer are enough for the scene to count as skinned. Call it before
    // drawing, as the choice of program depends on it.
    void giveBones()
    {
        scene->bones = new std::vector<CSceneBone>(1);
        scene->boneCount = 1;
        scene->rootBone = &(*scene->bones)[0];
        scene->boneBuffer = spy.createBoneBuffer(100);
    }
};

}  // namespace

TEST(SceneDraw, ProgramFollowsTextureCoordinatesAndBones)
{
    // A part whose material reads no texture draws alike without the coordinates, and shares that
    // program.
    alignas(16) static char storage[64];
    // The pointer refers to raw storage because the draw needs only to see that a texture is set.
    CTexture* const texture = reinterpret_cast<CTexture*>(storage);
    struct Case
    {
        bool coordinates, bones, textured;
        const char* program;
    };
    // Coordinates count only if the material also reads a texture, so the last two rows name the
    // same programs as the rows without coordinates.
    const Case cases[] = {{true, true, true, "useProgram 3DBones"},
                          {true, false, true, "useProgram 3D"},
                          {false, true, true, "useProgram 3DNoTexCoordsBones"},
                          {false, false, true, "useProgram 3DNoTexCoords"},
                          {true, true, false, "useProgram 3DNoTexCoordsBones"},
                          {true, false, false, "useProgram 3DNoTexCoords"}};
    for (const Case& c : cases) {
        DrawnScene d;
        CMaterial* material = new CMaterial();
        material->texture0 = c.textured ? texture : nullptr;
        CSceneNode* node = d.addNode(false, {3}, material);
        node->texcoordOffset[0] = c.coordinates ? 48 : 0;
        if (c.bones)
            d.giveBones();
        d.scene->draw();
        material->texture0 = nullptr;  // no texture of the resource manager's to release
        Calls programs = d.spy.callsStartingWith("useProgram");
        // The whole list is compared, so a second program switch within the draw would fail too.
        EXPECT_EQ(programs, Calls{c.program}) << c.program;
        // Bones go to the renderer before the nodes and again after switching to a bone program.
        EXPECT_EQ(d.spy.callsStartingWith("setBoneBuffer").size(), c.bones ? 2u : 0u) << c.program;
        EXPECT_EQ(d.spy.callsStartingWith("bindVertexBuffer"), Calls{"bindVertexBuffer v0"});
    }
}

TEST(SceneDraw, PartWithoutMaterialUsesTheDefaults)
{
    DrawnScene d;
    d.addNode(false, {6, 3});
    // The scene's alpha shows up as the fourth value of the colour call; the other three are 0
    // because no material gives a colour.
    d.scene->alpha = 0.5f;
    d.scene->draw();
    // The sequence for the first part: program and vertex buffer, then material state with nothing
    // bound in any texture slot, then index buffer, matrices and the draw itself. Matrices must go
    // up before the draw that uses them.
    const Calls expected = {"useProgram 3DNoTexCoords",
                            "bindVertexBuffer v0",
                            "setReservedUniformFlag 0",
                            "setLightingEnabled 1",
                            "setBlendMode 2",
                            "bindTextureUnit none 0 3",
                            "bindTextureUnit none 1 0",
                            "bindTextureUnit none 2 0",
                            "bindTextureUnit none 3 0",
                            "bindSpecularMap none",
                            "setShininess 0",
                            "bindNormalMap none",
                            "bindEmissionMap none",
                            "setColor 0 0 0 0.5",
                            "bindIndexBuffer i0",
                            "uploadMatrices",
                            "drawElements 6"};
    // Stops the test before the range below could run past the end of a shorter list.
    ASSERT_GE(d.spy.calls.size(), expected.size());
    // Only the first part's calls are compared in full; the second part is checked through its
    // draw call.
    EXPECT_EQ(Calls(d.spy.calls.begin(), d.spy.calls.begin() + long(expected.size())), expected);
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), (Calls{"drawElements 6", "drawElements 3"}));
    EXPECT_EQ(drawCallCount, 2);
    // Two parts of 6 and 3 indices give two draws and 9 indices.
    EXPECT_EQ(drawnIndexCount, 9);
}

TEST(SceneDraw, BlendModesSetLightingAndBlending)
{
    struct Case
    {
        int mode;
        Calls state;
    };
    // Modes 1 and 5 turn lighting off and pass their own number on, while mode 3 is drawn lit with
    // blend mode 2. Mode 5 does not touch the reserved flag, and the order of the calls differs
    // between modes 1 and 3, so each row is an exact sequence.
    const Case cases[] = {
        {1, {"setLightingEnabled 0", "setReservedUniformFlag 0", "setBlendMode 1"}},
        {5, {"setLightingEnabled 0", "setBlendMode 5"}},
        {3, {"setReservedUniformFlag 0", "setLightingEnabled 1", "setBlendMode 2"}},
    };
    for (const Case& c : cases) {
        DrawnScene d;
        CMaterial* material = new CMaterial();
        material->blendMode = c.mode;
        material->emissive = Color(0.25f, 0.5f, 1.0f, 0.5f);
        material->shininess = 7.0f;
        d.addNode(false, {3}, material);
        d.scene->draw();
        Calls state;
        // A search limited to position 0 is a test for a prefix; it keeps the state calls in order
        // and drops the rest.
        for (const std::string& call : d.spy.calls)
            if (call.rfind("setLighting", 0) == 0 || call.rfind("setReserved", 0) == 0 ||
                call.rfind("setBlend", 0) == 0)
                state.push_back(call);
        EXPECT_EQ(state, c.state) << "blend mode " << c.mode;
        // The material's emissive colour is sent as the draw colour, its own alpha included.
        EXPECT_EQ(d.spy.callsStartingWith("setColor"), Calls{"setColor 0.25 0.5 1 0.5"});
        EXPECT_EQ(d.spy.callsStartingWith("setShininess"), Calls{"setShininess 7"});
    }
}

TEST(SceneDraw, MaterialTexturesGoToTheirUnits)
{
    DrawnScene d;
    // Stand-ins that are only compared and named, never read.
    alignas(16) static char storage[6][64];
    auto texture = [](int i) { return reinterpret_cast<CTexture*>(storage[i]); };
    const char* names[5] = {"base", "detail", "normal", "emission", "specular"};
    for (int i = 0; i < 5; ++i)
        d.spy.textureNames[texture(i)] = names[i];
    CMaterial* material = new CMaterial();
    material->texture0 = texture(0);
    material->texture2 = texture(1);
    // The combine mode is the last number of the unit's bind call, so unit 2 is expected with 1.
    // The case table of the next test shows that a layer without a mode does not count as read.
    material->combine2 = 1;
    material->normalMap = texture(2);
    material->emissionMap = texture(3);
    material->specularMap = texture(4);
    d.addNode(false, {3}, material);
    d.scene->draw();
    // The scene gives its textures back through the resource manager, which has none here.
    material->texture0 = material->texture2 = material->normalMap = material->emissionMap = material->specularMap =
        nullptr;

    EXPECT_EQ(d.spy.callsStartingWith("bindTextureUnit"),
              (Calls{"bindTextureUnit base 0 3", "bindTextureUnit none 1 0", "bindTextureUnit detail 2 1",
                     "bindTextureUnit none 3 0"}));
    EXPECT_EQ(d.spy.callsStartingWith("bindSpecularMap"), Calls{"bindSpecularMap specular"});
    // With a specular map bound, no shininess is sent; the draw without a material has no map and
    // does send it.
    EXPECT_TRUE(d.spy.callsStartingWith("setShininess").empty());
    EXPECT_EQ(d.spy.callsStartingWith("bindNormalMap"), Calls{"bindNormalMap normal"});
    EXPECT_EQ(d.spy.callsStartingWith("bindEmissionMap"), Calls{"bindEmissionMap emission"});
}

// The lighting program is chosen per part for the textures its material reads: a secondary
// layer counts only with a combine mode, and every draw ends with all textures allowed again.
TEST(SceneDraw, EachPartTellsTheRendererWhichTexturesItsMaterialReads)
{
    alignas(16) static char storage[3][64];
    CTexture* const base = reinterpret_cast<CTexture*>(storage[0]);
    CTexture* const layer = reinterpret_cast<CTexture*>(storage[1]);
    CTexture* const emission = reinterpret_cast<CTexture*>(storage[2]);
    struct Case
    {
        const char* name;
        CTexture *texture0, *texture1, *texture3, *emissionMap;
        int32_t combine1, combine3;
        const char* expected;
    };
    // The three words stand for diffuse, layers and emission, with a dash where the material reads
    // none. A layer needs both a texture and a combine mode: texture1 with mode 0 and mode 3
    // without a texture both leave the middle word a dash, while texture3 with mode 2 sets it.
    const Case cases[] = {
        {"plain", base, nullptr, nullptr, nullptr, 0, 0, "diffuse - -"},
        {"no diffuse texture", nullptr, nullptr, nullptr, nullptr, 0, 0, "- - -"},
        {"layer without a combine mode", base, layer, nullptr, nullptr, 0, 0, "diffuse - -"},
        {"combine mode without a layer", base, nullptr, nullptr, nullptr, 3, 0, "diffuse - -"},
        {"third layer", base, nullptr, layer, nullptr, 0, 2, "diffuse layers -"},
        {"emission", base, nullptr, nullptr, emission, 0, 0, "diffuse - emission"},
        {"layer and emission alone", nullptr, layer, nullptr, emission, 1, 0, "- layers emission"},
    };
    for (const Case& c : cases) {
        DrawnScene d;
        CMaterial* material = new CMaterial();
        material->texture0 = c.texture0;
        material->texture1 = c.texture1;
        material->texture3 = c.texture3;
        material->emissionMap = c.emissionMap;
        material->combine1 = c.combine1;
        material->combine3 = c.combine3;
        // Two parts with the same material give two equal notices, followed by the closing one
        // that allows all textures.
        d.addNode(false, {3, 6}, material);
        d.scene->draw();
        // The pointers lead to raw storage, so they must be gone before the fixture releases the
        // scene.
        material->texture0 = material->texture1 = material->texture3 = material->emissionMap = nullptr;
        EXPECT_EQ(d.spy.materialTextures, (Calls{c.expected, c.expected, "diffuse layers emission"})) << c.name;
        // The program is chosen after the material is known, before its textures are bound.
        EXPECT_EQ(d.spy.calls.front(),
                  std::string(c.expected) == "- - -" ? "useProgram 3DNoTexCoords" : "useProgram 3D")
            << c.name;
    }
    DrawnScene shadow;
    // Set after the loop, whose fixtures reset the flag when destroyed. In a shadow pass, no
    // texture notices are sent at all.
    shadowPassFlag = 1;
    shadow.addNode(false, {3});
    shadow.scene->draw();
    EXPECT_TRUE(shadow.spy.materialTextures.empty());
}

TEST(SceneDraw, CullingSkipsNodesWhollyOutsideTheFrustum)
{
    DrawnScene d;
    Frustum frustum;  // its own identity matrix: the cube from -1 to 1
    frustum.extractPlanes();
    d.addNode(false, {3}, nullptr, Vector3D(0, 0, 0), Vector3D(0.5f, 0.5f, 0.5f));  // inside
    d.addNode(false, {4}, nullptr, Vector3D(3, 0, 0), Vector3D(4, 0.5f, 0.5f));     // beyond x = 1
    // This box runs from 0.5 to 2 in x. Partly inside is enough to be drawn, so the result is 2
    // nodes and 3 + 5 = 8 indices.
    d.addNode(true, {5}, nullptr, Vector3D(0.5f, 0, 0), Vector3D(2, 0.5f, 0.5f));   // across x = 1

    EXPECT_EQ(d.scene->drawCulled(&frustum), 2);
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), (Calls{"drawElements 3", "drawElements 5"}));
    EXPECT_EQ(drawCallCount, 2);
    EXPECT_EQ(drawnIndexCount, 8);
    // The frustum is held by the scene only during the call. The pointer must not remain, as the
    // caller's frustum may not live as long as the scene.
    EXPECT_EQ(d.scene->cullFrustum, nullptr);

    // The scene's placement moves the second node into view and the others out of it.
    d.spy.calls.clear();
    d.scene->setPosition(-3.0f, 0.0f, 0.0f);
    // Moved by -3, the second box covers 0 to 1 and is drawn. The first lies at -3 to -2.5, and
    // the third at -2.5 to -1, where it merely touches the plane and counts as outside.
    EXPECT_EQ(d.scene->drawCulled(&frustum), 1);
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), Calls{"drawElements 4"});
}

TEST(SceneDraw, MatrixListsServeOpaqueNodesFirst)
{
    DrawnScene d;
    // Added first on purpose: matrices are handed out by draw order, opaque before transparent,
    // and not by the order of adding.
    d.addNode(true, {5});
    d.addNode(false, {3});
    d.addNode(false, {4});
    Matrix4 m0, m1, m2;
    // The shifts are small enough to keep every box inside the cube; the largest ends at 0.5 + 0.3
    // = 0.8. Nothing is culled, and each matrix can be told apart by its x.
    m0.setTranslation(0.1f, 0, 0);
    m1.setTranslation(0.2f, 0, 0);
    m2.setTranslation(0.3f, 0, 0);
    std::vector<Matrix4*> list = {&m0, &m1, &m2};
    Frustum frustum;
    frustum.extractPlanes();

    EXPECT_EQ(d.scene->drawCulled(&frustum, list, false), 3);
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), (Calls{"drawElements 3", "drawElements 4", "drawElements 5"}));
    ASSERT_EQ(d.spy.models.size(), 3u);
    // The first opaque node gets the first matrix, and the transparent node, drawn last, gets the
    // third.
    EXPECT_FLOAT_EQ(d.spy.models[0].m[12], 0.1f);
    EXPECT_FLOAT_EQ(d.spy.models[2].m[12], 0.3f);

    // One matrix for every node; the transparent one only when asked for.
    d.spy.models.clear();
    // The last argument set to true leaves the transparent nodes out: 2 draws, then 3 with false,
    // which makes 5 recorded matrices. The fifth belongs to the transparent node.
    EXPECT_EQ(d.scene->drawCulled(&frustum, &m2, true), 2);
    EXPECT_EQ(d.scene->drawCulled(&frustum, &m2, false), 3);
    ASSERT_EQ(d.spy.models.size(), 5u);
    EXPECT_FLOAT_EQ(d.spy.models[4].m[12], 0.3f);

    d.spy.calls.clear();
    EXPECT_EQ(d.scene->drawCulled(&frustum, list, true), 2);
    d.scene->drawWithMatrices(list, true);
    // Two opaque nodes from the culled call and two from the plain one.
    EXPECT_EQ(d.spy.callsStartingWith("drawElements").size(), 4u);

    // A list that is too short draws only the nodes it has matrices for.
    d.spy.calls.clear();
    std::vector<Matrix4*> shortList = {&m0};
    d.scene->drawWithMatrices(shortList, false);
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), Calls{"drawElements 3"});
}

TEST(SceneDraw, NodesUseLocalMatricesUntilTheSceneMoves)
{
    DrawnScene d;
    CSceneNode* node = d.addNode(false, {3});
    node->local->setTranslation(1.0f, 2.0f, 3.0f);
    d.scene->draw();
    ASSERT_EQ(d.spy.models.size(), 1u);
    // An unmoved scene draws with the node's local matrix directly, so the node needs no world
    // matrix of its own.
    EXPECT_FLOAT_EQ(d.spy.models[0].m[12], 1.0f);
    EXPECT_EQ(node->world, nullptr);

    Matrix4* own = d.scene->world;
    d.scene->setWorldMatrix(own);  // the matrix already in use: nothing changes
    EXPECT_FALSE(d.scene->moved);
    // Null means the scene's own matrix, which is already in use, so this does not count as a move
    // either.
    d.scene->setWorldMatrix(nullptr);
    EXPECT_FALSE(d.scene->moved);

    d.scene->setPosition(Vector3D(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(d.scene->moved);
    EXPECT_FLOAT_EQ(d.scene->position.x, 10.0f);
    d.scene->draw();
    // Once the scene has moved, its matrix is combined with the local one: 10 + 1 = 11 in x, with
    // y still 2.
    EXPECT_FLOAT_EQ(d.spy.models[1].m[12], 11.0f);
    EXPECT_FLOAT_EQ(d.spy.models[1].m[13], 2.0f);

    Matrix4 callers;
    callers.setTranslation(0.0f, 5.0f, 0.0f);
    d.scene->setWorldMatrix(&callers);
    // The translation works on the matrix now in use. The node ends at x = 1 + 1 = 2 and y = 5 + 2
    // = 7, with the scene's own x of 10 playing no part.
    d.scene->translate(1.0f, 0.0f, 0.0f);
    d.scene->draw();
    EXPECT_FLOAT_EQ(d.spy.models[2].m[12], 2.0f);
    EXPECT_FLOAT_EQ(d.spy.models[2].m[13], 7.0f);
    d.scene->setWorldMatrix(nullptr);  // back to the scene's own, still at x = 10
    EXPECT_EQ(d.scene->world, own);

    Matrix4 given;
    given.setTranslation(0.0f, 0.0f, -4.0f);
    // A matrix passed to the draw replaces the node's placement altogether: z is -4 and not -4 +
    // 3, and x is 0 and not 1.
    d.scene->draw(&given);
    EXPECT_FLOAT_EQ(d.spy.models[3].m[14], -4.0f);
    EXPECT_FLOAT_EQ(d.spy.models[3].m[12], 0.0f);
}

TEST(SceneDraw, ShadowPassBindsDepthProgramsAndTheFirstTextureOnly)
{
    DrawnScene d;
    CMaterial* material = new CMaterial();
    // A mode that changes lighting and blending in a normal draw, so their absence below shows
    // that the shadow pass skips material state.
    material->blendMode = 1;
    d.addNode(false, {3}, material);
    d.giveBones();
    shadowPassFlag = 1;
    // The scene looks at the program already bound: with the depth program in place it switches to
    // the version for bones. The record is cleared next so that this call is not counted.
    d.spy.useProgram(&d.programs[5]);  // the light's pass binds the depth program
    d.spy.calls.clear();
    d.scene->draw();
    EXPECT_EQ(d.spy.calls,
              (Calls{"setBoneBuffer b0", "useProgram DepthBones", "setBoneBuffer b0", "bindVertexBuffer v0",
                     "bindTextureUnit none 0 3", "bindIndexBuffer i0", "uploadMatrices", "drawElements 3"}));

    // Another program stays bound.
    d.spy.useProgram(&d.programs[4]);
    d.spy.calls.clear();
    d.scene->draw();
    EXPECT_TRUE(d.spy.callsStartingWith("useProgram").empty());
}

TEST(SceneDraw, SkyDrawsWithoutFarPlaneAndPutsTheProjectionBack)
{
    DrawnScene d;
    d.addNode(false, {3});
    // Without a sky node the call returns false and leaves the renderer untouched.
    EXPECT_FALSE(d.scene->drawSky());
    EXPECT_TRUE(d.spy.calls.empty());

    CSceneNode* sky = d.addNode(false, {12});
    d.scene->opaqueNodes.pop_back();  // the sky is in neither draw list
    d.scene->skyNode = sky;
    // A real perspective is needed, because the check is on the two terms that hold the near and
    // far distances, m[10] and m[14].
    d.activity.projectionMatrix.setPerspective(60.0f, 1.5f, 1.0f, 100.0f);
    const Matrix4 before = d.activity.projectionMatrix;
    EXPECT_TRUE(d.scene->drawSky());
    Calls expected = {"enableFog 0", "setDepthFuncAlways"};
    // Fog and the depth test are changed before anything is drawn, and the last call sets the
    // depth test back, so the next draw finds it in place.
    EXPECT_EQ(Calls(d.spy.calls.begin(), d.spy.calls.begin() + 2), expected);
    EXPECT_EQ(d.spy.calls.back(), "setDepthFuncLessEqual");
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), Calls{"drawElements 12"});
    // Exact equality, since a projection that came back slightly changed would shift the depth of
    // all that is drawn later.
    EXPECT_EQ(d.activity.projectionMatrix.m[10], before.m[10]);
    EXPECT_EQ(d.activity.projectionMatrix.m[14], before.m[14]);

    d.spy.calls.clear();
    // The normal draw reads only the two draw lists, so the sky stays out of it.
    d.scene->draw();
    EXPECT_EQ(d.spy.callsStartingWith("drawElements"), Calls{"drawElements 3"});
}

TEST(SceneDraw, SolidColourUploadsMatricesWithoutDrawing)
{
    DrawnScene d;
    d.addNode(false, {3});
    d.addNode(true, {3});
    d.scene->drawSolidColor();
    // Program once, then matrices per node, for the opaque and the transparent node alike. No
    // vertex buffer is bound and no draw call made, so the counters stay at 0.
    EXPECT_EQ(d.spy.calls, (Calls{"useProgram SolidColor", "uploadMatrices", "uploadMatrices"}));

    Matrix4 a, b;
    b.setTranslation(9.0f, 0.0f, 0.0f);
    d.spy.calls.clear();
    d.spy.models.clear();
    d.scene->drawSolidColorWithMatrices({&a, &b});
    EXPECT_EQ(d.spy.calls, (Calls{"useProgram SolidColor", "uploadMatrices", "uploadMatrices"}));
    // As with the other matrix lists, the second matrix goes to the transparent node.
    EXPECT_FLOAT_EQ(d.spy.models[1].m[12], 9.0f);
    EXPECT_EQ(drawCallCount, 0);
}

TEST(SceneDraw, ColourChangesEveryMaterial)
{
    DrawnScene d;
    CMaterial* first = new CMaterial();
    CMaterial* second = new CMaterial();
    d.addNode(false, {3}, first);
    d.addNode(false, {3}, second);
    // The colour is written to every material in the scene's list, alpha included.
    d.scene->setColor(Color(1.0f, 0.5f, 0.0f, 0.25f));
    EXPECT_EQ(second->emissive, Color(1.0f, 0.5f, 0.0f, 0.25f));
    // A level makes a grey and sets alpha to 1, so the 0.25 set before is lost.
    d.scene->setColorLevel(0.5f);
    EXPECT_EQ(first->emissive, Color(0.5f, 0.5f, 0.5f, 1.0f));
}
