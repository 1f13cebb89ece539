#include "CAssetArchive.h"

#include "BuildSettings.h"
#include "CMutex.h"
#include "Log.h"
#include "PackedFile.h"
#include "TextUtils.h"
#include "WorkCosts.h"

#include <cstdlib>
#include <cstring>
#include <unzip.h>
#include <vector>

namespace {

CMutex& archiveLock()
{
    static CMutex lock;
    return lock;
}

class ArchiveLock
{
public:
    ArchiveLock() { archiveLock().lock(); }
    ~ArchiveLock() { archiveLock().unlock(); }
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;
};

CAssetArchive* activeArchive = nullptr;

// The current entry's information and its whole name (the directory allows names of any length).
bool currentEntryInfo(unzFile zip, unz_file_info64& info, std::string& name)
{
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

constexpr uLong encryptedFlag = 1;

}  // namespace

bool CAssetArchive::initSystem()
{
    return true;
}

void CAssetArchive::shutdownSystem() {}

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
    if (entry.size < 0 || entry.size > maxEntrySize) {
        log(engineTag,
            "the entry " + entry.name + " of " + path + " states " + std::to_string(info.uncompressed_size) +
                " bytes, more than an entry may hold; it is not read");
        return nullptr;
    }
    int opened;
    if (info.flag & encryptedFlag) {
        // Only an entry that says it is encrypted gets the password; this host's zip library
        // cannot decrypt, so such an entry does not open here.
        opened = hasPassword ? unzOpenCurrentFilePassword(z, password.c_str()) : UNZ_PARAMERROR;
        if (opened != UNZ_OK) {
            log(engineTag, "could not open the encrypted entry " + entry.name + " of " + path);
            return nullptr;
        }
    } else {
        opened = unzOpenCurrentFile(z);
        if (opened != UNZ_OK) {
            log(engineTag, "could not open the entry " + entry.name + " of " + path);
            return nullptr;
        }
    }
    const size_t size = static_cast<size_t>(entry.size);
    uint8_t* bytes = static_cast<uint8_t*>(std::calloc(size + 1, 1));
    CAssetData* result = static_cast<CAssetData*>(std::malloc(sizeof(CAssetData)));
    int got = size == 0 ? 0 : unzReadCurrentFile(z, bytes, static_cast<unsigned>(size));
    // Closing checks the CRC once every byte was read.
    int closed = unzCloseCurrentFile(z);
    if (!bytes || !result || got < 0 || static_cast<size_t>(got) != size || closed != UNZ_OK) {
        log(engineTag, "the entry " + entry.name + " of " + path + " is damaged");
        std::free(bytes);
        std::free(result);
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
    if (!indexDisagrees || archive->scanned)
        return data;
    log(engineTag, "the index of " + archive->path + " does not match its directory at " + name + "; scanning it");
    archive->scanDirectory();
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

CAssetArchive* mountDataArchive()
{
    return CAssetArchive::open("data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
}
