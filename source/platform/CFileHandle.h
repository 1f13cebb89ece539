#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct CAssetData;

// A file opened by name: the local file beside the program or, when the disk lacks it, the entry
// of the same name in the current data archive, held in memory. Names are relative to the
// program's folder: an absolute name or one with a ".." part is refused with a log line.
class CFileHandle
{
public:
    // The local file (through the resource-path hook) unless the name is a directory, else the
    // archive entry. Null when neither has it.
    static CFileHandle* openRead(const std::string& path);
    // The local file only (through the resource-path hook), the first place openRead looks.
    static CFileHandle* openReadDisk(const std::string& path);
    // The local file only (through the read-path hook).
    static CFileHandle* openReadLocal(const std::string& path);
    // A local file for writing (through the write-path hook), created or emptied.
    static CFileHandle* openWrite(const std::string& path);
    // The name check of every open: true for a name inside the program's folder; a refused name
    // (absolute, with a ".." part or holding a NUL) is logged. For readers that open files by
    // other means.
    static bool acceptName(const std::string& path);
    // Closes the file or releases the entry, runs the sync hook and deletes the handle.
    static void close(CFileHandle* handle);

    static uint64_t size(CFileHandle* handle);  // does not move the read position
    // The whole content from the read position, followed by a NUL, in a zeroed malloc'ed buffer
    // (release with freeFileBuffer); *count gets the bytes read + 1. Null and 0 for an empty file.
    static char* readAll(CFileHandle* handle, size_t* count = nullptr);
    // The same without the NUL; *count gets the bytes read. Null when the handle has nothing open.
    // A file that holds less than its size says counts only what it holds.
    static uint8_t* readAllRaw(CFileHandle* handle, size_t* count = nullptr);
    // Writes the bytes as one item to a local file: 1 when written, else 0.
    static size_t write(CFileHandle* handle, const void* bytes, size_t length);

    // Streaming. On entries a position runs from 0 to the size, and reads deliver whole items.
    static bool seek(CFileHandle* handle, uint64_t position);
    static bool seekBy(CFileHandle* handle, int64_t offset);
    static size_t read(CFileHandle* handle, void* buffer, size_t itemSize, size_t itemCount);
    static bool atEnd(CFileHandle* handle);
    static uint64_t read64(CFileHandle* handle);  // machine byte order; 0 when nothing is left
    static bool write64(CFileHandle* handle, uint64_t value);
    static uint32_t read32(CFileHandle* handle);  // local files only; 0 otherwise
    static bool write32(CFileHandle* handle, uint32_t value);
    // Opens the handle's path again for reading, from its start.
    static bool reopen(CFileHandle* handle);

    bool isEntry() const { return entry != nullptr; }
    const std::string& getPath() const { return path; }  // the name it was opened by

private:
    CFileHandle() = default;
    ~CFileHandle() = default;
    static CFileHandle* forFile(FILE* file, const std::string& path);  // null for a null file
    static CFileHandle* openResourceFile(const std::string& path);

    FILE* file = nullptr;
    CAssetData* entry = nullptr;
    uint64_t position = 0;
    bool resource = false;
    std::string path;
    bool writing = false;
};

void freeFileBuffer(void* buffer);

// A watch over a file's changes, for reloading edited files. This host has none.
struct CFileWatch
{
    std::string name;
};

CFileWatch* createFileWatch(const std::string& name);  // always null here
void destroyFileWatch(CFileWatch* watch);
bool fileWatchChanged(CFileWatch* watch);  // always false here
