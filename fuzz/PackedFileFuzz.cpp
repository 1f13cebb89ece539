// The packed data file (records and the archive's index): any bytes as a file and as an image in
// memory. What a reader hands out carries a NUL after its data, and packing gives data back whole.
#include "FuzzSupport.h"
#include "PackedFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    writeInputFile("record", data, size);
    uint8_t* read = nullptr;
    int32_t count = readPackedFile("record", &read);
    if (count < 0 || (count > 0 && !read))
        fuzzFinding("readPackedFile gave a count without data");
    if (read && read[count] != 0)
        fuzzFinding("readPackedFile's data has no NUL after it");
    delete[] read;

    uint8_t* decoded = nullptr;
    count = decodePackedImage(data, size, &decoded);
    if (decoded && decoded[count] != 0)
        fuzzFinding("decodePackedImage's data has no NUL after it");
    std::free(decoded);

    char* text = nullptr;
    readOldPackedFile("record", &text);
    delete[] text;

    // A folder that does not exist: nothing is written, the image is still handed out.
    std::vector<uint8_t> image;
    writePackedFile("/nonexistent-folder/record", data, static_cast<int32_t>(size), &image);
    decoded = nullptr;
    count = decodePackedImage(image.data(), image.size(), &decoded);
    if (static_cast<size_t>(count) != size || (size > 0 && std::memcmp(decoded, data, size) != 0))
        fuzzFinding("a packed image does not give its data back");
    std::free(decoded);
    return 0;
}
