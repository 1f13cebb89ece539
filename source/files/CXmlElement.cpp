/*
 * Reads typed attribute values and child lists from a parsed TinyXML tree. The typed getters go
 * through getAttribute, which turns a null element or an absent attribute into an empty string; an
 * empty string then selects the fallback before any conversion is tried. The ...Attribute
 * functions put a null check in front of the get... functions, and readNamed stores their result
 * in the caller's struct. Nothing is kept between calls, and the element pointers handed out still
 * belong to the tree.
 */
#include "CXmlElement.h"

#include "TextUtils.h"

std::string CXmlElement::getAttribute(const TiXmlElement* element, const std::string& name)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    // Attribute gives null for an absent name, and building a std::string from null is undefined,
    // hence this second test.
    return value ? std::string(value) : std::string();
}

std::string CXmlElement::getString(const TiXmlElement* element, const std::string& name, const std::string& fallback)
{
    std::string text = getAttribute(element, name);
    return text.empty() ? fallback : text;
}

int64_t CXmlElement::getInt64(const TiXmlElement* element, const std::string& name, int64_t fallback)
{
    std::string text = getAttribute(element, name);
    // The fallback depends on emptiness alone. Text that is present but not a number still goes to
    // toInt64, so "abc" with fallback 5 does not give 5.
    return text.empty() ? fallback : toInt64(text);
}

float CXmlElement::getFloat(const TiXmlElement* element, const std::string& name, float fallback)
{
    std::string text = getAttribute(element, name);
    return text.empty() ? fallback : static_cast<float>(parseDouble(text));
}

bool CXmlElement::getBool(const TiXmlElement* element, const std::string& name, bool fallback)
{
    std::string text = getAttribute(element, name);
    return text.empty() ? fallback : parseBool(text);
}

int64_t CXmlElement::int64Attribute(const TiXmlElement* element, const std::string& name, int64_t fallback)
{
    // With fallback 7, a null element gives 0, while an element that lacks the attribute gives 7.
    return element ? getInt64(element, name, fallback) : 0;
}

float CXmlElement::floatAttribute(const TiXmlElement* element, const std::string& name, float fallback)
{
    return element ? getFloat(element, name, fallback) : 0.0f;
}

bool CXmlElement::boolAttribute(const TiXmlElement* element, const std::string& name, bool fallback)
{
    return element ? getBool(element, name, fallback) : false;
}

int64_t CXmlElement::getInt64Hex(const TiXmlElement* element, const std::string& name)
{
    std::string text = getAttribute(element, name);
    if (text.empty())
        return 0;
    // "#FF8000" becomes "0xFF8000" and gives 16744448. Text without the leading "#" is passed on
    // unchanged, so hexadecimal digits alone are not read as hexadecimal.
    return toInt64(text[0] == '#' ? replaceAll(text, "#", "0x") : text);
}

float CXmlElement::readNamed(const TiXmlElement* element, NamedFloat& named, float fallback)
{
    // The previous named.value does not serve as a default: it is overwritten even for a null
    // element, with 0.
    named.value = floatAttribute(element, named.name, fallback);
    return named.value;
}

int64_t CXmlElement::readNamed(const TiXmlElement* element, NamedInt64& named, int64_t fallback)
{
    named.value = int64Attribute(element, named.name, fallback);
    return named.value;
}

bool CXmlElement::readNamed(const TiXmlElement* element, NamedBool& named, bool fallback)
{
    named.value = boolAttribute(element, named.name, fallback);
    return named.value;
}

std::vector<TiXmlElement*> CXmlElement::children(TiXmlElement* element)
{
    // The list is complete before the caller sees it, so the caller can unlink or delete a child
    // while going through it without breaking the sibling walk.
    std::vector<TiXmlElement*> list;
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        list.push_back(child);
    return list;
}

std::vector<TiXmlElement*> CXmlElement::childrenNamed(TiXmlElement* element, const std::string& name)
{
    std::vector<TiXmlElement*> list;
    // The name is given to both the first and the next look-up; without it in the second, siblings
    // of other names would enter the list.
    for (TiXmlElement* child = element ? element->FirstChildElement(name.c_str()) : nullptr; child;
         child = child->NextSiblingElement(name.c_str()))
        list.push_back(child);
    return list;
}

TiXmlElement* CXmlElement::findChildWithAttribute(TiXmlElement* element, const std::string& childName,
                                                  const std::string& attributeName, const std::string& value)
{
    for (TiXmlElement* child : childrenNamed(element, childName)) {
        const char* text = child->Attribute(attributeName.c_str());
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined. The comparison is textual, so "1" does not match "01".
        if (text && value == text)
            return child;
    }
    return nullptr;
}
