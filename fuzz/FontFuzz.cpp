// Font descriptions: any text as a font (its glyph picture from the game's content), then text
// measured and the font released.
#include "CFont.h"
#include "CResourceManager.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "ScreenTestGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    ScreenTestGame& t = input.game;
    writeInputFile("fonts/fuzz.xml", data, size);
    CResourceManager* manager = t.game->resourceManager;
    if (CFont* font = manager->acquireFont("fonts/fuzz")) {
        font->measureText(std::string("Quorvantix 0123\n\xC3\xA9\x7F"));
        font->measureText(std::u32string(U"Stage 7\n\U0001F600"));
        for (unsigned code : {0u, 32u, 65u, 255u, 0x10FFFFu})
            font->advance(code);
        manager->releaseFont(font);
    }
    return 0;
}
