// Layout files: any text as a layout (its includes, pictures, fonts and frame folders from the
// game's content), placed, stepped and drawn through the sprite batch.
#include "CLayoutObj.h"
#include "CSpriteBatch.h"
#include "Color.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    ScreenTestGame& t = input.game;
    writeInputFile("fuzz.xml", data, size);
    if (CLayoutObj* root = CLayoutObj::load("fuzz.xml", 0, 0, false, 1.0f, 1.0f)) {
        root->updateChain(0.5f);
        root->draw(Color(1.0f, 1.0f, 1.0f, 1.0f));
        spriteBatch->drawAll();
        CLayoutObj::destroyTree(root);
    }
    return 0;
}
