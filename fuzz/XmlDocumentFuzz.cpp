// XML documents: any text through the parser (which must read no further than its end), every
// element's attributes through the getters, and the tree written back out and read again, which
// must give the same elements and values.
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlNode.h"
#include "CXmlWriter.h"
#include "FuzzSupport.h"
#include "TextBeforeAGuardPage.h"

#include <cctype>

namespace {

constexpr int maxCopiedDepth = 200;

void readAll(TiXmlElement* element)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        CXmlElement::getInt64(element, name, 7);
        CXmlElement::getInt64Hex(element, name);
        CXmlElement::getFloat(element, name, 2.5f);
        CXmlElement::getBool(element, name, true);
        CXmlElement::findChildWithAttribute(element, element->Value(), name, a->Value());
    }
    CXmlNode::text(element);
    CXmlElement::childrenNamed(element, element->Value());
    for (TiXmlElement* child : CXmlElement::children(element))
        readAll(child);
}

void copy(CXmlWriter* writer, TiXmlElement* element, int depth)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        CXmlWriter::setAttribute(writer, a->Name(), std::string(a->Value()));
    if (depth == maxCopiedDepth)
        return;
    for (TiXmlElement* child : CXmlElement::children(element)) {
        CXmlWriter::pushElement(writer, child->Value());
        copy(writer, child, depth + 1);
        CXmlWriter::popElement(writer);
    }
}

// TinyXML reads a lead byte and the bytes after it as one character whatever they are, so text
// that is not UTF-8 need not read back as it was written: only UTF-8 text is held to the round trip.
bool isUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Names as the game's writers give them: TinyXML passes over byte-order marks and other oddities
// in names when it reads, so only documents named this way are held to the round trip.
bool isPlainName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

bool hasPlainNames(TiXmlElement* element, int depth)
{
    if (!isPlainName(CXmlNode::value(element)))
        return false;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (!isPlainName(a->Name()))
            return false;
    if (depth == maxCopiedDepth)
        return true;
    for (TiXmlElement* child : CXmlElement::children(element))
        if (!hasPlainNames(child, depth + 1))
            return false;
    return true;
}

// The first difference between two trees, or "" when they hold the same elements and values.
std::string difference(TiXmlElement* a, TiXmlElement* b, int depth)
{
    if (CXmlNode::value(a) != CXmlNode::value(b))
        return "element " + CXmlNode::value(a) + " became " + CXmlNode::value(b);
    const TiXmlAttribute* x = a->FirstAttribute();
    const TiXmlAttribute* y = b->FirstAttribute();
    for (; x && y; x = x->Next(), y = y->Next())
        if (std::string(x->Name()) != y->Name() || std::string(x->Value()) != y->Value())
            return std::string("attribute ") + x->Name() + "=\"" + x->Value() + "\" became " + y->Name() + "=\"" +
                y->Value() + "\"";
    if (x || y)
        return "the attributes of " + CXmlNode::value(a) + " differ in number";
    if (depth == maxCopiedDepth)
        return "";
    std::vector<TiXmlElement*> first = CXmlElement::children(a), second = CXmlElement::children(b);
    if (first.size() != second.size())
        return "the children of " + CXmlNode::value(a) + " differ in number";
    for (size_t i = 0; i < first.size(); ++i) {
        std::string found = difference(first[i], second[i], depth + 1);
        if (!found.empty())
            return found;
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input;
    const std::string text = inputText(data, size);
    // The text ends right before a page that cannot be read: a parser that steps past its end
    // crashes here, uninstrumented as TinyXML is.
    TextBeforeAGuardPage guarded(text);
    TiXmlDocument* document = CXmlDocument::parse(guarded.text() ? guarded.text() : text.c_str(), "fuzz.xml");
    TiXmlElement* root = CXmlDocument::rootElement(document);
    if (root)
        readAll(root);
    if (root && isUtf8(text) && hasPlainNames(root, 0)) {
        CXmlWriter* writer = CXmlWriter::create("fuzz.xml", root->Value());
        copy(writer, root, 0);
        const std::string written = writer->streamText();
        CXmlDocument::free(writer);
        TiXmlDocument* again = CXmlDocument::parse(written.c_str(), "written");
        TiXmlElement* reread = CXmlDocument::rootElement(again);
        const std::string found = reread ? difference(root, reread, 0) : "it does not parse";
        if (!found.empty())
            fuzzFinding("a document written out does not read back the same (" + found + "): " + written);
        CXmlDocument::free(again);
    }
    CXmlDocument::free(document);
    return 0;
}
