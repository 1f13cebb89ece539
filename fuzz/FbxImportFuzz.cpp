// FBX models through Assimp: any bytes as a ".fbx" file, loaded as the game loads models.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    loadModelInput(".fbx", data, size);
    return 0;
}
