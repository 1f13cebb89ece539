#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

class CAssetArchive;
class CFileHandle;
class CXmlWriter;

// Loading, parsing, saving and freeing of XML documents. The loaders return a new document that
// the caller frees with CXmlDocument::free, or null when the text is missing or does not parse.
// A parse error with a location shows the requester "xml Parsing error" with the name, row and
// column.
class CXmlDocument
{
public:
    // The archive's entry when an archive is given and holds the path (a parse error there does not
    // try the disk); otherwise the file that CFileHandle::openRead finds.
    static TiXmlDocument* load(const std::string& path, CAssetArchive* archive);
    static TiXmlDocument* loadFromDisk(const std::string& path);  // the local file only
    // The archive's entry only (null without an archive).
    static TiXmlDocument* loadFromArchive(const std::string& path, CAssetArchive* archive);
    // The local file (a stored record first), else what CFileHandle::openRead finds.
    static TiXmlDocument* loadLocalFirst(const std::string& path);
    static TiXmlDocument* openOrCreate(const std::string& path);  // the same as loadLocalFirst
    // The whole content of an open handle, which stays open.
    static TiXmlDocument* loadFromFile(CFileHandle* handle);
    static TiXmlDocument* loadPacked(const std::string& path);  // a packed record
    static TiXmlDocument* loadPackedFromMemory(const uint8_t* image, size_t imageLength);
    // Parses NUL-terminated text; `name` (may be null) heads the error requester.
    static TiXmlDocument* parse(const char* text, const char* name);
    static void free(TiXmlDocument* document);
    static void free(CXmlWriter* writer);  // discards a writer's document unsaved

    static TiXmlElement* rootElement(TiXmlDocument* document);  // the first element; null when none

    // The saves end the writer's life, whatever their result. Each file is replaced whole, only
    // once the new text is on the disk; a failure is logged and gives false, and the old file stays;
    // `failure`, when given, then receives the file's path and the reason ("PATH: REASON").
    // The packed record holds the one-line text with its NUL; `image` receives the packed image.
    static bool savePacked(CXmlWriter* writer, const std::string& path, const std::string& rootName,
                           std::vector<uint8_t>* image = nullptr, std::string* failure = nullptr);
    // Plain text (one node per line), at the path the write-path hook gives.
    static bool savePlain(CXmlWriter* writer, const std::string& path, std::string* failure = nullptr);
    // Plain text at the path itself.
    static bool saveAndFree(CXmlWriter* writer, const std::string& path);
};
