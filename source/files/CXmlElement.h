#pragma once

#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

struct NamedFloat;
struct NamedInt64;
struct NamedBool;

// Attribute getters and child lists over a TinyXML element. Every getter takes its attribute's
// text first; an absent attribute and an empty value are the same. Integers take their base from
// the prefix ("0x" hexadecimal, a leading 0 octal, else decimal) and stop at the first character
// that does not fit; floats use the engine's decimal reader; booleans are true for "true" in any
// letter case and "1", false for other text.
//
// Two groups differ for a null element: the get... group returns its default, the ...Attribute
// group returns 0 or false (and its default only for a missing or empty attribute).
class CXmlElement
{
public:
    static std::string getAttribute(const TiXmlElement* element, const std::string& name);  // "" when absent

    static std::string getString(const TiXmlElement* element, const std::string& name, const std::string& fallback);
    static int64_t getInt64(const TiXmlElement* element, const std::string& name, int64_t fallback = 0);
    static float getFloat(const TiXmlElement* element, const std::string& name, float fallback = 0.0f);
    static bool getBool(const TiXmlElement* element, const std::string& name, bool fallback);

    static int64_t int64Attribute(const TiXmlElement* element, const std::string& name, int64_t fallback = 0);
    static float floatAttribute(const TiXmlElement* element, const std::string& name, float fallback = 0.0f);
    static bool boolAttribute(const TiXmlElement* element, const std::string& name, bool fallback);

    // Text beginning with "#" is hexadecimal (every "#" becomes "0x"), other text as getInt64;
    // 0 for a null element or a missing or empty attribute.
    static int64_t getInt64Hex(const TiXmlElement* element, const std::string& name);

    // Fills a named value from the attribute of its name (the ...Attribute rules) and returns it.
    static float readNamed(const TiXmlElement* element, NamedFloat& named, float fallback);
    static int64_t readNamed(const TiXmlElement* element, NamedInt64& named, int64_t fallback);
    static bool readNamed(const TiXmlElement* element, NamedBool& named, bool fallback);

    // Child elements in document order (comments and text are skipped); empty for null.
    static std::vector<TiXmlElement*> children(TiXmlElement* element);
    static std::vector<TiXmlElement*> childrenNamed(TiXmlElement* element, const std::string& name);
    // The first child of that name whose attribute has exactly that value; null when none.
    static TiXmlElement* findChildWithAttribute(TiXmlElement* element, const std::string& childName,
                                                const std::string& attributeName, const std::string& value);
};
