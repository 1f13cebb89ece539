// A block burst every frame into one textured particle layer, stepped at 60 steps a second and
// drawn on a headless renderer: the CPU cost of the particle pool, its update and its drawing
// per live particle. Particles live 0.2 s, so about 12 bursts are alive at once.
#include <benchmark/benchmark.h>

#include "CParticle3DSystem.h"
#include "CTexture.h"
#include "Vector2D.h"
#include "Vector3D.h"
#include "../tests/support/DrawingSpyRenderer.h"
#include "../tests/support/DrawingTestActivity.h"

namespace {

void BM_ParticleBurstsStepAndDraw(benchmark::State& state)
{
    DrawingTestActivity activity;
    {
        DrawingSpyRenderer spy(&activity);
        CTexture texture;
        CParticle3DSystem layer(&activity, &texture, nullptr, Vector2D(1.0f, 1.0f));
        layer.randomOffset.set(2.0f, 2.0f, 0.0f);

        const int perBurst = static_cast<int>(state.range(0));
        long frames = 0;
        long live = 0;
        for (auto _ : state) {
            for (int i = 0; i < perBurst; ++i)
                layer.emit(Vector3D(float(frames % 20), 5.0f, 0.0f), nullptr, nullptr);
            layer.update(1.0f / 60.0f);
            spy.clear();
            layer.draw();
            live += static_cast<long>(layer.liveParticles().size());
            ++frames;
        }
        state.SetItemsProcessed(live);
        state.counters["liveParticles"] = double(live) / double(frames);
    }
}
BENCHMARK(BM_ParticleBurstsStepAndDraw)->Arg(10)->Arg(50);

}  // namespace
