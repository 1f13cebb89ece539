/*
 * Turns a writer's document into text and stores it as a packed record or as plain text. The text
 * is copied out first, then the writer is destroyed and only then the file is written, so the
 * caller must not use the writer after a save, even a failed one.
 */
#include "CXmlDocument.h"

#include "CXmlWriter.h"
#include "Log.h"
#include "PackedFile.h"
#include "StoragePaths.h"

bool CXmlDocument::savePacked(CXmlWriter* writer, const std::string& path, const std::string&,
                              std::vector<uint8_t>* image, std::string* failure)
{
    if (!writer) {
        log(engineTag, "nothing to save as " + path);
        if (failure)
            *failure = path + ": nothing to save";
        return false;
    }
    // The stored length takes in the terminating NUL, so the record reads back as text.
    std::string text = writer->streamText();
    CXmlWriter::destroy(writer);
    // The string keeps a NUL after its text, so size() + 1 bytes can be read: a text of 4
    // characters is stored as 5 bytes.
    return writePackedFile(path, reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<int32_t>(text.size() + 1),
                           image, failure);
}

namespace {

bool savePlainText(CXmlWriter* writer, const std::string& target, std::string* failure)
{
    std::string text = writer->fileText();
    CXmlWriter::destroy(writer);
    // Empty text is refused before the write, so the existing file is not replaced by an empty
    // one.
    if (text.empty()) {
        log(engineTag, "could not print the document for " + target);
        if (failure)
            *failure = target + ": the document could not be printed";
        return false;
    }
    return writeFileReplacing(target, text.data(), text.size(), failure);
}

}  // namespace

bool CXmlDocument::savePlain(CXmlWriter* writer, const std::string& path, std::string* failure)
{
    if (!writer) {
        if (failure)
            *failure = path + ": nothing to save";
        return false;
    }
    bool written = savePlainText(writer, writePath(path), failure);
    // Runs after a failed write too.
    syncAfterWrite();
    return written;
}

bool CXmlDocument::saveAndFree(CXmlWriter* writer, const std::string& path)
{
    return writer ? savePlainText(writer, path, nullptr) : false;
}

void CXmlDocument::free(CXmlWriter* writer)
{
    CXmlWriter::destroy(writer);
}
