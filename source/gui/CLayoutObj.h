#pragma once

#include <cstdint>
#include <string>
#include <tinyxml.h>

#include "Color.h"
#include "Vector2D.h"

class CFont;
class CLayOutObjListener;
class CQuadRect;
class CSpriteAnimation;
class CTexture;

// One node of a layout tree read from an XML layout file: a rectangle on the design canvas
// (y down, absolute positions) that may show an image, a frame animation and a text, with
// children. A tree owns its nodes; destroyTree/destroyChain free them.
//
// A node's scroll offset is added to its position only when it is drawn or hit-tested. A
// child's offset is the offset given to its parent times the child's own scroll speed.
//
// Layout files: every element is one node; attributes name, width, height, dontscaleorigin,
// visible ("0" hides), halign/valign ("right"/"bottom", "center"), fontsize, font, blitting
// ("add..." is additive), rotate (degrees), alpha (percent), speed, xspeed, yspeed, pagex, pagey
// (pages of 2048 units), top, left, depth, scale (percent), text ("\n" breaks lines). Elements
// whose names begin with "include" (and have no font), "image" or "media" take a "source": an
// included layout file, a picture, or a frame folder with "fps".
class CLayoutObj
{
public:
    CLayoutObj();
    virtual ~CLayoutObj();  // frees what the node still holds; not its children
    CLayoutObj(const CLayoutObj&) = delete;
    CLayoutObj& operator=(const CLayoutObj&) = delete;

    void reset();  // every field to its default (the scratch objects are kept)

    // --- reading ---------------------------------------------------------------------
    // The tree of a layout file: found on disk as it is named or with ".xml", else in the
    // current data archive; null (and a log line) when none of them parses or it has no root.
    static CLayoutObj* load(const std::string& fileName, int x, int y, bool dontScaleOrigin, float speedX,
                            float speedY);
    // Reads a layout file (archive first, then disk) into this node; false when not found or
    // when the file is already being included further up (an include loop).
    bool include(const std::string& fileName, int x, int y, float speedX, float speedY);
    static void readElement(CLayoutObj* owner, CLayoutObj* node, TiXmlElement* element, bool dontScaleOrigin,
                            float parentX, float parentY, float speedX, float speedY);
    // Tells the listeners and stores the initial geometry, for n, its children and its siblings.
    static void finishLayout(CLayoutObj* n);

    // --- content ---------------------------------------------------------------------
    void setImage(CTexture* texture);
    void setText(const std::string& text, float newScale);  // a scale of -1 or less keeps the scale
    void setTextU32(const std::u32string& text, float newScale);
    void setAnimation(CSpriteAnimation* newAnimation);           // owned from now on
    void setSourceRect(float sx, float sy, float sw, float sh);  // only this part of the image is drawn
    void setListener(CLayOutObjListener* l) { listener = l; }

    void applyAlignment();
    void setPosition(const Vector2D& p);
    void setPosition(int px, int py);
    float getX() const { return position->x + scrollX; }
    float getY() const { return position->y + scrollY; }

    void applyImageScale(float s);
    void setTreeScale(float s);   // this node, its siblings and all their subtrees
    void setAlpha(float a);       // this node and its subtree
    void setChainAlpha(float a);  // also the following siblings and their subtrees

    // --- hit tests (strict overlap: touching edges do not count) ----------------------
    bool contains(const Vector2D& p) const;
    bool containsPoint(float px, float py) const;
    bool overlapsRect(float rx, float ry, float rw, float rh) const;
    bool overlaps(const CLayoutObj* other) const;
    bool overlapsQuad(const CQuadRect& r) const;

    // --- tree --------------------------------------------------------------------------
    CLayoutObj* findChild(const std::string& childName);  // pre-order over this subtree
    void insertAfter(CLayoutObj* n);
    void unlink();
    static void destroyChain(CLayoutObj* n);  // n, its subtree and its following siblings
    static void destroyTree(CLayoutObj* n);   // n and its subtree
    void unloadTextures();
    void reloadTextures();
    void update(float dt);       // frame animations of this node and its subtree
    void updateChain(float dt);  // also the following siblings

    // --- scrolling ---------------------------------------------------------------------
    void applyScroll(float sx, float sy);
    void setScroll(float sx, float sy);
    void setScrollWithSiblings(float sx, float sy);
    void setScrollKeepFirstChild(float sx, float sy);
    void setScrollX(float sx);
    void setScrollXWithSiblings(float sx);
    void scrollBy(float dx, float dy);
    void scrollBySpeed(float dx, float dy);
    void scrollWithSiblingsBy(float dx, float dy);
    void scrollChainBy(float dx, float dy);
    void scrollChainXBy(float dx);

    // --- drawing through the sprite batch ------------------------------------------------
    void draw(const Color& colour);                  // this node and its following siblings, culled
    void drawNode(const Color& colour, bool force);  // this node only, unculled

    // --- fields --------------------------------------------------------------------------
    int32_t halign = 0;  // 0 left, 1 right, 2 centre
    int32_t valign = 0;  // 0 top, 1 bottom, 2 centre
    CLayoutObj* next = nullptr;
    CLayoutObj* prev = nullptr;
    CLayoutObj* parent = nullptr;
    CLayoutObj* firstChild = nullptr;
    CLayOutObjListener* listener = nullptr;  // not owned
    float scrollX = 0.0f, scrollY = 0.0f;
    std::string name;
    float rotation = 0.0f;  // radians
    float alpha = 1.0f;
    float x = 0.0f, y = 0.0f;  // the aligned position, as in *position
    float height = 0.0f, width = 0.0f;
    float initialX = 0.0f, initialY = 0.0f, initialWidth = 0.0f, initialHeight = 0.0f, initialScale = 1.0f;
    bool widthFixed = false, heightFixed = false;
    float speedX = 1.0f, speedY = 1.0f;
    Vector2D basePosition;         // before alignment
    Vector2D* position = nullptr;  // owned
    float depth = 0.0f;
    CTexture* image = nullptr;  // from the resource manager
    CFont* font = nullptr;      // from the resource manager
    std::string text;
    std::u32string textU32;
    bool utf32Text = false;                 // textU32 is the text to measure and draw
    CSpriteAnimation* animation = nullptr;  // owned
    int32_t blendMode = 2;                  // 2 normal, 1 additive
    CQuadRect* targetRect = nullptr;        // owned scratch
    CQuadRect* sourceRect = nullptr;        // owned; null draws the whole image
    CQuadRect* texelRect = nullptr;         // owned scratch
    bool visible = true;
    Vector2D drawOrigin;
    Color drawColour;
    bool dontscaleorigin = false;
    float imageScaleX = 1.0f, imageScaleY = 1.0f;
    float scale = 1.0f;
    Vector2D* drawPosition = nullptr;  // owned scratch: position + scroll offset

private:
    void freeResources();
    void drawContent(const Color& colour, bool cull, bool scrolledText);
    void computeDrawColour(const Color& colour);
    void beginBlend();
    void endBlend();
    CQuadRect* frameRect = nullptr;  // owned scratch for the animation's frame
};
