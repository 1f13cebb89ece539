/*
 * Opens a named file either as a stdio stream on disk or as an archive entry held in memory, and
 * gives both the same reading calls. The public open functions pass the name through acceptName
 * before they build a path from it. From then on the methods branch on whether file or entry is
 * set; position counts only for entries, since a stdio stream keeps its own. The resource and
 * writing flags set at opening decide which sync hook close runs, so an opened handle has to end
 * in close, which also releases the entry.
 */
#include "CFileHandle.h"

#include "CAssetArchive.h"
#include "Log.h"
#include "StoragePaths.h"
#include "WorkCosts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Names come from data files; they must not reach outside the program's folder. The system reads
// a name up to its first NUL, so a name holding one is not the name that was checked.
bool isNameInsideProgramFolder(const std::string& path)
{
    if ((!path.empty() && path[0] == '/') || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Checks the name part by part: "a/../b" is refused at its second part, while "a..b" passes,
    // as only a part that is exactly ".." climbs. With <= the empty part after a trailing slash is
    // still compared, at start == size, which std::string allows; start then becomes size + 1 and
    // ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// Opens a local file for reading; directories (which fopen accepts here) are not files.
FILE* openLocalFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Reads up to total bytes into the zeroed buffer and returns how many came. A file may hold less
// than its size said (it shrank since, or is one of the system's files that report a whole page):
// the bytes that did not come stay zero and are not counted.
size_t readUpTo(FILE* file, void* buffer, uint64_t total)
{
    ScopedWorkCost cost(WorkKind::files);
    return std::fread(buffer, 1, static_cast<size_t>(total), file);
}

}  // namespace

bool CFileHandle::acceptName(const std::string& path)
{
    if (isNameInsideProgramFolder(path))
        return true;
    // Only the text before the NUL goes into the log line, since that is the name the system would
    // have opened.
    const size_t nul = path.find('\0');
    if (nul != std::string::npos)
        log(engineTag, "refused to open " + path.substr(0, nul) + ": the name holds a NUL");
    else
        log(engineTag, "refused to open " + path + ": it lies outside the program's folder");
    return false;
}

CFileHandle* CFileHandle::forFile(FILE* file, const std::string& path)
{
    if (!file)
        return nullptr;
    CFileHandle* handle = new CFileHandle;
    handle->file = file;
    handle->path = path;
    return handle;
}

CFileHandle* CFileHandle::openResourceFile(const std::string& path)
{
    CFileHandle* handle = forFile(openLocalFile(resourcePath(path)), path);
    // The flag makes close skip the sync hooks and makes reopen go through resourcePath instead of
    // readPath.
    if (handle)
        handle->resource = true;
    return handle;
}

CFileHandle* CFileHandle::openReadDisk(const std::string& path)
{
    return acceptName(path) ? openResourceFile(path) : nullptr;
}

CFileHandle* CFileHandle::openRead(const std::string& path)
{
    if (!acceptName(path))
        return nullptr;
    if (CFileHandle* handle = openResourceFile(path))
        return handle;
    if (CAssetData* entry = CAssetArchive::read(currentArchive(), path)) {
        CFileHandle* handle = new CFileHandle;
        // The handle now owns the entry until close. Its path stays empty, and reopen refuses it
        // because file is null.
        handle->entry = entry;
        return handle;
    }
    return nullptr;
}

CFileHandle* CFileHandle::openReadLocal(const std::string& path)
{
    if (!acceptName(path))
        return nullptr;
    FILE* file = openLocalFile(readPath(path));
    if (!file) {
        // A successful open gets its syncAfterRead from close; a failed one leaves no handle to
        // close, so the hook runs here.
        syncAfterRead();
        return nullptr;
    }
    return forFile(file, path);
}

CFileHandle* CFileHandle::openWrite(const std::string& path)
{
    if (!acceptName(path))
        return nullptr;
    CFileHandle* handle = forFile(std::fopen(writePath(path).c_str(), "wb"), path);
    if (handle)
        handle->writing = true;
    return handle;
}

void CFileHandle::close(CFileHandle* handle)
{
    if (!handle)
        return;
    // The stream is closed before the sync hook runs, because fclose still writes out buffered
    // bytes.
    if (handle->file)
        std::fclose(handle->file);
    CAssetArchive::freeData(handle->entry);
    if (!handle->resource) {
        if (handle->writing)
            syncAfterWrite();
        else
            syncAfterRead();
    }
    delete handle;
}

uint64_t CFileHandle::size(CFileHandle* handle)
{
    if (!handle)
        return 0;
    if (handle->entry)
        return handle->entry->size > 0 ? static_cast<uint64_t>(handle->entry->size) : 0;
    if (!handle->file)
        return 0;
    // The size is found by seeking to the end, so the current position is saved first and restored
    // after. A stream that cannot seek counts as size 0.
    off_t here = ftello(handle->file);
    if (here < 0 || fseeko(handle->file, 0, SEEK_END) != 0)
        return 0;
    off_t end = ftello(handle->file);
    fseeko(handle->file, here, SEEK_SET);
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

char* CFileHandle::readAll(CFileHandle* handle, size_t* count)
{
    if (count)
        *count = 0;
    // A null handle or one with nothing open has size 0 and leaves here, so below this either
    // entry or file is set.
    uint64_t total = size(handle);
    if (total == 0)
        return nullptr;
    char* buffer = static_cast<char*>(std::calloc(total + 1, 1));
    if (!buffer)
        return nullptr;
    if (handle->entry)
        std::memcpy(buffer, handle->entry->data, total);
    else
        total = readUpTo(handle->file, buffer, total);
    // The count includes the NUL: a 10-byte file gives 11, and if only 7 bytes came it gives 8,
    // with the zeroed buffer supplying the NUL.
    if (count)
        *count = total + 1;
    return buffer;
}

uint8_t* CFileHandle::readAllRaw(CFileHandle* handle, size_t* count)
{
    if (count)
        *count = 0;
    // Tested apart from the size, so that null means nothing to read from or no memory, while an
    // empty file gives a buffer and a count of 0.
    if (!handle || (!handle->file && !handle->entry))
        return nullptr;
    uint64_t total = size(handle);
    // One spare byte, so that an empty file still gives a buffer.
    uint8_t* buffer = static_cast<uint8_t*>(std::calloc(total + 1, 1));
    if (!buffer)
        return nullptr;
    if (total > 0) {
        if (handle->entry)
            std::memcpy(buffer, handle->entry->data, total);
        else
            total = readUpTo(handle->file, buffer, total);
    }
    if (count)
        *count = total;
    return buffer;
}

size_t CFileHandle::write(CFileHandle* handle, const void* bytes, size_t length)
{
    if (!handle || !handle->file || length == 0)
        return 0;
    // The length is passed as the item size, so the result is 1 or 0 and never a byte count; a
    // partial write gives 0.
    return std::fwrite(bytes, length, 1, handle->file);
}

bool CFileHandle::seek(CFileHandle* handle, uint64_t position)
{
    if (!handle)
        return false;
    if (handle->entry) {
        // A position past the end is clamped and reported as a failure: on a 10-byte entry,
        // seeking to 12 leaves the position at 10 and returns false.
        handle->position = std::min<uint64_t>(position, size(handle));
        return handle->position == position;
    }
    return handle->file && fseeko(handle->file, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool CFileHandle::seekBy(CFileHandle* handle, int64_t offset)
{
    if (!handle)
        return false;
    if (handle->entry) {
        int64_t target = static_cast<int64_t>(handle->position) + offset;
        // Tested while still signed, because a negative target cast to unsigned would become a
        // huge position and be clamped to the end instead of the start.
        if (target < 0) {
            handle->position = 0;
            return false;
        }
        return seek(handle, static_cast<uint64_t>(target));
    }
    return handle->file && fseeko(handle->file, static_cast<off_t>(offset), SEEK_CUR) == 0;
}

size_t CFileHandle::read(CFileHandle* handle, void* buffer, size_t itemSize, size_t itemCount)
{
    if (!handle || itemSize == 0 || itemCount == 0)
        return 0;
    if (handle->file)
        return std::fread(buffer, itemSize, itemCount, handle->file);
    if (!handle->entry)
        return 0;
    uint64_t total = size(handle);
    uint64_t left = handle->position < total ? total - handle->position : 0;
    // Rounds down to whole items: with 10 bytes, position 4 and items of 4, 6 bytes are left, so
    // one item is copied and the position becomes 8. The last 2 bytes stay unread and atEnd
    // remains false.
    size_t items = static_cast<size_t>(std::min<uint64_t>(itemCount, left / itemSize));
    std::memcpy(buffer, handle->entry->data + handle->position, items * itemSize);
    handle->position += items * itemSize;
    return items;
}

bool CFileHandle::atEnd(CFileHandle* handle)
{
    if (!handle)
        return true;
    if (handle->entry)
        return handle->position >= size(handle);
    if (!handle->file)
        return true;
    off_t here = ftello(handle->file);
    // Compares positions instead of asking feof, so the end is reported as soon as the last byte
    // is read, without a read having to fail first.
    return here < 0 || static_cast<uint64_t>(here) >= size(handle);
}

uint64_t CFileHandle::read64(CFileHandle* handle)
{
    uint64_t value = 0;
    // A stored 0 and a failed read look the same to the caller; atEnd beforehand tells them apart.
    return read(handle, &value, sizeof value, 1) == 1 ? value : 0;
}

bool CFileHandle::write64(CFileHandle* handle, uint64_t value)
{
    return write(handle, &value, sizeof value) == 1;
}

uint32_t CFileHandle::read32(CFileHandle* handle)
{
    uint32_t value = 0;
    if (!handle || !handle->file)
        return 0;
    return std::fread(&value, sizeof value, 1, handle->file) == 1 ? value : 0;
}

bool CFileHandle::write32(CFileHandle* handle, uint32_t value)
{
    return write(handle, &value, sizeof value) == 1;
}

bool CFileHandle::reopen(CFileHandle* handle)
{
    if (!handle || !handle->file)
        return false;
    std::fclose(handle->file);
    // When this open fails, file stays null and the handle acts as one with nothing open; it still
    // has to be closed.
    handle->file = openLocalFile(handle->resource ? resourcePath(handle->path) : readPath(handle->path));
    handle->writing = false;
    return handle->file != nullptr;
}

void freeFileBuffer(void* buffer)
{
    std::free(buffer);
}

CFileWatch* createFileWatch(const std::string&)
{
    return nullptr;
}

void destroyFileWatch(CFileWatch* watch)
{
    delete watch;
}

bool fileWatchChanged(CFileWatch*)
{
    return false;
}
