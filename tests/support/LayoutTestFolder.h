#pragma once

#include <string>
#include <vector>

#include "CLayOutObjListener.h"
#include "CLayoutObj.h"
#include "CSpriteBatch.h"
#include "DrawingSpyRenderer.h"
#include "DrawingTestActivity.h"
#include "Sprite.h"
#include "TempFolder.h"

// A program folder for the GUI tests, made the current directory: the layout fixtures under
// "layouts/", the small fixture font as "fonts/small" (line height 14, baseline 3, A and B 10
// wide), and pictures written on request. Beside it an activity on the 1920 x 1080 canvas with a
// resource manager and a global sprite batch over a drawing spy; the batch is not flushed by
// the tests, so what a draw queued can be read back with queued().
class LayoutTestFolder
{
public:
    LayoutTestFolder();
    ~LayoutTestFolder();
    LayoutTestFolder(const LayoutTestFolder&) = delete;
    LayoutTestFolder& operator=(const LayoutTestFolder&) = delete;

    void picture(const std::string& name, int width, int height);  // name + ".png", plain white
    void file(const std::string& name, const std::string& content);
    std::vector<Sprite*> queued() const;  // the sprite batch's entries in queue order

    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    DrawingTestActivity activity;
    DrawingSpyRenderer spy{&activity};
};

// A layout listener that writes down what it hears, one "event:node name" entry each; the
// nodes it makes are plain ones.
class RecordingLayoutListener : public CLayOutObjListener
{
public:
    std::vector<std::string> events;
    int made = 0;

    CLayoutObj* createObject() override
    {
        ++made;
        return new CLayoutObj();
    }
    void onObjectCreated(const std::string& element, CLayoutObj* node, TiXmlElement*) override
    {
        events.push_back("created:" + element + ":" + node->name);
    }
    void onObjectDestroyed(CLayoutObj* node) override { events.push_back("destroyed:" + node->name); }
    void onBeforeDraw(CLayoutObj* node, const Color&) override { events.push_back("before:" + node->name); }
    void onLayoutDone(CLayoutObj* node) override { events.push_back("done:" + node->name); }
    void onAfterDraw(CLayoutObj* node, const Color&) override { events.push_back("after:" + node->name); }
};
