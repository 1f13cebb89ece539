#pragma once

#include <cstdint>
#include <map>
#include <string>

// A whole archive entry in memory. Both the record and the bytes come from the C allocator and
// belong to the caller until CAssetArchive::freeData. The bytes are followed by one NUL that the
// size does not count.
struct CAssetData
{
    int64_t size;
    uint8_t* data;
};

// The mounted zip data archive ("data.bin") with its name index. The index comes from the packed
// file named after the archive with ".cnt" appended ("name|size|position" lines); without a usable
// one, when it lists fewer entries than the zip's directory holds, or when it disagrees with the
// directory at a read, the directory is scanned instead. Names are exact and case-sensitive. One
// process-wide lock serialises every look-up and read of every archive, since a zip handle has
// one current entry that every read moves.
class CAssetArchive
{
public:
    struct Entry
    {
        int64_t size;       // uncompressed size
        uint32_t position;  // place in the central directory, as unzGetOffset64 reports it
        std::string name;
    };

    // Larger entries are refused before anything is allocated for them: no file of the game
    // comes near it, and a damaged directory may state any size.
    static constexpr int64_t maxEntrySize = int64_t(256) << 20;

    static bool initSystem();      // true; nothing to set up on this host
    static void shutdownSystem();  // nothing to release on this host

    // A new archive, or null when the zip cannot be opened. The password is kept for entries
    // that are flagged as encrypted (the traditional zip cipher); the others are read without it.
    static CAssetArchive* open(const std::string& path, const char* password);
    static void close(CAssetArchive* archive);

    static bool contains(CAssetArchive* archive, const std::string& name);
    // The whole entry, or null when the archive lacks it or it cannot be read whole and intact.
    static CAssetData* read(CAssetArchive* archive, const std::string& name);
    static void freeData(CAssetData* data);

    // The name of the first (first = true) or next entry of non-zero size in zip order, valid
    // until the next call; null at the end, on an error or for a null archive. A read between
    // two calls moves the iteration.
    static const char* nextName(CAssetArchive* archive, bool first);

    size_t entryCount() const { return index.size(); }

private:
    CAssetArchive() = default;
    ~CAssetArchive() = default;

    bool loadIndexFile(const std::string& indexPath);
    bool indexMissesEntries() const;  // fewer names than the directory holds entries
    void scanDirectory();
    CAssetData* readEntry(const Entry& entry, bool* indexDisagrees);

    void* zip = nullptr;  // the minizip handle
    std::string path;
    bool hasPassword = false;
    std::string password;
    bool scanned = false;  // the index already comes from the directory
    std::map<std::string, Entry> index;
};

// The archive that file opening falls back to (the activity's; null: the disk only).
CAssetArchive* currentArchive();
void setCurrentArchive(CAssetArchive* archive);

// Mounts the program's data archive "data.bin" beside the program, with the password of the
// build settings. Null when there is none.
CAssetArchive* mountDataArchive();
