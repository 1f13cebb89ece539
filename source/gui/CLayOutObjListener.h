#pragma once

#include <string>
#include <tinyxml.h>

class CLayoutObj;
class Color;

// What the owner of a layout tree hears from it. The reader asks the owner's listener to make
// child nodes and reports each node read; finishLayout tells each node's own listener that its
// file is complete; drawing and destruction tell the node's listener.
class CLayOutObjListener
{
public:
    virtual CLayoutObj* createObject() = 0;  // a node for a child element
    virtual void onObjectCreated(const std::string& elementName, CLayoutObj* node, TiXmlElement* element) = 0;
    virtual void onObjectDestroyed(CLayoutObj* node) = 0;
    virtual void onBeforeDraw(CLayoutObj* node, const Color& colour) = 0;
    virtual void onLayoutDone(CLayoutObj* node) = 0;
    virtual void onAfterDraw(CLayoutObj* node, const Color& colour) = 0;  // before the children

protected:
    ~CLayOutObjListener() = default;  // listeners are never deleted through this interface
};
