/*
 * Finds data by name, asking the current archive before the file system. Both functions work
 * without an archive, and a file list is read the same way from either source apart from how its
 * lines are split.
 */
#include "FileLookup.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "StoragePaths.h"
#include "TextUtils.h"

#include <cstdio>
#include <cstring>

bool dataFileExists(const std::string& path)
{
    CAssetArchive* archive = currentArchive();
    if (archive && CAssetArchive::contains(archive, path))
        return true;
    if (CFileHandle* file = CFileHandle::openRead(path)) {
        CFileHandle::close(file);
        return true;
    }
    return false;
}

std::vector<std::string> listFiles(const std::string& folder)
{
    const std::string path = folder + "/files.txt";
    if (!CFileHandle::acceptName(path))
        return {};
    if (CAssetArchive* archive = currentArchive()) {
        if (CAssetData* entry = CAssetArchive::read(archive, path)) {
            // The entry's bytes are copied before it is freed, and a size of zero or less gives an
            // empty text.
            std::string text(reinterpret_cast<const char*>(entry->data),
                             entry->size > 0 ? static_cast<size_t>(entry->size) : 0u);
            CAssetArchive::freeData(entry);
            // One CR LF anywhere makes CR LF the separator for the whole text.
            return splitString(text, text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
        }
    }
    std::vector<std::string> names;
    std::FILE* file = std::fopen(resourcePath(path).c_str(), "r");
    if (!file)
        return names;
    char piece[300];
    while (std::fgets(piece, sizeof piece, file)) {
        size_t n = std::strlen(piece);
        // The length before the LF is cut: "a\r\n" gives 3 and loses both end characters, while a
        // lone "\r" gives 1 and is kept.
        size_t readLength = n;
        if (n > 0 && piece[n - 1] == '\n')
            piece[--n] = '\0';
        if (readLength >= 2 && n > 0 && piece[n - 1] == '\r')
            piece[--n] = '\0';
        names.emplace_back(piece, n);
    }
    std::fclose(file);
    return names;
}
