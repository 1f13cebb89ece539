// OpenGEX models: any text as a ".ogex" file (its textures from the game's content), loaded as
// the game loads models.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    loadModelInput(".ogex", data, size);
    return 0;
}
