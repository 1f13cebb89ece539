#pragma once

#include <string>
#include <tinyxml.h>

// Null-safe walking of a parsed XML tree: every operation accepts null and then gives its empty
// result, so that look-ups can be chained.
class CXmlNode
{
public:
    static TiXmlElement* firstChild(TiXmlNode* node);   // the first child element
    static TiXmlElement* nextSibling(TiXmlNode* node);  // the next sibling element
    static std::string value(const TiXmlNode* node);    // an element's name, a text's text; "" for null
    static std::string text(const TiXmlNode* node);     // the value of the first child; "" when none
    // The first child element of exactly that name (case-sensitive).
    static TiXmlElement* findChild(TiXmlNode* node, const std::string& name);
};
