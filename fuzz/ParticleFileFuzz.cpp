// Particle files: any text as a ".partsys" (its pictures and frame folders from the game's
// content), then a burst emitted, stepped and drawn.
#include "CParticle3DSystem.h"
#include "CStateRenderer.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"
#include "Vector3D.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    ScreenTestGame& t = input.game;
    writeInputFile("gfx/fuzz.partsys", data, size);
    {
        CParticle3DSystem system(t.game, "gfx/fuzz");
        for (int i = 0; i < 3; ++i)
            system.emit(Vector3D(1.0f, 2.0f, 3.0f), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            system.update(0.25f);
        system.draw();
        // Layers leave their buffers to the renderer's owner, which the game keeps for the run.
        std::vector<CParticle3DSystem*> layers{&system};
        for (size_t i = 0; i < layers.size(); ++i) {
            layers.insert(layers.end(), layers[i]->children.begin(), layers[i]->children.end());
            renderer->deleteVertexBuffer(layers[i]->vertexBuffer);
            renderer->deleteIndexBuffer(layers[i]->indexBuffer);
        }
    }
    return 0;
}
