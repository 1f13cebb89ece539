// The game's frame drawn by the real renderer on llvmpipe, against reference pictures kept with
// the tests: a small stage of its own (a textured floor, boxes on it, the star field behind),
// a fixed camera, a shadow-casting sun and a point light, the default settings. It pins the
// look of the frame's passes whatever way they are drawn.
//
// A deliberate change of the look needs new references: run the test binary with
// QUORVANTIX_WRITE_GOLDEN=1 (QUORVANTIX_WRITE_GOLDEN=1 build/test/tests/quorvantix_golden_tests);
// it writes tests/fixtures/golden/*.png and the comparisons pass.
#include "CCamera.h"
#include "CEGL20Renderer.h"
#include "CHud.h"
#include "CPostProcessor.h"
#include "CRenderTarget.h"
#include "CResourceManager.h"
#include "CScene.h"
#include "CShaderProgram.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Display.h"
#include "ImageFiles.h"
#include "Light.h"
#include "MainActivity.h"
#include "PackerRun.h"
#include "ScreenTestGame.h"
#include "ShaderPrelude.h"
#include "TempFolder.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 320, frameHeight = 180;
const std::string goldenFolder = std::string(QV_TEST_FIXTURE_DIR) + "/golden/";

// A box of six faces, each with its own normal, in OpenGEX vertex and index lists.
struct MeshText
{
    std::string positions, normals, texcoords, indices;
    int vertices = 0;

    void face(const float (&corners)[4][3], float nx, float ny, float nz, float repeat)
    {
        const float uv[4][2] = {{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}};
        for (int i = 0; i < 4; ++i) {
            separator(positions);
            positions +=
                "{" + number(corners[i][0]) + ", " + number(corners[i][1]) + ", " + number(corners[i][2]) + "}";
            separator(normals);
            normals += "{" + number(nx) + ", " + number(ny) + ", " + number(nz) + "}";
            separator(texcoords);
            texcoords += "{" + number(uv[i][0]) + ", " + number(uv[i][1]) + "}";
        }
        separator(indices);
        const int b = vertices;
        indices += "{" + std::to_string(b) + ", " + std::to_string(b + 1) + ", " + std::to_string(b + 2) + "}, {" +
            std::to_string(b) + ", " + std::to_string(b + 2) + ", " + std::to_string(b + 3) + "}";
        vertices += 4;
    }

    void box(float x0, float y0, float z0, float x1, float y1, float z1, float repeat = 1.0f)
    {
        face({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, 0, 0, 1, repeat);
        face({{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, 0, 0, -1, repeat);
        face({{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, 1, 0, 0, repeat);
        face({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, -1, 0, 0, repeat);
        face({{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, 0, 1, 0, repeat);
        face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, 0, -1, 0, repeat);
    }

    static std::string number(float v)
    {
        std::ostringstream text;
        text << v;
        return text.str();
    }
    static void separator(std::string& list)
    {
        if (!list.empty())
            list += ", ";
    }
};

// A part of a model: its mesh in one material of a colour and, when given, a texture.
struct ModelPart
{
    const MeshText* mesh;
    const char* colour;
    const char* texture;  // null: the mesh has no texture coordinates
};

// An OpenGEX model of one node per part, laid out as the exporters write it.
std::string ogexModel(const std::vector<ModelPart>& parts)
{
    std::string text = "Metric (key = \"distance\") {float {1.0}}\n";
    auto array = [](const char* attrib, const char* type, const std::string& list) {
        return std::string("\t\tVertexArray (attrib = \"") + attrib + "\")\n\t\t{\n\t\t\t" + type + " {" + list +
            "}\n\t\t}\n";
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string n(1, char('A' + i));  // short names: the reader keeps nine characters
        const ModelPart& part = parts[i];
        text += "\nGeometryNode $n" + n + "\n{\n\tName {string {\"part" + n + "\"}}\n\tObjectRef {ref {$g" + n +
            "}}\n\tMaterialRef (index = 0) {ref {$m" + n + "}}\n}\n";
        text += "\nGeometryObject $g" + n + "\t// part " + n + "\n{\n\tMesh (primitive = \"triangles\")\n\t{\n" +
            array("position", "float[3]", part.mesh->positions) + array("normal", "float[3]", part.mesh->normals);
        if (part.texture)
            text += array("texcoord", "float[2]", part.mesh->texcoords);
        text += "\t\tIndexArray (material = 0)\n\t\t{\n\t\t\tunsigned_int32[3] {" + part.mesh->indices +
            "}\n\t\t}\n\t}\n}\n";
        text += "\nMaterial $m" + n + "\n{\n\tColor (attrib = \"emission\") {float[3] {{" + part.colour + "}}}\n";
        if (part.texture)
            text += "\tTexture (attrib = \"diffuse\") {string {\"" + std::string(part.texture) + "\"}}\n";
        text += "}\n";
    }
    return text;
}

std::vector<uint8_t> readPng(const std::string& path, int& width, int& height)
{
    const std::string bytes = readFileBytes(path);
    int channels = 0;
    unsigned char* pixels = bytes.empty() ? nullptr
                                          : stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                                  int(bytes.size()), &width, &height, &channels, 4);
    std::vector<uint8_t> rgba;
    if (pixels)
        rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return rgba;
}

// A checker of two greys with a darker grid line, and a field of faint stars on dark blue.
std::string floorPicture()
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool line = x == 0 || y == 0;
            const uint8_t v = line ? 90 : ((x / 8 + y / 8) % 2 ? 200 : 170);
            uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
            p[0] = v;
            p[1] = v;
            p[2] = uint8_t(v + 30);
            p[3] = 255;
        }
    return encodePng(16, 16, rgba.data());
}

std::string starPicture(uint8_t blue)
{
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        const bool star = (i * 7919) % 61 == 0;
        uint8_t* p = &rgba[size_t(i) * 4];
        p[0] = star ? 230 : 10;
        p[1] = star ? 230 : 12;
        p[2] = star ? 255 : blue;
        p[3] = 255;
    }
    return encodePng(64, 64, rgba.data());
}

class GoldenFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder: the game's shader files, and the stage's models and pictures.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_TEST_DATA_DIR) + "/shader"))
            writeFileBytes(folder / ("shader/" + entry.path().filename().string()), readFileBytes(entry.path()));
        MeshText floor, boxes;
        floor.box(-20, -12, -1, 20, 12, 0, 6.0f);
        for (int i = 0; i < 5; ++i)
            boxes.box(-12.0f + 5.0f * float(i), -2.0f + float(i % 2) * 3.0f, 0.0f, -9.5f + 5.0f * float(i),
                      0.5f + float(i % 2) * 3.0f, 2.0f + float(i));
        const ModelPart floorPart{&floor, "0.9, 0.9, 1.0", "textures/floor.png"};
        const ModelPart boxesPart{&boxes, "0.8, 0.4, 0.2", nullptr};
        writeFileBytes(folder / "objects/field.ogex", ogexModel({floorPart, boxesPart}));
        writeFileBytes(folder / "objects/boxes.ogex", ogexModel({boxesPart}));
        writeFileBytes(folder / "textures/floor.png", floorPicture());
        writeFileBytes(folder / "textures/starfield.png", starPicture(60));
        writeFileBytes(folder / "textures/stars01.png", starPicture(0));
        // The game does not start without its archive: a small one, as the files beside it come first.
        writeFileBytes(folder / "archive/about.txt", "the golden frame's stage lies beside the archive\n");
        ASSERT_TRUE(packFolder(folder / "archive", folder / "data.bin"));

        windowedFlag = 1;
        game = new MainActivity();
        game->fullscreen = 0;
        game->windowWidth = frameWidth;
        game->windowHeight = frameHeight;
        game->onCreate();  // renderer, sprite batch, resource manager; no settings file: defaults
        ASSERT_NE(renderer, nullptr) << "no GL surface";
        gl = static_cast<CEGL20Renderer*>(renderer);
    }

    void TearDown() override
    {
        if (game) {
            for (Light* light : lights)
                delete light;
            delete game->hud;
            delete game->camera;
            for (CScene* model : {game->playfieldModel, game->playfieldShadowModel})
                if (model)
                    model->release();  // nodes, buffers, texture references and the scene
            game->hud = nullptr;
            game->camera = nullptr;
            game->playfieldModel = game->playfieldShadowModel = nullptr;
            if (postProcessor)
                renderer->deletePostProcessor(postProcessor);
            postProcessor = nullptr;
            sceneRenderTarget = nullptr;
            deleteManagedTextures(game->resourceManager);
            delete game;
        }
        ::shadowQuality = -1;
        multisampling = 0;
        drawCallCount = 0;
        drawnIndexCount = 0;
        splashShownFlag = 0;
        lightsChangedFlag = 0;
    }

    // The stage in play: its models, the star field, the lights, the camera and the HUD shown.
    void buildStage(int renderResolution)
    {
        game->renderResolution = renderResolution;
        game->playfieldModel = CScene::load("objects/field", false);
        game->playfieldShadowModel = CScene::load("objects/boxes", false);
        ASSERT_NE(game->playfieldModel, nullptr);
        ASSERT_NE(game->playfieldShadowModel, nullptr);
        CResourceManager* resources = game->resourceManager;
        game->starfieldTexture = resources->acquireTexture("textures/starfield");
        game->starLayerTextures[0] = game->starLayerTextures[1] = resources->acquireTexture("textures/stars01");
        ASSERT_NE(game->starfieldTexture, nullptr);
        game->updateBackgroundRects();

        Light* sun = new Light(1.0f, 0.95f, 0.85f);
        sun->setPosition(-10.0f, 14.0f, 40.0f);
        sun->setOrtho(30.0f, 30.0f, 1.0f, 120.0f);
        sun->lookAtPoint = Vector3D(0.0f, 0.0f, 0.0f);
        sun->upVector = Vector3D(0.0f, 1.0f, 0.0f);
        sun->setDirection(10.0f, -14.0f, -40.0f);
        sun->setPositional(false);
        sun->setShadowMapSize(256, 0.0f);
        sun->setShadowIntensity(0.6f);
        Light* lamp = new Light(0.4f, 0.5f, 0.9f);
        lamp->setPosition(15.0f, -8.0f, 6.0f);
        lamp->setScale(0.01f);
        lights = {sun, lamp};
        for (Light* light : lights)
            renderer->addLight(light);
        renderer->setAmbientColor(0.25f, 0.25f, 0.3f);
        renderer->setLightingEnabled(true);

        game->camera = new CCamera(30.0f, float(frameWidth) / float(frameHeight), 2.0f, 200.0f);
        game->camera->lookAt(Vector3D(0.0f, -34.0f, 40.0f), Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 1.0f, 0.0f));
        game->createRenderTarget();
        float s = 1.0f;
        CQuadRect area;
        game->computeViewport(surfaceWidth, surfaceHeight, s, area);
        game->canvasProjection.setOrtho(-area.x * s, (area.x + area.width) * s, (area.y + area.height) * s, -area.y * s,
                                        0.0f, 1.0f);
        game->hud = new CHud(game);
        game->hud->active = 1;
        game->hud->shown = true;
        game->hud->fadeColour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // One frame as the frame step draws it; the picture read back, top row first. Where the
    // step leaves out its clear, the screen is first painted a loud colour, which must not
    // show through anywhere.
    std::vector<uint8_t> drawFrame()
    {
        renderer->beginFrame();
        const bool covered = game->drawCoversSurface();
        const float* clear = renderer->getClearColor();
        const float kept[4] = {clear[0], clear[1], clear[2], clear[3]};
        if (covered)
            renderer->setClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        renderer->clearScreen();
        renderer->setClearColor(kept[0], kept[1], kept[2], kept[3]);
        game->draw(true);
        spriteBatch->drawAll();
        renderer->endFrame();
        std::vector<uint8_t> bottomUp(size_t(frameWidth) * frameHeight * 4), rgba(bottomUp.size());
        EXPECT_TRUE(renderer->readScreenPixels(bottomUp.data(), int(bottomUp.size())));
        const size_t row = size_t(frameWidth) * 4;
        for (int y = 0; y < frameHeight; ++y)
            std::copy_n(&bottomUp[size_t(frameHeight - 1 - y) * row], row, &rgba[size_t(y) * row]);
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        return rgba;
    }

    // Against the reference of that name: every channel within 3 of it, but for a few pixels
    // along edges (at most 0.2% within 24).
    void expectLooksLike(const std::vector<uint8_t>& frame, const std::string& name)
    {
        const std::string reference = goldenFolder + name + ".png";
        writePngFile(QV_TEST_TMP_DIR "/golden-" + name + ".png", frameWidth, frameHeight, frame.data());
        if (std::getenv("QUORVANTIX_WRITE_GOLDEN")) {
            std::filesystem::create_directories(goldenFolder);
            ASSERT_TRUE(writePngFile(reference, frameWidth, frameHeight, frame.data()));
        }
        int width = 0, height = 0;
        const std::vector<uint8_t> want = readPng(reference, width, height);
        ASSERT_EQ(width, frameWidth) << reference;
        ASSERT_EQ(height, frameHeight) << reference;
        expectSamePicture(frame, want, name);
    }

    // The pixels of which some channel differs by more than `near`, and by more than `far`.
    static void countDiffering(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int near, int far,
                               int& off, int& farOff)
    {
        for (size_t i = 0; i + 3 < got.size() && i + 3 < want.size(); i += 4) {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(got[i + c]) - int(want[i + c])));
            off += worst > near;
            farOff += worst > far;
        }
    }

    static void expectSamePicture(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                                  const std::string& what)
    {
        ASSERT_EQ(got.size(), want.size());
        int off = 0, farOff = 0;
        countDiffering(got, want, 3, 24, off, farOff);
        EXPECT_LE(off, frameWidth * frameHeight / 500) << what << ": pixels off by more than 3";
        EXPECT_EQ(farOff, 0) << what << ": pixels off by more than 24";
    }

    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    ScopedEnv records{"XDG_DATA_HOME", folder.path().c_str()};
    MainActivity* game = nullptr;
    CEGL20Renderer* gl = nullptr;
    std::vector<Light*> lights;
};

TEST_F(GoldenFrame, TheStageInPlayLooksAsItsReference)
{
    buildStage(4);
    ASSERT_NE(sceneRenderTarget, nullptr);
    EXPECT_EQ(sceneRenderTarget->width, frameWidth);
    EXPECT_TRUE(sceneRenderTarget->upsideDown);  // a frame that goes onto the screen whole
    EXPECT_TRUE(game->drawCoversSurface());      // drawn over a screen left uncleared
    const std::vector<uint8_t> frame = drawFrame();
    expectLooksLike(frame, "stage");
    // Drawn into a plain target, the frame looks the same (but for pixels on the edges of
    // triangles, which the rasteriser's rules give to one side or the other).
    renderer->deleteRenderTarget(sceneRenderTarget);
    sceneRenderTarget = renderer->createRenderTarget(frameWidth, frameHeight, 1, true, 0, true);
    renderer->setPostProcessSize(sceneRenderTarget);
    game->stageBackdrop.release();
    game->rebuildPostProcessor();
    ASSERT_FALSE(sceneRenderTarget->upsideDown);
    expectSamePicture(drawFrame(), frame, "the frame drawn upright");

    // The frame is not blank: the floor, its shadows and the star field around it differ.
    std::vector<int> distinct;
    for (size_t i = 0; i < frame.size(); i += 4 * 97)
        if (std::find(distinct.begin(), distinct.end(), frame[i]) == distinct.end())
            distinct.push_back(frame[i]);
    EXPECT_GT(distinct.size(), 8u);
}

TEST_F(GoldenFrame, AtHalfTheResolutionTheStageLooksAsItsReference)
{
    buildStage(2);
    ASSERT_NE(sceneRenderTarget, nullptr);
    EXPECT_EQ(sceneRenderTarget->width, frameWidth / 2);
    EXPECT_FALSE(sceneRenderTarget->upsideDown);  // scaled onto the screen
    expectLooksLike(drawFrame(), "stage-half");
}

TEST_F(GoldenFrame, TheLightingProgramsBuiltForTheLightSetDrawWhatTheGeneralOnesDraw)
{
    buildStage(4);
    gl->setVertexLighting(false);  // lit per pixel, as the general programs light
    const std::vector<uint8_t> built = drawFrame();
    gl->specialiseLighting = false;
    lightsChangedFlag = 1;  // bound again, now the general program
    expectSamePicture(drawFrame(), built, "general lighting programs");
}

// Lit at their vertices, the stage's boxes (flat faces of a few units) look as lit at every pixel,
// but for small differences where a highlight falls; its floor, one face larger than the light
// may be taken across linearly, is lit at every pixel either way.
TEST_F(GoldenFrame, LightingTheVerticesLooksAsLightingEveryPixel)
{
    buildStage(4);
    const std::vector<uint8_t> perVertex = drawFrame();
    gl->setVertexLighting(false);
    lightsChangedFlag = 1;
    const std::vector<uint8_t> perPixel = drawFrame();
    int off = 0, farOff = 0;
    countDiffering(perVertex, perPixel, 6, 24, off, farOff);
    EXPECT_LE(off, frameWidth * frameHeight / 50);
    EXPECT_LE(farOff, frameWidth * frameHeight / 500);
}

}  // namespace
