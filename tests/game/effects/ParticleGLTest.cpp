// Particle quads drawn by the real GL renderer (Mesa's llvmpipe, no display needed): the layer's
// quad buffers, the 2D program, the particle's colour and the layer's blend mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CEGL20Renderer.h"
#include "CParticle3D.h"
#include "CParticle3DSystem.h"
#include "CTexture.h"
#include "Color.h"
#include "DrawingTestActivity.h"
#include "ImageFiles.h"
#include "Vector2D.h"
#include "Vector3D.h"

namespace {

constexpr int frameWidth = 320, frameHeight = 180;

struct DestroyTexture
{
    void operator()(CTexture* texture) const { CTexture::destroy(texture); }
};

class ParticleGL : public ::testing::Test
{
protected:
    DrawingTestActivity activity;  // deletes the renderer
    CEGL20Renderer* gl = nullptr;
    std::vector<uint8_t> pixels;  // bottom row first

    void SetUp() override
    {
        activity.useWindow(frameWidth, frameHeight);
        gl = new CEGL20Renderer(&activity);
        renderer = gl;
        ASSERT_NE(gl->getSurface(), nullptr) << "no GL surface";
        gl->init();
        // One unit per pixel, y down, as on the canvas; the view places nothing.
        activity.projectionMatrix.setOrtho(0.0f, float(frameWidth), float(frameHeight), 0.0f, -10.0f, 10.0f);
        activity.viewMatrix.setIdentity();
    }

    void readFrame()
    {
        pixels.assign(size_t(frameWidth) * frameHeight * 4, 0);
        ASSERT_TRUE(gl->readScreenPixels(pixels.data(), int(pixels.size())));
    }

    // The colour at canvas (x, y), y counted from the top.
    std::vector<int> at(int x, int y) const
    {
        const uint8_t* p = &pixels[(size_t(frameHeight - 1 - y) * frameWidth + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

void expectNear(const std::vector<int>& got, std::vector<int> want, const char* where)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 3) << where << " channel " << i;
}

TEST_F(ParticleGL, QuadsLandCentredOnTheirParticlesInTheLayersBlendMode)
{
    // Left column red, right column green.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    const std::string png = encodePng(2, 2, texels);
    std::unique_ptr<CTexture, DestroyTexture> texture(CTexture::createFromMemory(png.data(), int(png.size())));
    ASSERT_TRUE(texture->loaded);

    CParticle3DSystem additive(&activity, texture.get(), nullptr, Vector2D(100.0f, 50.0f));
    CParticle3DSystem alpha(&activity, texture.get(), nullptr, Vector2D(40.0f, 40.0f));
    alpha.blendMode = 2;
    const Vector3D noTurn;
    additive.emit(Vector3D(100.0f, 60.0f, 0.0f), &noTurn, nullptr);
    CParticle3D* half = alpha.emit(Vector3D(250.0f, 120.0f, 0.0f), &noTurn, nullptr);
    half->color = Color(1.0f, 1.0f, 1.0f, 0.5f);

    gl->setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl->clearScreen();
    additive.draw();
    alpha.draw();
    readFrame();

    expectNear(at(60, 60), {255, 0, 255}, "additive, its left side");
    expectNear(at(140, 60), {0, 255, 255}, "additive, its right side");
    expectNear(at(55, 40), {255, 0, 255}, "additive, inside its top-left corner");
    expectNear(at(145, 80), {0, 255, 255}, "additive, inside its bottom-right corner");
    expectNear(at(45, 60), {0, 0, 255}, "left of the additive quad");
    expectNear(at(100, 90), {0, 0, 255}, "below the additive quad");
    expectNear(at(234, 120), {128, 0, 128}, "half-transparent, its left side");
    expectNear(at(266, 120), {0, 128, 128}, "half-transparent, its right side");
    expectNear(at(250, 145), {0, 0, 255}, "below the half-transparent quad");

    // Layers leave their buffers to the renderer's owner.
    for (CParticle3DSystem* layer : {&additive, &alpha}) {
        gl->deleteVertexBuffer(layer->vertexBuffer);
        gl->deleteIndexBuffer(layer->indexBuffer);
    }
}

}  // namespace
