// The per-frame scene work on the processor: the bone update of a skinned model during a
// cross-fade (every bone keyed by both clips), and a culled draw of a level-sized scene against
// a renderer that does nothing, so that only the scene's own cost is measured. The bone update
// also counts the allocations it makes per update; it should make none.
#include <benchmark/benchmark.h>

#include "BoundingBox.h"
#include "CMeshPart.h"
#include "CScene.h"
#include "Frustum.h"
#include "Matrix4.h"
#include "../tests/support/RecordingRenderer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

}  // namespace

// The counting replacement pairs malloc with free on purpose; GCC cannot see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

CScene* skinnedScene(int boneCount, int keyCount)
{
    CScene* scene = new CScene();
    scene->clips.resize(2);
    scene->clips[0].name = "run";
    scene->clips[0].duration = 1.0f;
    scene->clips[1].name = "jump";
    scene->clips[1].duration = 1.0f;
    scene->clipIndex = {{"run", 0}, {"jump", 1}};
    scene->clipCount = 2;
    scene->bones = new std::vector<CSceneBone>(static_cast<size_t>(boneCount));
    for (int i = 0; i < boneCount; ++i) {
        CSceneBone& bone = (*scene->bones)[static_cast<size_t>(i)];
        bone.name = "bone" + std::to_string(i);
        scene->boneIndex[bone.name] = i;
        if (i > 0)  // a tree of fan-out 4
            (*scene->bones)[static_cast<size_t>((i - 1) / 4)].children.push_back(&bone);
        bone.tracks.resize(2);
        for (int t = 0; t < 2; ++t) {
            bone.tracks[static_cast<size_t>(t)].name = scene->clips[static_cast<size_t>(t)].name;
            for (int k = 0; k < keyCount; ++k) {
                CAnimationKey key;
                key.time = float(k) / float(keyCount - 1);
                key.position.set(float(k), float(t), 0.0f);
                key.scale.set(1.0f, 1.0f, 1.0f);
                key.rotation.set(0.0f, 0.0f, 0.0f, 1.0f);
                bone.tracks[static_cast<size_t>(t)].keys.push_back(key);
            }
        }
    }
    scene->boneCount = boneCount;
    scene->rootBone = &(*scene->bones)[0];
    scene->boneMatrices = new float[static_cast<size_t>(16 * boneCount)]();
    return scene;
}

void SceneBoneUpdate(benchmark::State& state)
{
    const int boneCount = int(state.range(0));
    CScene* scene = skinnedScene(boneCount, 30);
    scene->startClip(&scene->clips[0]);
    scene->finished = false;
    scene->update(0.3f);
    long allocated = 0, updates = 0;
    for (auto _ : state) {
        scene->blendToAnimation(&scene->clips[(updates / 30) % 2], 2.0f);
        long before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 30; ++i)
            scene->update(1.0f / 60.0f);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        updates += 30;
        benchmark::DoNotOptimize(scene->rootBone->finalMatrix.m[12]);
    }
    state.counters["bones/s"] = benchmark::Counter(double(updates) * boneCount, benchmark::Counter::kIsRate);
    state.counters["allocs/update"] = double(allocated) / double(updates ? updates : 1);
    scene->release();
}
BENCHMARK(SceneBoneUpdate)->Arg(20)->Arg(60)->Arg(100);

void SceneDrawCulled(benchmark::State& state)
{
    GameActivity* activity = nullptr;
    RecordingRenderer quiet(activity, 640, 480, false);
    CStateRenderer* previous = renderer;
    renderer = &quiet;

    CScene* scene = new CScene();
    CMaterial* material = new CMaterial();
    scene->materials.push_back(material);
    const int nodeCount = int(state.range(0));
    for (int i = 0; i < nodeCount; ++i) {
        CSceneNode* node = CSceneNode::create(scene);
        node->local = new Matrix4();
        float x = -1.5f + 3.0f * float(i) / float(nodeCount);  // about a third outside the cube
        node->local->setTranslation(x, 0.0f, 0.0f);
        node->bounds = new BoundingBox(Vector3D(-0.05f, -0.05f, -0.05f), Vector3D(0.05f, 0.05f, 0.05f));
        for (int p = 0; p < 2; ++p) {
            CMeshPart* part = CMeshPart::create();
            part->indexCount = 36;
            part->material = material;
            node->parts.push_back(part);
        }
        scene->nodes.push_back(node);
        scene->opaqueNodes.push_back(node);
    }
    Frustum frustum;
    frustum.extractPlanes();
    int32_t drawn = 0;
    for (auto _ : state) {
        drawn = scene->drawCulled(&frustum);
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["nodes/s"] = benchmark::Counter(double(state.iterations()) * nodeCount, benchmark::Counter::kIsRate);
    state.counters["parts drawn"] = drawn;
    for (CSceneNode* node : scene->nodes)  // the parts are the nodes' own
        for (CMeshPart* part : node->parts)
            part->indexBuffer = nullptr;
    scene->release();
    renderer = previous;
}
BENCHMARK(SceneDrawCulled)->Arg(300);

}  // namespace
