// Ogg Vorbis sounds: any bytes as a sound in memory, decoded, looped and mixed for a while at two
// pitches.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mixSoundInput(data, size);
    return 0;
}
