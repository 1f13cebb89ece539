/*
 * Builds a TinyXML document through a stack of open elements and turns it into text. create stacks
 * the root, pushElement links a new child under the top element and stacks it, and popElement
 * uncovers the parent again. The typed setAttribute overloads convert their value and end in the
 * string overload, which writes to the top element. The document owns the elements and the stack
 * merely points into it, so deleting the writer frees the whole tree.
 */
#include "CXmlWriter.h"

#include "TextUtils.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>

CXmlWriter* CXmlWriter::create(const std::string&, const std::string& rootName)
{
    CXmlWriter* writer = new (std::nothrow) CXmlWriter;
    if (!writer)
        return nullptr;
    writer->doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement(rootName.c_str());
    writer->doc.LinkEndChild(root);
    // The root has to be on the stack before the writer is handed out, because pushElement and
    // setAttribute use open.back() without testing for an empty stack.
    writer->open.push_back(root);
    return writer;
}

void CXmlWriter::pushElement(CXmlWriter* writer, const std::string& name)
{
    if (!writer)
        return;
    TiXmlElement* element = new TiXmlElement(name.c_str());
    // LinkEndChild links this very object and takes ownership of it, so the pointer stacked next
    // stays valid as long as the document keeps the element.
    writer->open.back()->LinkEndChild(element);
    writer->open.push_back(element);
}

void CXmlWriter::popElement(CXmlWriter* writer)
{
    // With root, a and b open, two pops leave the root and a third changes nothing, so the stack
    // does not become empty.
    if (writer && writer->open.size() > 1)
        writer->open.pop_back();
}

void CXmlWriter::popElement(CXmlWriter* writer, const std::string&)
{
    popElement(writer);
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, const std::string& value)
{
    if (writer)
        writer->open.back()->SetAttribute(name.c_str(), value.c_str());
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, const char* value)
{
    // The explicit std::string selects the string overload; passing the plain pointer on would
    // call this function again without end.
    setAttribute(writer, name, std::string(value ? value : ""));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, int32_t value)
{
    setAttribute(writer, name, toString(value));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, int64_t value)
{
    setAttribute(writer, name, toString(static_cast<long long>(value)));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, long long value)
{
    setAttribute(writer, name, toString(value));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, double value)
{
    // Narrowing limits the precision: 16777217.0 is written as 16777216.000000.
    setAttribute(writer, name, static_cast<float>(value));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, float value)
{
    // Fixed notation with six decimals, whatever the process locale says.
    char text[64];
    // The longest float needs 47 characters (sign, 39 digits, point, six decimals), so 64 are
    // enough. to_chars adds no terminator, which is why the string is built from a pointer range;
    // on an error the range is empty.
    std::to_chars_result result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    setAttribute(writer, name, std::string(text, result.ec == std::errc() ? result.ptr : text));
}

void CXmlWriter::setAttribute(CXmlWriter* writer, const std::string& name, bool value)
{
    setAttribute(writer, name, boolToString(value));
}

void CXmlWriter::setNamed(CXmlWriter* writer, const NamedFloat& named)
{
    setAttribute(writer, named.name, named.value);
}

void CXmlWriter::setNamed(CXmlWriter* writer, const NamedInt64& named)
{
    setAttribute(writer, named.name, static_cast<int64_t>(named.value));
}

void CXmlWriter::setNamed(CXmlWriter* writer, const NamedBool& named)
{
    setAttribute(writer, named.name, named.value);
}

std::string CXmlWriter::streamText() const
{
    std::ostringstream text;
    text << doc;
    return text.str();
}

std::string CXmlWriter::fileText() const
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&bytes, &size);
    if (!memory)
        return std::string();
    doc.SaveFile(memory);
    // The stream must be closed before bytes and size are read, since they are only brought up to
    // date by a flush or close. The buffer comes from malloc and is released with free.
    std::fclose(memory);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

void CXmlWriter::destroy(CXmlWriter* writer)
{
    delete writer;
}
