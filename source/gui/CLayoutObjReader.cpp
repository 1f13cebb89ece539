// Reading layout files into trees of CLayoutObj.
#include "CLayoutObj.h"

#include "CAssetArchive.h"
#include "CFont.h"
#include "CLayOutObjListener.h"
#include "CResourceManager.h"
#include "CSpriteAnimation.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlNode.h"
#include "EventLoop.h"
#include "RenderView.h"
#include "Log.h"
#include "MathH.h"
#include "TextUtils.h"

#include <algorithm>
#include <vector>

namespace {

// One layout file being read, with the includes it asked for so far.
struct LayoutReading
{
    // The normalised name from fileKey, not the name as it was asked for.
    std::string key;
    // Counts the includes asked for by this one file, not those of the files it includes.
    size_t includes = 0;
};

// The files being read, outermost first: an include of one of them would never end.
std::vector<LayoutReading> filesInProgress;
// The outermost file counts as well, so at most this many files are in progress at once.
constexpr size_t deepestInclude = 32;
// Includes fan out: a layout may include this many, and one load this many in all, so that
// layouts that include each other many times over still end (with a log line).
constexpr size_t includesPerLayout = 64;
// The cap for one file does not bound the total: two levels of 64 includes each would already make
// 4096 files.
constexpr size_t includesPerLoad = 1024;

// What the current load (from its outermost file down) has read and said.
struct LoadState
{
    // Includes asked for over the whole load; the flags below keep each message to one line per
    // load.
    size_t includes = 0;
    bool toldOfTheCap = false;
    bool toldOfTheQuit = false;
    bool toldOfTheDepth = false;
} currentLoad;

// The name with its "." parts and repeated "/" gone and without ".xml", so that "a/b.xml",
// "./a/b.xml", "a//b" and "a/./b.xml" are one file.
std::string fileKey(const std::string& name)
{
    // A leading slash is kept, so an absolute path and a relative one stay different files.
    std::string key = !name.empty() && name[0] == '/' ? "/" : "";
    // Walks the name from slash to slash. For "./a//b.xml" it drops ".", keeps "a", drops the
    // empty part and keeps "b.xml", giving "a/b.xml" and, without the suffix, "a/b". Parts named
    // ".." are kept as they are, and letter case counts.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start && name.compare(start, end - start, ".") != 0) {
            if (!key.empty() && key.back() != '/')
                key += '/';
            key.append(name, start, end - start);
        }
        start = end + 1;
    }
    const std::string suffix = ".xml";
    // The key must be longer than the suffix, so a name that is just ".xml" does not become empty.
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
        key.resize(key.size() - suffix.size());
    return key;
}

// Keeps a file on the list for as long as the object lives, so each way out of the reading scope
// takes it off again. The objects must end in reverse order of creation, as nested scopes do.
struct FileInProgress
{
    explicit FileInProgress(const std::string& name)
    {
        // An empty list means that a new load begins, so its counts and message flags start
        // afresh.
        if (filesInProgress.empty())
            currentLoad = LoadState();
        filesInProgress.push_back({fileKey(name)});
    }
    ~FileInProgress() { filesInProgress.pop_back(); }
};

bool alreadyInProgress(const std::string& name)
{
    const std::string key = fileKey(name);
    return std::any_of(filesInProgress.begin(), filesInProgress.end(),
                       [&key](const LayoutReading& reading) { return reading.key == key; });
}

// Whether another file may be read below the ones in progress; said once per load when not.
bool withinIncludeDepth(const std::string& name)
{
    if (filesInProgress.size() < deepestInclude)
        return true;
    if (!currentLoad.toldOfTheDepth)
        log(engineTag,
            "the layout " + filesInProgress.front().key + " includes layouts more than " +
                std::to_string(deepestInclude) + " deep; the deeper ones (the first: " + name + ") are left out");
    currentLoad.toldOfTheDepth = true;
    return false;
}

// Whether the layout being read may include another: within both caps, and while the program is
// not asked to end (then the load stops where it is). Every include asked for counts.
bool mayIncludeAnother()
{
    if (filesInProgress.empty())
        return true;
    // These references point into the vector and hold only because nothing is pushed or popped
    // before the function returns.
    LayoutReading& reading = filesInProgress.back();
    const std::string& outermost = filesInProgress.front().key;
    if (quitRequested()) {
        if (!currentLoad.toldOfTheQuit)
            log(engineTag, "the program is ending: the layout " + outermost + " is not read further");
        currentLoad.toldOfTheQuit = true;
        return false;
    }
    // The count goes up before the test, so 64 includes pass and the 65th is refused. Only that
    // one is logged, as the count then equals the cap plus one.
    if (++reading.includes > includesPerLayout) {
        if (reading.includes == includesPerLayout + 1)
            log(engineTag,
                "the layout " + reading.key + " includes more than " + std::to_string(includesPerLayout) +
                    " layouts; the rest are left out");
        return false;
    }
    // Includes refused by the cap per file have returned already and do not count here.
    if (++currentLoad.includes > includesPerLoad) {
        if (!currentLoad.toldOfTheCap)
            log(engineTag,
                "the layout " + outermost + " includes more than " + std::to_string(includesPerLoad) +
                    " layouts in all; the rest are left out");
        currentLoad.toldOfTheCap = true;
        return false;
    }
    return true;
}

// Case-insensitive test of the first letters of an element name (ASCII only).
bool beginsWith(const std::string& text, const char* prefix)
{
    // Only the text is turned to lower case, so the prefix must be given in lower case. A text
    // shorter than the prefix fails.
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool has(const TiXmlElement* element, const char* attribute)
{
    return element->Attribute(attribute) != nullptr;
}

CLayoutObj* makeNode(CLayoutObj* owner)
{
    // The owner's listener may supply its own kind of node; without a listener, or when it returns
    // null, a plain node is made.
    CLayoutObj* made = owner->listener ? owner->listener->createObject() : nullptr;
    return made ? made : new CLayoutObj();
}

// The name and the name with ".xml" on the disk, then both in the current archive.
TiXmlDocument* findDiskFirst(const std::string& name)
{
    // Both spellings are tried on the disk before the archive is asked, so a loose file takes
    // precedence over a packed one.
    for (const std::string& candidate : {name, name + ".xml"})
        if (TiXmlDocument* document = CXmlDocument::loadFromDisk(candidate))
            return document;
    CAssetArchive* archive = currentArchive();
    for (const std::string& candidate : {name, name + ".xml"})
        if (TiXmlDocument* document = CXmlDocument::loadFromArchive(candidate, archive))
            return document;
    return nullptr;
}

TiXmlDocument* findArchiveFirst(const std::string& name)
{
    for (const std::string& candidate : {name, name + ".xml"})
        if (TiXmlDocument* document = CXmlDocument::load(candidate, currentArchive()))
            return document;
    return nullptr;
}

}  // namespace

CLayoutObj* CLayoutObj::load(const std::string& fileName, int x, int y, bool dontScaleOrigin, float speedX,
                             float speedY)
{
    // The document is owned here and must be freed on each way out that follows.
    TiXmlDocument* document = findDiskFirst(fileName);
    if (!document) {
        log(engineTag, "layout missing or unreadable: " + fileName);
        return nullptr;
    }
    CLayoutObj* root = new CLayoutObj();
    root->dontscaleorigin = dontScaleOrigin;
    TiXmlElement* element = CXmlDocument::rootElement(document);
    if (!element) {
        log(engineTag, "layout has no root element: " + fileName);
        CXmlDocument::free(document);
        delete root;
        return nullptr;
    }
    // The root starts at canvas size. Its element may override this; otherwise its children align
    // against the whole canvas.
    root->width = designWidth;
    root->height = designHeight;
    {
        // The scope ends before finishLayout, so this file is off the list by the time listeners
        // hear that it is complete.
        FileInProgress reading(fileName);
        // The root is both owner and node here: it is filled from the root element, and its
        // listener, if any, serves the whole file.
        readElement(root, root, element, dontScaleOrigin, static_cast<float>(x), static_cast<float>(y), speedX, speedY);
    }
    finishLayout(root);
    // onObjectCreated hands out elements of this document, so it is freed only once reading and
    // finishing are over.
    CXmlDocument::free(document);
    return root;
}

bool CLayoutObj::include(const std::string& fileName, int x, int y, float speedX, float speedY)
{
    // The node starts a tree of its own, so it must not be linked anywhere yet; the caller links
    // it from the including node's side.
    next = prev = parent = firstChild = nullptr;
    // The checks run from counting to loop to depth, so an include refused as a loop or as too
    // deep has already used up part of the caps.
    if (!mayIncludeAnother())
        return false;
    if (alreadyInProgress(fileName)) {
        log(engineTag, "layout includes itself: " + fileName);
        return false;
    }
    if (!withinIncludeDepth(fileName))
        return false;
    TiXmlDocument* document = findArchiveFirst(fileName);
    if (!document) {
        log(engineTag, "layout missing or unreadable: " + fileName);
        return false;
    }
    TiXmlElement* element = CXmlDocument::rootElement(document);
    if (!element) {
        log(engineTag, "layout has no root element: " + fileName);
        CXmlDocument::free(document);
        return false;
    }
    width = designWidth;
    height = designHeight;
    {
        FileInProgress reading(fileName);
        // The node owns what is read below it, so nodes of the included file are made and reported
        // by this node's listener and not by that of the including file.
        readElement(this, this, element, dontscaleorigin, static_cast<float>(x), static_cast<float>(y), speedX, speedY);
    }
    finishLayout(this);
    CXmlDocument::free(document);
    return true;
}

void CLayoutObj::readElement(CLayoutObj* owner, CLayoutObj* node, TiXmlElement* element, bool dontScaleOrigin,
                             float parentX, float parentY, float speedX, float speedY)
{
    // Fills node from its element, then creates and reads the child elements by recursion. The
    // order matters throughout: font, scale and base position must be known before the text or
    // picture is measured and aligned, and the final position before the children are placed.
    if (!owner || !node || !element)
        return;
    const std::string elementName = CXmlNode::value(element);
    node->name = CXmlElement::getAttribute(element, "name");
    node->speedX = speedX;
    node->speedY = speedY;
    node->position->setZero();
    node->x = node->y = 0.0f;

    // The present width is the default, so a root without the attribute keeps the canvas width and
    // counts as fixed. For a node that starts at zero, a missing width or a width of "0" leaves it
    // free to take its content's size.
    node->width = CXmlElement::getFloat(element, "width", node->width);
    node->widthFixed = node->width != 0.0f;
    node->height = CXmlElement::getFloat(element, "height", node->height);
    node->heightFixed = node->height != 0.0f;
    node->dontscaleorigin = CXmlElement::getBool(element, "dontscaleorigin", dontScaleOrigin);
    if (CXmlElement::getAttribute(element, "visible") == "0")
        node->visible = false;
    const std::string halign = CXmlElement::getAttribute(element, "halign");
    node->halign = halign == "right" ? 1 : halign == "center" ? 2 : 0;
    const std::string valign = CXmlElement::getAttribute(element, "valign");
    node->valign = valign == "bottom" ? 1 : valign == "center" ? 2 : 0;
    const int64_t fontSize = CXmlElement::getInt64(element, "fontsize", 0);

    const std::string fontName = CXmlElement::getAttribute(element, "font");
    if (!fontName.empty()) {
        CResourceManager* manager = currentResourceManager;
        // Acquired before the text is set below, since setText measures with it.
        node->font = manager ? manager->acquireFont(fontName) : nullptr;
        // The font is shared: every user of it sees the new line height.
        if (node->font && fontSize != 0)
            node->font->lineHeight = static_cast<int>(fontSize);
    } else if (beginsWith(elementName, "include")) {
        const std::string source = CXmlElement::getAttribute(element, "source");
        if (!source.empty()) {
            CLayoutObj* included = makeNode(owner);
            // Linked before the reading and taken back on failure; destroyTree then frees the node
            // and tells its listener.
            node->firstChild = included;
            if (!included->include(source, 0, 0, node->speedX, node->speedY)) {
                node->firstChild = nullptr;
                destroyTree(included);
            }
        }
    }

    const std::string blitting = CXmlElement::getAttribute(element, "blitting");
    node->blendMode = beginsWith(blitting, "add") ? 1 : 2;
    const float rotate = CXmlElement::getFloat(element, "rotate", 0.0f);
    if (rotate != 0.0f)
        node->rotation = MathH::toRadians(rotate);
    if (has(element, "alpha"))
        node->alpha = CXmlElement::getFloat(element, "alpha", 100.0f) / 100.0f;
    // "speed" sets both axes and must come first, so that xspeed or yspeed can override one of
    // them. A given speed replaces the inherited one and does not multiply it.
    if (has(element, "speed"))
        node->speedX = node->speedY = CXmlElement::getFloat(element, "speed", 1.0f);
    if (has(element, "xspeed"))
        node->speedX = CXmlElement::getFloat(element, "xspeed", node->speedX);
    if (has(element, "yspeed"))
        node->speedY = CXmlElement::getFloat(element, "yspeed", node->speedY);
    // A page is scaled by the node's speed to match its scrolling. At xspeed 0.5, pagex 1 adds
    // 1024, and a scroll of -2048 moves the node by -1024, back to where page 0 would place it.
    const float pageX = CXmlElement::getFloat(element, "pagex", 0.0f) * 2048.0f * node->speedX;
    const float pageY = CXmlElement::getFloat(element, "pagey", 0.0f) * 2048.0f * node->speedY;
    node->position->y = CXmlElement::getFloat(element, "top", 0.0f) + parentY + pageY;
    node->position->x = CXmlElement::getFloat(element, "left", 0.0f) + parentX + pageX;
    node->depth = CXmlElement::getFloat(element, "depth", 0.0f);
    // Saved before any alignment, because applyAlignment starts from it; it already holds the
    // parent's absolute position.
    node->basePosition = *node->position;
    // The default only tells a missing scale from a given one: "150" becomes 1.5, and a missing
    // attribute leaves the node's scale unchanged.
    const float scale = CXmlElement::getFloat(element, "scale", -1518.0f);
    if (scale != -1518.0f)
        node->scale = scale / 100.0f;

    bool content = false;
    std::string text = CXmlElement::getAttribute(element, "text");
    if (!text.empty()) {
        // The file spells a line break as a backslash and an n, which become a real newline here.
        // The scale is passed along so that the measured size uses it.
        node->setText(replaceAll(text, "\\n", "\n"), node->scale);
        content = true;
    }
    const std::string source = CXmlElement::getAttribute(element, "source");
    if (beginsWith(elementName, "image") && !source.empty()) {
        CResourceManager* manager = currentResourceManager;
        // Without a manager or a texture the node stays in the tree without a picture.
        node->setImage(manager ? manager->acquireTexture(source) : nullptr);
        content = true;
    } else if (beginsWith(elementName, "media") && !source.empty()) {
        const int fps = static_cast<int>(CXmlElement::getInt64(element, "fps", 0));
        // The node takes ownership of the animation.
        node->setAnimation(new CSpriteAnimation(source, fps, -1));
    }
    // setText and setImage align the node once they know its size. Nodes without either, those
    // with an animation among them, are aligned here.
    if (!content)
        node->applyAlignment();
    node->x = node->position->x;
    node->y = node->position->y;

    // The node is complete here except for its child elements, which are reported after it, so a
    // listener hears of parents before their children.
    if (owner->listener)
        owner->listener->onObjectCreated(elementName, node, element);

    CLayoutObj* previous = nullptr;
    for (TiXmlElement* childElement = CXmlNode::firstChild(element); childElement;
         childElement = CXmlNode::nextSibling(childElement)) {
        CLayoutObj* child = makeNode(owner);
        if (!previous) {
            // Below an include, the children go under the deepest first child of the included tree.
            CLayoutObj* innermost = node;
            // Assigning node->firstChild directly would lose the included tree. Without an include
            // the loop does not run and the child goes under node itself.
            while (innermost->firstChild)
                innermost = innermost->firstChild;
            innermost->firstChild = child;
        } else {
            previous->next = child;
            child->prev = previous;
        }
        // The parent must be set before the child is read, since alignment uses the parent's size.
        // It is the node of the enclosing element even when the child hangs under an included
        // tree.
        child->parent = node;
        // The aligned position is handed down as the child's origin, so positions are absolute,
        // and a child follows its parent's alignment.
        readElement(owner, child, childElement, node->dontscaleorigin, node->x, node->y, node->speedX, node->speedY);
        previous = child;
    }
}

void CLayoutObj::finishLayout(CLayoutObj* n)
{
    for (; n; n = n->next) {
        // The listener runs before the geometry is stored, so what it changes in position, size or
        // scale becomes part of the initial values that setTreeScale works from.
        if (n->listener)
            n->listener->onLayoutDone(n);
        // Nodes of an included file pass here when their own file ends and again for each
        // enclosing file, so onLayoutDone can reach the same node more than once.
        finishLayout(n->firstChild);
        n->initialX = n->x;
        n->initialY = n->y;
        n->initialWidth = n->width;
        n->initialHeight = n->height;
        n->initialScale = n->scale;
    }
}
