#include "CXmlDocument.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "Log.h"
#include "PackedFile.h"
#include "Requester.h"
#include "StoragePaths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// TinyXML steps over a whole UTF-8 sequence at once, so a text that ends inside one makes it read
// up to three bytes past the end; these NULs after the text stop it there.
constexpr size_t parserPadding = 8;

// TinyXML reads (and frees) nested elements by recursion: a document nested some tens of
// thousands deep runs it out of stack. No document of the game comes near this depth.
constexpr size_t maxElementDepth = 1000;

size_t skipPast(const char* text, size_t at, const char* end)
{
    const char* found = std::strstr(text + at, end);
    return found ? static_cast<size_t>(found - text) + std::strlen(end) : std::strlen(text);
}

// The deepest nesting of elements: start tags counted in, end tags and empty-element tags out;
// comments, CDATA sections, declarations and quoted attribute values are passed over.
size_t elementDepth(const char* text)
{
    size_t depth = 0, deepest = 0;
    for (size_t at = 0; text[at];) {
        if (text[at] != '<') {
            ++at;
        } else if (std::strncmp(text + at, "<!--", 4) == 0) {
            at = skipPast(text, at + 4, "-->");
        } else if (std::strncmp(text + at, "<![CDATA[", 9) == 0) {
            at = skipPast(text, at + 9, "]]>");
        } else if (text[at + 1] == '?' || text[at + 1] == '!' || text[at + 1] == '/') {
            if (text[at + 1] == '/' && depth > 0)
                --depth;
            at = skipPast(text, at + 1, ">");
        } else {
            deepest = std::max(deepest, ++depth);
            for (++at; text[at] && text[at] != '>'; ++at) {
                if (text[at] == '"' || text[at] == '\'') {
                    const char* close = std::strchr(text + at + 1, text[at]);
                    at = close ? static_cast<size_t>(close - text) : std::strlen(text) - 1;
                }
            }
            if (text[at] == '>' && text[at - 1] == '/')
                --depth;
            if (text[at])
                ++at;
        }
    }
    return deepest;
}

TiXmlDocument* parseHandleText(CFileHandle* handle, const char* name)
{
    char* text = CFileHandle::readAll(handle);
    TiXmlDocument* document = CXmlDocument::parse(text ? text : "", name);
    freeFileBuffer(text);
    return document;
}

// Parses what the handle holds and closes it; null for a null handle.
TiXmlDocument* parseOpened(CFileHandle* handle, const std::string& path)
{
    if (!handle)
        return nullptr;
    TiXmlDocument* document = parseHandleText(handle, path.c_str());
    CFileHandle::close(handle);
    return document;
}

// The archive's entry of that path; found tells whether the archive has it, whether or not it parses.
TiXmlDocument* parseEntry(const std::string& path, CAssetArchive* archive, bool& found)
{
    CAssetData* entry = archive ? CAssetArchive::read(archive, path) : nullptr;
    found = entry != nullptr;
    if (!entry)
        return nullptr;
    // The entry's bytes are followed by a NUL.
    TiXmlDocument* document = CXmlDocument::parse(reinterpret_cast<const char*>(entry->data), path.c_str());
    CAssetArchive::freeData(entry);
    return document;
}

}  // namespace

TiXmlDocument* CXmlDocument::parse(const char* text, const char* name)
{
    if (!text)
        return nullptr;
    if (elementDepth(text) > maxElementDepth) {
        log(engineTag,
            std::string(name ? name : "a document") + " nests its elements deeper than " +
                std::to_string(maxElementDepth) + "; it is not read");
        return nullptr;
    }
    const size_t length = std::strlen(text);
    std::vector<char> padded(length + parserPadding, '\0');
    std::memcpy(padded.data(), text, length);
    TiXmlDocument* document = new TiXmlDocument;
    document->Parse(padded.data(), nullptr, TIXML_DEFAULT_ENCODING);
    if (!document->Error())
        return document;
    // TinyXML counts rows and columns from 1; row 0 means the error has no location.
    if (document->ErrorRow() > 0)
        showMessage("xml Parsing error",
                    std::string(name ? name : "") + " row: " + std::to_string(document->ErrorRow()) +
                        " col: " + std::to_string(document->ErrorCol()) + "\n" + document->ErrorDesc());
    delete document;
    return nullptr;
}

TiXmlDocument* CXmlDocument::load(const std::string& path, CAssetArchive* archive)
{
    bool found = false;
    TiXmlDocument* document = parseEntry(path, archive, found);
    return found ? document : parseOpened(CFileHandle::openRead(path), path);
}

TiXmlDocument* CXmlDocument::loadFromDisk(const std::string& path)
{
    return parseOpened(CFileHandle::openReadDisk(path), path);
}

TiXmlDocument* CXmlDocument::loadFromArchive(const std::string& path, CAssetArchive* archive)
{
    bool found = false;
    return parseEntry(path, archive, found);
}

TiXmlDocument* CXmlDocument::loadLocalFirst(const std::string& path)
{
    CFileHandle* handle = CFileHandle::openReadLocal(path);
    if (!handle)
        handle = CFileHandle::openRead(path);
    if (handle) {
        TiXmlDocument* document = parseHandleText(handle, path.c_str());
        CFileHandle::close(handle);
        syncAfterRead();
        return document;
    }
    // Neither the disk nor the archive has it (or the name was refused): nothing else to try.
    return nullptr;
}

TiXmlDocument* CXmlDocument::openOrCreate(const std::string& path)
{
    return loadLocalFirst(path);
}

TiXmlDocument* CXmlDocument::loadFromFile(CFileHandle* handle)
{
    return handle ? parseHandleText(handle, nullptr) : nullptr;
}

TiXmlDocument* CXmlDocument::loadPacked(const std::string& path)
{
    uint8_t* data = nullptr;
    int32_t size = readPackedFile(path, &data);
    TiXmlDocument* document = size > 0 ? parse(reinterpret_cast<const char*>(data), nullptr) : nullptr;
    delete[] data;
    return document;
}

TiXmlDocument* CXmlDocument::loadPackedFromMemory(const uint8_t* image, size_t imageLength)
{
    uint8_t* data = nullptr;
    int32_t size = decodePackedImage(image, imageLength, &data);
    TiXmlDocument* document = size > 0 ? parse(reinterpret_cast<const char*>(data), nullptr) : nullptr;
    std::free(data);
    return document;
}

void CXmlDocument::free(TiXmlDocument* document)
{
    delete document;
}

TiXmlElement* CXmlDocument::rootElement(TiXmlDocument* document)
{
    return document ? document->FirstChildElement() : nullptr;
}
