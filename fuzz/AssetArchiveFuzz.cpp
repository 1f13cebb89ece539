// The data archive with its index. An input is
//   byte 0     flags: bit 0 no index file, bit 1 the index bytes as they stand (else packed),
//              bit 2 opened with the build's archive password
//   bytes 1-2  n, the length of the index text (little-endian; cut to what follows)
//   n bytes    the index ("name|size|position" lines)
//   the rest   the zip
// The archive is mounted, every entry read whole, and the frame lists it holds listed.
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "ScreenTestGame.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int maxEntriesRead = 256;

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    ScreenTestGame& t = input.game;
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const size_t indexLength = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
    const uint8_t* index = data + 3;
    writeInputFile("fuzz.bin", index + indexLength, size - 3 - indexLength);
    if (flags & 1) {
        std::remove((t.folder / "fuzz.bin.cnt").c_str());
    } else if (flags & 2) {
        writeInputFile("fuzz.bin.cnt", index, indexLength);
    } else {
        std::vector<uint8_t> image;
        writePackedFile("/nonexistent-folder/index", index, static_cast<int32_t>(indexLength), &image);
        writeInputFile("fuzz.bin.cnt", image.data(), image.size());
    }

    CAssetArchive* archive = CAssetArchive::open("fuzz.bin", (flags & 4) ? QUORVANTIX_ARCHIVE_PASSWORD : nullptr);
    if (archive) {
        std::vector<std::string> names;
        for (const char* name = CAssetArchive::nextName(archive, true); name && names.size() < maxEntriesRead;
             name = CAssetArchive::nextName(archive, false))
            names.push_back(name);
        CAssetArchive* gameArchive = t.game->archive;
        t.game->setArchive(archive);
        for (const std::string& name : names) {
            CAssetArchive::contains(archive, name);
            CAssetArchive::freeData(CAssetArchive::read(archive, name));
            if (endsWith(name, "/files.txt"))
                t.game->listFiles(name.substr(0, name.size() - 10));
        }
        t.game->setArchive(gameArchive);
        CAssetArchive::close(archive);
    }
    return 0;
}
