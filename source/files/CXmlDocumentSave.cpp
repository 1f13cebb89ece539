#include "CXmlDocument.h"

#include "CXmlWriter.h"
#include "Log.h"
#include "PackedFile.h"
#include "StoragePaths.h"

bool CXmlDocument::savePacked(CXmlWriter* writer, const std::string& path, const std::string&,
                              std::vector<uint8_t>* image)
{
    if (!writer) {
        log(engineTag, "nothing to save as " + path);
        return false;
    }
    // The stored length takes in the terminating NUL, so the record reads back as text.
    std::string text = writer->streamText();
    CXmlWriter::destroy(writer);
    return writePackedFile(path, reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<int32_t>(text.size() + 1),
                           image);
}

namespace {

bool savePlainText(CXmlWriter* writer, const std::string& target)
{
    std::string text = writer->fileText();
    CXmlWriter::destroy(writer);
    if (text.empty()) {
        log(engineTag, "could not print the document for " + target);
        return false;
    }
    return writeFileReplacing(target, text.data(), text.size());
}

}  // namespace

bool CXmlDocument::savePlain(CXmlWriter* writer, const std::string& path)
{
    if (!writer)
        return false;
    bool written = savePlainText(writer, writePath(path));
    syncAfterWrite();
    return written;
}

bool CXmlDocument::saveAndFree(CXmlWriter* writer, const std::string& path)
{
    return writer ? savePlainText(writer, path) : false;
}

void CXmlDocument::free(CXmlWriter* writer)
{
    CXmlWriter::destroy(writer);
}
