// Replays a typical frame's state sequence through the GL renderer against a counting GL table:
// a 3D pass of 60 meshes in three materials and a 2D pass of 100 sprites in runs of two textures,
// about 900 state requests of which most repeat the value GL already has. The counters show how
// many requests and how many GL calls a frame makes; every repeated value is skipped.
#include <benchmark/benchmark.h>

#include "CEGL20Renderer.h"
#include "CIndexBuffer.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "CVertexBuffer.h"
#include "../tests/support/DrawingTestActivity.h"
#include "../tests/support/FakeGLHosts.h"

#include <memory>
#include <vector>

namespace {

struct FrameScene
{
    explicit FrameScene(CEGL20Renderer& r)
    {
        for (int i = 0; i < 4; ++i) {
            textures.push_back(std::make_unique<CTexture>());
            textures.back()->glId = 100 + i;
        }
        meshes[0] = r.createVertexBuffer(sizeof meshData, meshData, vertexTagPositionComponents, 3, vertexTagEnd);
        meshes[1] = r.createVertexBuffer(sizeof meshData, meshData, vertexTagPositionComponents, 3, vertexTagEnd);
        quad = r.createVertexBuffer(sizeof meshData, meshData, vertexTagPositionComponents, 3, vertexTagEnd);
        meshIndices = r.createIndexBuffer(sizeof indices, indices);
        quadIndices = r.createIndexBuffer(sizeof indices, indices);
    }
    ~FrameScene()
    {
        for (auto& texture : textures)
            texture->glId = CTexture::noGlTexture;
    }

    float meshData[36] = {};
    uint16_t indices[36] = {};
    std::vector<std::unique_ptr<CTexture>> textures;
    CVertexBuffer* meshes[2] = {};
    CVertexBuffer* quad = nullptr;
    CIndexBuffer* meshIndices = nullptr;
    CIndexBuffer* quadIndices = nullptr;
};

// One frame; returns the number of state requests it made (draws not counted).
long replayFrame(CEGL20Renderer& r, FrameScene& scene)
{
    long requests = 0;
    auto request = [&requests](auto&& call) {
        call();
        ++requests;
    };
    r.beginFrame();
    request([&] { r.restoreViewport(); });
    r.clearScreen();
    r.clearDepthBuffer();

    request([&] { r.useProgram(program3D); });
    request([&] { r.setDepthTest(true); });
    request([&] { r.setDepthMask(true); });
    request([&] { r.setDepthFuncLessEqual(); });
    for (int i = 0; i < 60; ++i) {
        request([&] { r.setBlendMode(2); });
        request([&] { r.setCullMode(i % 10 == 9 ? 2 : 0); });
        request([&] { r.setScissorTest(false); });
        request([&] { r.setActiveTexture(0); });
        request([&] { r.bindTexture(scene.textures[i < 45 ? 0 : 1].get()); });
        request([&] { r.bindVertexBuffer(scene.meshes[i % 3 == 0 ? 0 : 1]); });
        request([&] { r.bindIndexBuffer(scene.meshIndices); });
        request([&] { r.setColor(1.0f, 1.0f, 1.0f, 1.0f); });
        r.drawElements(36);
    }

    request([&] { r.begin2D(); });
    request([&] { r.setDepthMask(false); });
    for (int j = 0; j < 100; ++j) {
        request([&] { r.setBlendMode(j % 50 == 49 ? 1 : 2); });
        request([&] { r.setScissorTest(false); });
        request([&] { r.bindTexture(scene.textures[2 + (j / 25) % 2].get()); });
        request([&] { r.bindVertexBuffer(scene.quad); });
        request([&] { r.bindIndexBuffer(scene.quadIndices); });
        request([&] { r.setColor(1.0f, 1.0f, 1.0f, j % 10 == 0 ? 0.5f : 1.0f); });
        r.drawElements(6);
    }
    request([&] { r.setDepthMask(true); });
    r.endFrame();
    return requests;
}

void BM_RendererFrameStateSequence(benchmark::State& state)
{
    DrawingTestActivity activity;
    HeadlessRenderer headless(&activity);
    CEGL20Renderer& r = *headless.renderer;
    FrameScene scene(r);
    replayFrame(r, scene);  // uploads the buffers and settles the caches
    headless.gl.countOnly = true;
    headless.gl.callCount = 0;

    long frames = 0, requests = 0;
    for (auto _ : state) {
        requests += replayFrame(r, scene);
        ++frames;
    }
    state.counters["requestsPerFrame"] = static_cast<double>(requests) / frames;
    state.counters["glCallsPerFrame"] = static_cast<double>(headless.gl.callCount) / frames;
    state.counters["drawsPerFrame"] = 160;
    headless.gl.countOnly = false;
    for (CVertexBuffer* buffer : {scene.meshes[0], scene.meshes[1], scene.quad})
        r.deleteVertexBuffer(buffer);
    r.deleteIndexBuffer(scene.meshIndices);
    r.deleteIndexBuffer(scene.quadIndices);
}
BENCHMARK(BM_RendererFrameStateSequence);

}  // namespace
