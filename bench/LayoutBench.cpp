// Draws a layout tree of 300 picture nodes per frame into the sprite batch (a third of them
// outside the canvas and culled, every tenth with a frame animation that the tree advances),
// on a headless renderer that only records a few calls: the CPU cost of the GUI per node.
#include <benchmark/benchmark.h>

#include <vector>

#include "CLayoutObj.h"
#include "CSpriteAnimation.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Color.h"
#include "GameActivity.h"
#include "Vector2D.h"
#include "../tests/support/DrawingSpyRenderer.h"
#include "../tests/support/DrawingTestActivity.h"

namespace {

void BM_LayoutTreeUpdateAndDraw(benchmark::State& state)
{
    DrawingTestActivity activity;
    activity.setDesignSize(1920.0f, 1080.0f);
    {
        DrawingSpyRenderer spy(&activity);
        CSpriteBatch batch;
        batch.init();
        spriteBatch = &batch;

        std::vector<CTexture*> textures;
        for (int i = 0; i < 4; ++i) {
            CTexture* t = new CTexture();
            t->width = t->height = t->sourceWidth = t->sourceHeight = 64;
            spy.uploadTexture(t, nullptr);
            t->loaded = 1;
            textures.push_back(t);
        }

        const int count = static_cast<int>(state.range(0));
        CLayoutObj* root = new CLayoutObj();
        CLayoutObj* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            CLayoutObj* n = new CLayoutObj();
            n->parent = root;
            const float y = i % 3 == 2 ? 2000.0f : float((i * 37) % 1000);
            n->setPosition(Vector2D(float((i * 53) % 1800), y));
            n->setImage(textures[static_cast<size_t>(i) % textures.size()]);
            if (i % 10 == 0) {
                CSpriteAnimation* a = new CSpriteAnimation();
                a->setFrames(textures.data(), 4, 12, -1);
                n->setAnimation(a);
            }
            if (previous) {
                previous->next = n;
                n->prev = previous;
            } else
                root->firstChild = n;
            previous = n;
        }

        const Color white(1.0f, 1.0f, 1.0f, 1.0f);
        for (auto _ : state) {
            root->updateChain(1.0f / 60.0f);
            root->draw(white);
            batch.drawAll();
        }
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["nsPerNode"] = benchmark::Counter(double(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        CLayoutObj::destroyTree(root);
        spriteBatch = nullptr;
        for (CTexture* t : textures)
            delete t;
    }
}
BENCHMARK(BM_LayoutTreeUpdateAndDraw)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
