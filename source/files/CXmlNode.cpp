/*
 * Wraps single TinyXML steps and value look-ups in a null test, so the result of one call can be
 * passed straight to the next.
 */
#include "CXmlNode.h"

TiXmlElement* CXmlNode::firstChild(TiXmlNode* node)
{
    return node ? node->FirstChildElement() : nullptr;
}

TiXmlElement* CXmlNode::nextSibling(TiXmlNode* node)
{
    return node ? node->NextSiblingElement() : nullptr;
}

std::string CXmlNode::value(const TiXmlNode* node)
{
    return node ? node->ValueStr() : std::string();
}

std::string CXmlNode::text(const TiXmlNode* node)
{
    // Only the first child counts: for <a><b/>x</a> the result is "b", not "x".
    const TiXmlNode* child = node ? node->FirstChild() : nullptr;
    return child ? child->ValueStr() : std::string();
}

TiXmlElement* CXmlNode::findChild(TiXmlNode* node, const std::string& name)
{
    return node ? node->FirstChildElement(name.c_str()) : nullptr;
}
