#include "CXmlDocument.h"

#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "PackedFile.h"
#include "Requester.h"
#include "StoragePaths.h"

#include <cstdlib>

namespace {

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
    TiXmlDocument* document = new TiXmlDocument;
    document->Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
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
