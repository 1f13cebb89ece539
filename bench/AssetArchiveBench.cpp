// Reading every entry of a packed folder of about 20 MB: through CAssetArchive (lock, index
// look-up, directory check, whole-entry read, CRC check) against inflating the same entries
// straight through minizip at the same directory positions.

#include "CAssetArchive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unzip.h>
#include <vector>

// Handed to posix_spawn so that the packer runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int fileCount = 160;
constexpr size_t fileSize = 128 * 1024;  // 160 x 128 KiB = 20 MiB

// The constructor writes the files, packs them with the packer program and notes where each entry
// sits in the archive; the destructor deletes the whole folder. names[i] and positions[i] describe
// the same entry, so both benchmarks visit the entries in one order.
struct PackedFolder
{
    std::string root, archive;
    std::vector<std::string> names;
    std::vector<ZPOS64_T> positions;

    PackedFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/qv-bench-XXXXXX";
        root = mkdtemp(&pattern[0]) ? pattern : std::string();
        archive = root + "/data.bin";
        // Text-like bytes from a small alphabet: they deflate to about half, like the game's data.
        uint32_t seed = 7;
        for (int i = 0; i < fileCount; ++i) {
            std::string name = "gfx/set" + std::to_string(i % 8) + "/file" + std::to_string(i) + ".bin";
            fs::create_directories(fs::path(root + "/content/" + name).parent_path());
            std::string bytes(fileSize, ' ');
            for (char& c : bytes) {
                // Unsigned arithmetic wraps, so the fixed seed gives the same bytes on every run.
                // The letter comes from the upper bits because the low bits of such a generator
                // repeat quickly; % 24 keeps it between 'a' and 'x'.
                seed = seed * 1103515245u + 12345u;
                c = static_cast<char>('a' + (seed >> 16) % 24);
            }
            // The temporary stream closes at the end of this statement, so the bytes are flushed
            // before the packer reads the file.
            std::ofstream(root + "/content/" + name, std::ios::binary).write(bytes.data(), bytes.size());
            names.push_back(name);
        }
        std::string tool = std::string(QV_TOOL_DIR) + "/quorvantix_packer";
        std::string content = root + "/content";
        char* argv[] = {&tool[0], &content[0], &archive[0], nullptr};
        pid_t child;
        // Starts as a failure, so a packer that cannot be spawned ends in the abort below, just
        // like one that exits with a non-zero code.
        int status = 1;
        if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv, environ) == 0)
            waitpid(child, &status, 0);
        if (status != 0)
            std::abort();

        unzFile zip = unzOpen(archive.c_str());
        for (const std::string& name : names) {
            unzLocateFile(zip, name.c_str(), 1);
            // This is the offset of the entry's directory record; unzSetOffset64 later returns to
            // it without a search by name.
            positions.push_back(unzGetOffset64(zip));
        }
        unzClose(zip);
    }

    ~PackedFolder()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

PackedFolder& folder()
{
    // Built on the first call and shared by both benchmarks, which ask for it before their timed
    // loops, so the packing is not measured.
    static PackedFolder packed;
    return packed;
}

void ArchiveReadEveryEntry(benchmark::State& state)
{
    PackedFolder& packed = folder();
    CAssetArchive* archive = CAssetArchive::open(packed.archive, nullptr);
    for (auto _ : state) {
        for (const std::string& name : packed.names) {
            CAssetData* data = CAssetArchive::read(archive, name);
            benchmark::DoNotOptimize(data->data);
            CAssetArchive::freeData(data);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileCount * static_cast<int64_t>(fileSize));
    CAssetArchive::close(archive);
}
BENCHMARK(ArchiveReadEveryEntry)->Unit(benchmark::kMillisecond);

void MinizipInflateEveryEntry(benchmark::State& state)
{
    PackedFolder& packed = folder();
    unzFile zip = unzOpen(packed.archive.c_str());
    for (auto _ : state) {
        for (ZPOS64_T position : packed.positions) {
            unzSetOffset64(zip, position);
            unzOpenCurrentFile(zip);
            // Allocating and freeing inside the loop counts the buffer's cost for each entry.
            void* bytes = std::malloc(fileSize + 1);
            benchmark::DoNotOptimize(unzReadCurrentFile(zip, bytes, fileSize));
            unzCloseCurrentFile(zip);
            std::free(bytes);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileCount * static_cast<int64_t>(fileSize));
    unzClose(zip);
}
BENCHMARK(MinizipInflateEveryEntry)->Unit(benchmark::kMillisecond);

}  // namespace
