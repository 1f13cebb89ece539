/*
 * Reads named files out of a zip archive. open() fills a name index from a side file, or from the
 * zip's own directory when that file is absent, empty or lists too little; read() finds the name
 * there, moves the zip handle to the stored position and returns the unpacked bytes. When index
 * and directory disagree, read() rebuilds the index once and tries again. One lock is shared by
 * all archives, and it matters because each zip handle has a single current entry. Callers free
 * data with freeData() and end an archive with close().
 */
#include "CAssetArchive.h"

#include "BuildSettings.h"
#include "CMutex.h"
#include "Log.h"
#include "PackedFile.h"
#include "TextUtils.h"
#include "WorkCosts.h"
#include "ZipCipher.h"

#include <cstdlib>
#include <cstring>
#include <unzip.h>
#include <vector>
#include <zlib.h>

namespace {

CMutex& archiveLock()
{
    static CMutex lock;
    return lock;
}

// Unlocks on every way out of a scope, early returns included. scanDirectory() and readEntry()
// take no lock themselves: their callers hold it.
class ArchiveLock
{
public:
    ArchiveLock() { archiveLock().lock(); }
    ~ArchiveLock() { archiveLock().unlock(); }
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;
};

// Borrowed, not owned: close() resets it when the current archive goes.
CAssetArchive* activeArchive = nullptr;

// The current entry's information and its whole name (the directory allows names of any length).
bool currentEntryInfo(unzFile zip, unz_file_info64& info, std::string& name)
{
    // Names up to 255 bytes fit here and cost one call; a longer one is read again into a buffer
    // of its own size. The NUL is added by hand because the library omits it when the name fills
    // the space.
    char shortName[256];
    if (unzGetCurrentFileInfo64(zip, &info, shortName, sizeof shortName - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.size_filename < sizeof shortName) {
        shortName[info.size_filename] = 0;
        name.assign(shortName, info.size_filename);
        return true;
    }
    std::vector<char> longName(info.size_filename + 1, 0);
    if (unzGetCurrentFileInfo64(zip, &info, longName.data(), info.size_filename, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(longName.data(), info.size_filename);
    return true;
}

constexpr uLong encryptedFlag = 1, trailingSizesFlag = 8, strongEncryptionFlag = 64;

// An encrypted entry is opened raw (this host's zip library cannot decrypt), decrypted here and
// inflated with zlib; the CRC of what comes out is checked. The whole `size` bytes, plus one NUL,
// from the C allocator; null with `fault` said otherwise.
uint8_t* readDecrypted(unzFile z, const unz_file_info64& info, const std::string& password, size_t size,
                       std::string& fault)
{
    const bool deflated = info.compression_method == Z_DEFLATED;
    if ((!deflated && info.compression_method != 0) || (info.flag & strongEncryptionFlag)) {
        fault = "its encryption or compression is not the traditional zip kind";
        return nullptr;
    }
    int method = 0, level = 0;
    if (unzOpenCurrentFile3(z, &method, &level, 1, nullptr) != UNZ_OK) {
        fault = "it does not open";
        return nullptr;
    }
    // The cipher's state runs on from the header through the data, so the header must be taken
    // first and the chunks decrypted in file order.
    ZipCipher cipher(password);
    uint8_t header[ZipCipher::headerSize];
    // The header repeats the CRC's high byte, or the DOS time's when the CRC follows the data.
    const uint8_t check = static_cast<uint8_t>((info.flag & trailingSizesFlag) ? info.dosDate >> 8 : info.crc >> 24);
    if (unzReadCurrentFile(z, header, sizeof header) != static_cast<int>(sizeof header) ||
        !cipher.takeHeader(header, check)) {
        unzCloseCurrentFile(z);
        fault = "wrong password";
        return nullptr;
    }
    // The extra zeroed byte ends text with a NUL and keeps the block from being empty for a size
    // of 0.
    uint8_t* bytes = static_cast<uint8_t*>(std::calloc(size + 1, 1));
    z_stream inflater{};
    // Negative window bits mean raw deflate, as zip entries carry no zlib header.
    bool ok = bytes && (!deflated || inflateInit2(&inflater, -MAX_WBITS) == Z_OK);
    bool ended = !deflated;
    size_t done = 0;
    std::vector<uint8_t> chunk(ok ? 1 << 16 : 0);
    for (int got; ok && (got = unzReadCurrentFile(z, chunk.data(), static_cast<unsigned>(chunk.size()))) != 0;) {
        ok = got > 0;
        if (!ok)
            break;
        cipher.decrypt(chunk.data(), static_cast<size_t>(got));
        if (!deflated) {
            // Stored data must fit the room left: with size 10 and 8 bytes done, a chunk of 4 is
            // refused before it is copied.
            ok = static_cast<size_t>(got) <= size - done;
            if (ok)
                std::memcpy(bytes + done, chunk.data(), static_cast<size_t>(got));
            done += ok ? static_cast<size_t>(got) : 0;
            continue;
        }
        inflater.next_in = chunk.data();
        inflater.avail_in = static_cast<uInt>(got);
        inflater.next_out = bytes + done;
        inflater.avail_out = static_cast<uInt>(size - done);
        const int inflated = inflate(&inflater, Z_NO_FLUSH);
        done = size - inflater.avail_out;
        ended = inflated == Z_STREAM_END;
        // More data than the entry holds, or a stream that ended before its data did.
        ok = (inflated == Z_OK || ended) && (inflater.avail_in == 0 || (ended && done == size));
        if (ended)
            break;
    }
    if (deflated && bytes)
        inflateEnd(&inflater);
    unzCloseCurrentFile(z);
    // Both a short result and a wrong CRC fail. A stored entry has no end mark, so `ended` starts
    // true for it and the size and CRC decide.
    if (ok && (!ended || done != size || crc32(0L, bytes, static_cast<uInt>(size)) != info.crc))
        ok = false;
    if (!ok) {
        std::free(bytes);
        fault = "its data is damaged";
        return nullptr;
    }
    return bytes;
}

}  // namespace

bool CAssetArchive::initSystem()
{
    return true;
}

void CAssetArchive::shutdownSystem() {}

// Null when the zip does not open. Otherwise the caller holds the archive until close(); it is not
// made the current one here.
CAssetArchive* CAssetArchive::open(const std::string& path, const char* password)
{
    ScopedWorkCost cost(WorkKind::files);
    unzFile zip = unzOpen(path.c_str());
    if (!zip)
        return nullptr;
    CAssetArchive* archive = new CAssetArchive;
    archive->zip = zip;
    archive->path = path;
    if (!archive->loadIndexFile(path + ".cnt") || archive->indexMissesEntries()) {
        ArchiveLock lock;
        archive->scanDirectory();
    }
    if (password) {
        archive->hasPassword = true;
        archive->password = password;
    }
    return archive;
}

// Each line is name|size|position, for example "a.png|120|4096"; lines without three fields are
// skipped. The position is the entry's place in the zip directory, as scanDirectory() gets it from
// unzGetOffset64, not the place of its data.
bool CAssetArchive::loadIndexFile(const std::string& indexPath)
{
    uint8_t* data = nullptr;
    int32_t size = readPackedFile(indexPath, &data);
    if (!data || size <= 0) {
        delete[] data;
        return false;
    }
    const char* text = reinterpret_cast<const char*>(data);
    std::string content(text, strnlen(text, static_cast<size_t>(size)));
    delete[] data;

    for (const std::string& line : splitString(content, "\n")) {
        std::vector<std::string> fields = splitString(line, "|");
        if (fields.size() != 3)
            continue;
        Entry entry;
        entry.name = fields[0];
        entry.size = toInt64(fields[1]);
        entry.position = static_cast<uint32_t>(toInt64(fields[2]));
        index.emplace(entry.name, entry);  // an earlier line of the same name stays
    }
    if (index.empty())
        log(engineTag, "the index " + indexPath + " holds no entry; scanning " + path);
    return !index.empty();
}

// Compares counts only: 3 indexed names against 5 directory entries call for a scan. Wrong
// positions or sizes go unnoticed here and show up in readEntry(). If the directory's count cannot
// be read, the index is kept.
bool CAssetArchive::indexMissesEntries() const
{
    unz_global_info64 info;
    if (unzGetGlobalInfo64(static_cast<unzFile>(zip), &info) != UNZ_OK || index.size() >= info.number_entry)
        return false;
    log(engineTag,
        "the index of " + path + " lists " + std::to_string(index.size()) + " of the " +
            std::to_string(info.number_entry) + " entries of its directory; scanning it");
    return true;
}

// The walk moves the handle's current entry, and clearing the index ends all references to its
// entries. An unreadable entry stops the walk with what was found so far, and of two equal names
// the first stays.
void CAssetArchive::scanDirectory()
{
    index.clear();
    scanned = true;
    unzFile z = static_cast<unzFile>(zip);
    for (int result = unzGoToFirstFile(z); result == UNZ_OK; result = unzGoToNextFile(z)) {
        unz_file_info64 info;
        Entry entry;
        if (!currentEntryInfo(z, info, entry.name))
            break;
        entry.size = static_cast<int64_t>(info.uncompressed_size);
        entry.position = static_cast<uint32_t>(unzGetOffset64(z));
        index.emplace(entry.name, entry);
    }
}

bool CAssetArchive::contains(CAssetArchive* archive, const std::string& name)
{
    if (!archive)
        return false;
    ArchiveLock lock;
    return archive->index.count(name) != 0;
}

// Sets indexDisagrees only when the position leads to no readable entry or to one with another
// name or size. Other failures leave it false, so read() does not scan again for damaged data.
CAssetData* CAssetArchive::readEntry(const Entry& entry, bool* indexDisagrees)
{
    *indexDisagrees = false;
    unzFile z = static_cast<unzFile>(zip);
    unz_file_info64 info;
    std::string name;
    if (unzSetOffset64(z, entry.position) != UNZ_OK || !currentEntryInfo(z, info, name) || name != entry.name ||
        static_cast<uint64_t>(entry.size) != info.uncompressed_size) {
        *indexDisagrees = true;
        return nullptr;
    }
    // A directory size beyond the int64 range turns negative when scanned, hence the check below
    // 0.
    if (entry.size < 0 || entry.size > maxEntrySize) {
        log(engineTag,
            "the entry " + entry.name + " of " + path + " states " + std::to_string(info.uncompressed_size) +
                " bytes, more than an entry may hold; it is not read");
        return nullptr;
    }
    const size_t size = static_cast<size_t>(entry.size);
    uint8_t* bytes = nullptr;
    if (info.flag & encryptedFlag) {
        if (!hasPassword) {
            log(engineTag, "the entry " + entry.name + " of " + path + " is encrypted and no password was given");
            return nullptr;
        }
        std::string fault;
        bytes = readDecrypted(z, info, password, size, fault);
        if (!bytes) {
            log(engineTag, "could not read the encrypted entry " + entry.name + " of " + path + ": " + fault);
            return nullptr;
        }
    } else {
        if (unzOpenCurrentFile(z) != UNZ_OK) {
            log(engineTag, "could not open the entry " + entry.name + " of " + path);
            return nullptr;
        }
        bytes = static_cast<uint8_t*>(std::calloc(size + 1, 1));
        int got = size == 0 || !bytes ? 0 : unzReadCurrentFile(z, bytes, static_cast<unsigned>(size));
        // Closing checks the CRC once every byte was read.
        int closed = unzCloseCurrentFile(z);
        if (!bytes || got < 0 || static_cast<size_t>(got) != size || closed != UNZ_OK) {
            log(engineTag, "the entry " + entry.name + " of " + path + " is damaged");
            std::free(bytes);
            return nullptr;
        }
    }
    // Both blocks come from the C allocator because freeData() returns them with free.
    CAssetData* result = static_cast<CAssetData*>(std::malloc(sizeof(CAssetData)));
    if (!result) {
        std::free(bytes);
        return nullptr;
    }
    result->size = entry.size;
    result->data = bytes;
    return result;
}

CAssetData* CAssetArchive::read(CAssetArchive* archive, const std::string& name)
{
    if (!archive)
        return nullptr;
    ScopedWorkCost cost(WorkKind::files);
    ArchiveLock lock;
    auto found = archive->index.find(name);
    if (found == archive->index.end())
        return nullptr;
    bool indexDisagrees = false;
    CAssetData* data = archive->readEntry(found->second, &indexDisagrees);
    // After a scan the index is the directory's own content, so a second scan could not help.
    if (!indexDisagrees || archive->scanned)
        return data;
    log(engineTag, "the index of " + archive->path + " does not match its directory at " + name + "; scanning it");
    archive->scanDirectory();
    // The scan rebuilt the index, so the earlier iterator is dead and the name is looked up anew.
    found = archive->index.find(name);
    if (found == archive->index.end())
        return nullptr;
    return archive->readEntry(found->second, &indexDisagrees);
}

void CAssetArchive::freeData(CAssetData* data)
{
    if (!data)
        return;
    std::free(data->data);
    std::free(data);
}

// Walks names in directory order: `first` starts over, otherwise the walk goes on from the
// handle's current entry. Entries of size 0, such as folders, are passed over. The returned
// pointer refers to one shared buffer that the next call overwrites, so copy the name to keep it.
const char* CAssetArchive::nextName(CAssetArchive* archive, bool first)
{
    if (!archive)
        return nullptr;
    static std::string nameBuffer;
    unzFile z = static_cast<unzFile>(archive->zip);
    bool start = first;
    for (;;) {
        ArchiveLock lock;
        if ((start ? unzGoToFirstFile(z) : unzGoToNextFile(z)) != UNZ_OK)
            return nullptr;
        start = false;
        unz_file_info64 info;
        if (!currentEntryInfo(z, info, nameBuffer))
            return nullptr;
        if (info.uncompressed_size != 0)
            return nameBuffer.c_str();
    }
}

void CAssetArchive::close(CAssetArchive* archive)
{
    if (!archive)
        return;
    {
        ArchiveLock lock;
        unzClose(static_cast<unzFile>(archive->zip));
        archive->index.clear();
    }
    // Otherwise currentArchive() would hand out a deleted archive.
    if (activeArchive == archive)
        activeArchive = nullptr;
    delete archive;
}

CAssetArchive* currentArchive()
{
    return activeArchive;
}

void setCurrentArchive(CAssetArchive* archive)
{
    activeArchive = archive;
}

// The relative name is looked up in the working directory. Null when it does not open; the caller
// still has to pass the result to setCurrentArchive().
CAssetArchive* mountDataArchive()
{
    return CAssetArchive::open("data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
}
