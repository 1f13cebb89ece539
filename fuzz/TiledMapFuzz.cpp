// Level maps: any text as a Tiled map (its tilesets and environment file from the game's
// content), built into a level as the content loader builds one, restarted and stepped.
#include "CLevel.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    ScreenTestGame& t = input.game;
    writeInputFile("level/fuzz.tmx", data, size);
    if (CLevel* level = CLevel::build(t.game, "level/fuzz", 0)) {
        level->restart();
        level->update(0.25f);
        delete level;
    }
    return 0;
}
