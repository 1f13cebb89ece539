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
// TinyXML compares every attribute with each earlier one of its element, so its time grows with
// the square of their count (40,000 take seconds). No element of the game has more than a few
// dozen, and no document of it (records, settings, layouts, maps) comes near 4 MiB.
constexpr size_t maxAttributes = 1000;
constexpr size_t maxDocumentSize = 4u * 1024u * 1024u;

size_t skipPast(const char* text, size_t at, const char* end)
{
    const char* found = std::strstr(text + at, end);
    return found ? static_cast<size_t>(found - text) + std::strlen(end) : std::strlen(text);
}

struct DocumentShape
{
    size_t deepest = 0;     // the deepest nesting of elements
    size_t attributes = 0;  // the most attributes of one element
};

// One pass over the text: start tags counted in, end tags and empty-element tags out, and the
// '=' of each start tag outside its quoted values counted as its attributes; comments, CDATA
// sections and declarations are passed over.
DocumentShape shapeOf(const char* text)
{
    DocumentShape shape;
    size_t depth = 0;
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
            shape.deepest = std::max(shape.deepest, ++depth);
            size_t attributes = 0;
            for (++at; text[at] && text[at] != '>'; ++at) {
                if (text[at] == '=') {
                    ++attributes;
                } else if (text[at] == '"' || text[at] == '\'') {
                    const char* close = std::strchr(text + at + 1, text[at]);
                    at = close ? static_cast<size_t>(close - text) : std::strlen(text) - 1;
                }
            }
            shape.attributes = std::max(shape.attributes, attributes);
            if (text[at] == '>' && text[at - 1] == '/')
                --depth;
            if (text[at])
                ++at;
        }
    }
    return shape;
}

std::string nameOrDefault(const char* name)
{
    return name && *name ? name : "a document";
}

void logTooLarge(const std::string& name, uint64_t size)
{
    log(engineTag,
        name + " is not read: it holds " + std::to_string(size) + " bytes, more than the " +
            std::to_string(maxDocumentSize) + " that any document of the game has");
}

TiXmlDocument* parseHandleText(CFileHandle* handle, const char* name)
{
    const std::string shownName = name ? name : handle->getPath();
    // Refused before it is read: a huge (or sparse) file would otherwise be read whole.
    const uint64_t size = CFileHandle::size(handle);
    if (size > maxDocumentSize) {
        logTooLarge(shownName, size);
        return nullptr;
    }
    char* text = CFileHandle::readAll(handle);
    TiXmlDocument* document = CXmlDocument::parse(text ? text : "", shownName.c_str());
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
    const size_t length = std::strlen(text);
    if (length > maxDocumentSize) {
        logTooLarge(nameOrDefault(name), length);
        return nullptr;
    }
    const DocumentShape shape = shapeOf(text);
    if (shape.deepest > maxElementDepth) {
        log(engineTag,
            nameOrDefault(name) + " nests its elements deeper than " + std::to_string(maxElementDepth) +
                "; it is not read");
        return nullptr;
    }
    if (shape.attributes > maxAttributes) {
        log(engineTag,
            nameOrDefault(name) + " is not read: an element of it has " + std::to_string(shape.attributes) +
                " attributes, more than the " + std::to_string(maxAttributes) + " that any document of the game has");
        return nullptr;
    }
    std::vector<char> padded(length + parserPadding, '\0');
    std::memcpy(padded.data(), text, length);
    TiXmlDocument* document = new TiXmlDocument;
    document->Parse(padded.data(), nullptr, TIXML_DEFAULT_ENCODING);
    if (!document->Error())
        return document;
    log(engineTag,
        nameOrDefault(name) + " is not read: " + document->ErrorDesc() + " (row " +
            std::to_string(document->ErrorRow()) + ", column " + std::to_string(document->ErrorCol()) + ")");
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
    int32_t size = readPackedFile(path, &data, maxDocumentSize);
    TiXmlDocument* document = size > 0 ? parse(reinterpret_cast<const char*>(data), path.c_str()) : nullptr;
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
