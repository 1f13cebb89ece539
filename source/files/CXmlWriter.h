#pragma once

#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

struct NamedFloat;
struct NamedInt64;
struct NamedBool;

// Builds an XML document element by element: the element on top of the stack of open elements
// receives new children and attributes. Life: create; pushes, sets and pops; one save through
// CXmlDocument (savePacked, savePlain or saveAndFree), which deletes the writer. Every operation
// ignores a null writer. Numbers are written in the "C" form: integers in decimal, floats with
// six decimals (0.500000), booleans as "true" and "false".
class CXmlWriter
{
public:
    // A document of the declaration (version "1.0", encoding "UTF-8") and the root element, which
    // is current. The file name is not used.
    static CXmlWriter* create(const std::string& fileName, const std::string& rootName);

    static void pushElement(CXmlWriter* writer, const std::string& name);  // appends a child; it becomes current
    // The previous open element becomes current again; the root element stays current.
    static void popElement(CXmlWriter* writer);
    static void popElement(CXmlWriter* writer, const std::string& name);  // the name is not checked

    // Sets an attribute of the current element; setting it again keeps the last value.
    static void setAttribute(CXmlWriter* writer, const std::string& name, const std::string& value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, const char* value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, int32_t value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, int64_t value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, long long value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, float value);
    static void setAttribute(CXmlWriter* writer, const std::string& name, double value);  // written as a float
    static void setAttribute(CXmlWriter* writer, const std::string& name, bool value);

    static void setNamed(CXmlWriter* writer, const NamedFloat& named);
    static void setNamed(CXmlWriter* writer, const NamedInt64& named);
    static void setNamed(CXmlWriter* writer, const NamedBool& named);

    TiXmlDocument& document() { return doc; }

    // What the saves store: stream printing (one line, no indentation) and file printing (one
    // node per line, four blanks per level).
    std::string streamText() const;
    std::string fileText() const;

    static void destroy(CXmlWriter* writer);

private:
    CXmlWriter() = default;

    TiXmlDocument doc;
    std::vector<TiXmlElement*> open;  // not owned; open.front() is the root
};
