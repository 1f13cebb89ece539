// Queues and flushes 5000 sprites of one texture per frame through the sprite batch, on a
// headless renderer that only records a few calls: the CPU cost of the 2D queue per sprite.
#include <benchmark/benchmark.h>

#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Color.h"
#include "Vector2D.h"
#include "../tests/support/DrawingSpyRenderer.h"
#include "../tests/support/DrawingTestActivity.h"

namespace {

void BM_SpriteBatchQueueAndFlush(benchmark::State& state)
{
    DrawingTestActivity activity;
    {
        DrawingSpyRenderer spy(&activity);
        CSpriteBatch batch;
        batch.init();

        // A 64 x 64 texture as an upload leaves it: a GL name and its quad.
        CTexture texture;
        texture.width = texture.height = texture.sourceWidth = texture.sourceHeight = 64;
        spy.uploadTexture(&texture, nullptr);
        texture.loaded = 1;

        const int sprites = static_cast<int>(state.range(0));
        const Color white(1.0f, 1.0f, 1.0f, 1.0f);
        long frames = 0;
        long draws = 0;
        for (auto _ : state) {
            for (int i = 0; i < sprites; ++i)
                batch.addImage(&texture, Vector2D(float(i % 1920), float(i % 1080)), white);
            spy.clear();
            batch.flush();
            draws += spy.count(DrawingSpyRenderer::Call::elements);
            ++frames;
        }
        state.SetItemsProcessed(state.iterations() * sprites);
        state.counters["drawCallsPerFlush"] = double(draws) / double(frames);
        state.counters["nsPerSprite"] = benchmark::Counter(double(state.iterations()) * sprites,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_SpriteBatchQueueAndFlush)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
