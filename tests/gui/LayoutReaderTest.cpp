#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <csignal>

#include "CAssetArchive.h"
#include "CFont.h"
#include "CLayoutObj.h"
#include "CSpriteAnimation.h"
#include "CTexture.h"
#include "HostWindow.h"
#include "LayoutTestFolder.h"
#include "MathH.h"
#include "PackerRun.h"
#include "StderrCapture.h"

namespace {

class LayoutReaderTest : public ::testing::Test
{
protected:
    LayoutTestFolder data;
    CLayoutObj* root = nullptr;

    void TearDown() override { CLayoutObj::destroyTree(root); }

    CLayoutObj* load(const std::string& name, bool dontScaleOrigin = false)
    {
        root = CLayoutObj::load(name, 0, 0, dontScaleOrigin, 1.0f, 1.0f);
        return root;
    }
    CLayoutObj* node(const std::string& name)
    {
        CLayoutObj* n = root ? root->findChild(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    void unload()
    {
        CLayoutObj::destroyTree(root);
        root = nullptr;
    }
};

// The nodes of a tree (and of the trees after it) whose name begins with `prefix`.
int countNamed(const CLayoutObj* n, const std::string& prefix)
{
    int count = 0;
    for (; n; n = n->next)
        count += (n->name.compare(0, prefix.size(), prefix) == 0 ? 1 : 0) + countNamed(n->firstChild, prefix);
    return count;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(LayoutReaderTest, PlacesAndAlignsNodesOnTheCanvas)
{
    ASSERT_NE(load("layouts/placement"), nullptr);  // found in its ".xml" form
    EXPECT_EQ(root->width, 1920.0f);
    EXPECT_EQ(root->height, 1080.0f);
    EXPECT_TRUE(root->widthFixed && root->heightFixed);

    struct Case
    {
        const char* name;
        float x, y;
    };
    const Case cases[] = {
        {"panel", 100, 50},      {"right", 390, 50},    // left -10 from the right edge of a 400 wide parent at 100
        {"centre", 250, 175},    {"bottom", 100, 325},  // top -5 from the bottom edge of the parent
        {"capital", 100, 50},                           // "Center" is not "center"
        {"plain", 107, 53},      {"paged", 1034, 0},    // one page at speed 0.5: 1024 units
        {"pagedChild", 2058, 0},                        // inherits the speed, adds its own page to the parent's x
        {"pagedY", 0, 1025},                            // yspeed after speed: 2 pages at 0.25
    };
    for (const Case& c : cases) {
        CLayoutObj* n = node(c.name);
        if (!n)
            continue;
        EXPECT_EQ(n->x, c.x) << c.name;
        EXPECT_EQ(n->y, c.y) << c.name;
        EXPECT_EQ(n->position->x, n->x) << c.name;
        EXPECT_EQ(n->position->y, n->y) << c.name;
    }
    EXPECT_EQ(node("right")->basePosition.x, 90.0f);
    EXPECT_FALSE(node("plain")->widthFixed);
    EXPECT_TRUE(node("right")->widthFixed);
    EXPECT_EQ(node("right")->parent, node("panel"));
    EXPECT_EQ(node("pagedY")->speedX, 0.5f);
    EXPECT_EQ(node("pagedY")->speedY, 0.25f);
}

TEST_F(LayoutReaderTest, ReadsVisibilityStyleAndTreeOrder)
{
    ASSERT_NE(load("layouts/placement"), nullptr);
    EXPECT_FALSE(node("hidden")->visible);
    EXPECT_TRUE(node("underHidden")->visible);
    EXPECT_TRUE(node("notHidden")->visible);  // only "0" hides

    CLayoutObj* styled = node("styled");
    EXPECT_EQ(styled->scale, 0.5f);
    EXPECT_EQ(styled->alpha, 0.25f);
    EXPECT_FLOAT_EQ(styled->rotation, MathH::pi / 2.0f);
    EXPECT_EQ(styled->depth, 3.5f);
    EXPECT_EQ(styled->blendMode, 1);
    EXPECT_EQ(node("normal")->blendMode, 2);
    EXPECT_EQ(node("normal")->scale, 1.0f);  // -1518 stands for no scale
    EXPECT_EQ(node("normal")->alpha, 1.0f);

    // Pre-order: the first "dup" is the one whose subtree holds "deep", three levels down.
    CLayoutObj* dup = node("dup");
    ASSERT_NE(dup->firstChild, nullptr);
    EXPECT_EQ(dup->findChild("deep"), node("deep"));
    EXPECT_EQ(node("deep")->parent->parent->parent, dup);
    EXPECT_EQ(root->findChild(""), nullptr);  // unnamed nodes are never found
    EXPECT_EQ(root->findChild("Panel"), nullptr);

    // The initial geometry is that of the finished file.
    CLayoutObj* right = node("right");
    EXPECT_EQ(right->initialX, 390.0f);
    EXPECT_EQ(right->initialWidth, 100.0f);
}

TEST_F(LayoutReaderTest, PicturesTextsAndFramesGiveNodesTheirSize)
{
    data.picture("gfx/pic", 64, 32);
    data.picture("anim/spin/1", 40, 30);
    data.picture("anim/spin/2", 40, 30);
    data.file("anim/spin/files.txt", "speed fps 12\n1.png\n2.png\n");
    ASSERT_NE(load("layouts/content"), nullptr);

    CLayoutObj* pic = node("pic");
    ASSERT_NE(pic->image, nullptr);
    EXPECT_EQ(pic->width, 64.0f);
    EXPECT_EQ(pic->height, 32.0f);
    EXPECT_EQ(pic->x, 10.0f);

    CLayoutObj* stretched = node("stretched");  // an element that only begins with "image"
    EXPECT_EQ(stretched->image, pic->image);    // shared by name
    EXPECT_EQ(stretched->imageScaleX, 2.0f);
    EXPECT_EQ(stretched->imageScaleY, 1.0f);
    EXPECT_EQ(stretched->width, 128.0f);
    EXPECT_EQ(stretched->x, 1920.0f - 128.0f);  // aligned after the picture gave its size

    EXPECT_EQ(node("missing")->image, nullptr);
    EXPECT_EQ(node("missing")->width, 0.0f);

    // Two lines at half scale: 20 wide, 2 x 14 high, minus the baseline 3.
    CLayoutObj* twoLines = node("twoLines");
    EXPECT_EQ(twoLines->text, "AB\nA");
    ASSERT_NE(twoLines->font, nullptr);
    EXPECT_EQ(twoLines->width, 10.0f);
    EXPECT_EQ(twoLines->height, 11.0f);

    CLayoutObj* noFont = node("noFont");  // a text without font is neither measured nor aligned
    EXPECT_EQ(noFont->text, "AB");
    EXPECT_EQ(noFont->width, 0.0f);
    EXPECT_EQ(noFont->x, 5.0f);

    CLayoutObj* spin = node("spin");
    ASSERT_NE(spin->animation, nullptr);
    EXPECT_EQ(spin->animation->frameCount, 2);
    EXPECT_EQ(spin->animation->loopCount, -1);
    EXPECT_FLOAT_EQ(static_cast<float>(spin->animation->frameDuration), 1.0f / 12.0f);  // the list's rate
    EXPECT_EQ(spin->width, 40.0f);
    EXPECT_EQ(spin->height, 30.0f);

    EXPECT_EQ(node("withFont")->firstChild, nullptr);  // an include with a font includes nothing
}

TEST_F(LayoutReaderTest, FontSizeReplacesTheSharedFontsLineHeight)
{
    data.file("layouts/sized.xml",
              "<s><a name='a' font='fonts/small' text='A'/>"
              "<b name='b' font='fonts/small' fontsize='20' text='A'/></s>");
    ASSERT_NE(load("layouts/sized.xml"), nullptr);
    EXPECT_EQ(node("a")->height, 11.0f);  // measured before the size changed
    EXPECT_EQ(node("b")->height, 17.0f);
    EXPECT_EQ(node("a")->font, node("b")->font);
    EXPECT_EQ(node("a")->font->lineHeight, 20);
}

TEST_F(LayoutReaderTest, IncludedFilesStartAtTheCanvasOrigin)
{
    StderrCapture log;
    ASSERT_NE(load("layouts/includer", true), nullptr);
    EXPECT_TRUE(root->dontscaleorigin);
    EXPECT_TRUE(node("holder")->dontscaleorigin);

    CLayoutObj* inc = node("inc");  // "include" followed by a digit is an include element
    EXPECT_EQ(inc->x, 350.0f);
    CLayoutObj* partRoot = inc->firstChild;
    ASSERT_NE(partRoot, nullptr);
    EXPECT_EQ(partRoot->name, "partRoot");
    EXPECT_EQ(partRoot->parent, nullptr);
    EXPECT_EQ(partRoot->x, 0.0f);
    EXPECT_EQ(partRoot->y, 0.0f);
    EXPECT_FALSE(partRoot->dontscaleorigin);  // not inherited across the include
    EXPECT_EQ(partRoot->speedX, 0.5f);        // the include element's inherited speed
    CLayoutObj* partChild = node("partChild");
    EXPECT_EQ(partChild->x, 5.0f);
    EXPECT_EQ(partChild->y, 6.0f);

    // The include element's own children hang below the deepest node of the included tree.
    CLayoutObj* after = node("afterInclude");
    EXPECT_EQ(partChild->firstChild, after);
    EXPECT_EQ(after->parent, inc);
    EXPECT_EQ(after->x, 351.0f);

    // A loop through two files ends where a file would include itself again.
    CLayoutObj* loopA = node("loop")->firstChild;
    ASSERT_NE(loopA, nullptr);
    EXPECT_EQ(loopA->name, "loopA");
    CLayoutObj* loopB = loopA->firstChild->firstChild;
    ASSERT_NE(loopB, nullptr);
    EXPECT_EQ(loopB->name, "loopB");
    EXPECT_EQ(loopB->firstChild->firstChild, nullptr);
    EXPECT_NE(log.text().find("layouts/loopA.xml"), std::string::npos);

    EXPECT_EQ(node("nowhere")->firstChild, nullptr);
    EXPECT_NE(log.text().find("layouts/nowhere"), std::string::npos);
    EXPECT_NE(node("last"), nullptr);
}

TEST_F(LayoutReaderTest, ALayoutIncludingItselfUnderAnotherSpellingIsCaughtAtOnce)
{
    for (const char* spelling : {"layouts/self.xml", "./layouts/self", ".//layouts/self.xml", "layouts//self",
                                 "layouts/./self.xml", "./././layouts///self"}) {
        data.file("layouts/self.xml",
                  std::string("<s name='self'><include name='again' source='") + spelling +
                      "'/><include name='other' source='layouts/part'/></s>");
        StderrCapture log;
        ASSERT_NE(load("layouts/self"), nullptr) << spelling;
        EXPECT_EQ(node("again")->firstChild, nullptr) << spelling;
        EXPECT_EQ(countNamed(root, "self"), 1) << spelling;
        EXPECT_EQ(countNamed(root, "partRoot"), 1) << spelling;  // another file is still another file
        EXPECT_EQ(occurrences(log.text(), std::string("layout includes itself: ") + spelling), 1) << log.text();
        unload();
    }
}

TEST_F(LayoutReaderTest, IncludesAreCappedPerLayoutAndPerLoad)
{
    // A layout that asks for a hundred parts gets 64 of them.
    std::string many = "<m name='many'>";
    for (int i = 0; i < 100; ++i)
        many += "<include source='layouts/part'/>";
    data.file("layouts/many.xml", many + "</m>");
    {
        StderrCapture log;
        ASSERT_NE(load("layouts/many"), nullptr);
        EXPECT_EQ(countNamed(root, "partRoot"), 64);
        EXPECT_EQ(
            occurrences(log.text(), "the layout layouts/many includes more than 64 layouts; the rest are left out"), 1)
            << log.text();
        unload();
    }

    // Six levels of four includes each would read 5460 files; one load reads 1024.
    for (int level = 0; level < 6; ++level) {
        std::string text = "<f name='f" + std::to_string(level) + "'>";
        for (int i = 0; i < 4; ++i)
            text += "<include source='layouts/f" + std::to_string(level + 1) + "'/>";
        data.file("layouts/f" + std::to_string(level) + ".xml", text + "</f>");
    }
    data.file("layouts/f6.xml", "<f name='f6'/>");
    for (int load = 0; load < 2; ++load) {  // every load has the whole allowance
        StderrCapture log;
        ASSERT_NE(this->load("layouts/f0"), nullptr);
        EXPECT_EQ(countNamed(root, "f"), 1 + 1024);
        EXPECT_EQ(occurrences(log.text(),
                              "the layout layouts/f0 includes more than 1024 layouts in all; the rest are left out"),
                  1);
        unload();
    }
}

TEST_F(LayoutReaderTest, IncludesEndThirtyTwoFilesDeepWithALineThatSaysSo)
{
    // c0 includes c1, which includes c2 ... up to c39; c31 asks for c32 twice.
    for (int level = 0; level < 40; ++level) {
        const std::string next = "<include source='layouts/c" + std::to_string(level + 1) + "'/>";
        data.file("layouts/c" + std::to_string(level) + ".xml",
                  "<c name='c'>" + next + (level == 31 ? next : "") + "</c>");
    }
    StderrCapture log;
    ASSERT_NE(load("layouts/c0"), nullptr);
    EXPECT_EQ(countNamed(root, "c"), 32);
    EXPECT_EQ(occurrences(log.text(),
                          "the layout layouts/c0 includes layouts more than 32 deep; the deeper ones "
                          "(the first: layouts/c32) are left out"),
              1)
        << log.text();
    EXPECT_EQ(log.text().find("includes itself"), std::string::npos) << log.text();
}

TEST_F(LayoutReaderTest, AQuitRequestStopsTheIncludes)
{
    struct Case
    {
        const char* what;
        void (*ask)(GameActivity& activity);
        void (*undo)(GameActivity& activity);
    } cases[] = {
        {"SIGTERM",
         [](GameActivity&) {
             ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
             std::raise(SIGTERM);
         },
         [](GameActivity&) {
             // The request is still there for the event loop.
             WindowMessage m;
             EXPECT_TRUE(defaultHostWindow().nextMessage(m));
             EXPECT_EQ(m.kind, WindowMessageKind::CloseWindow);
             SDL_Quit();
         }},
        {"the activity quits", [](GameActivity& a) { a.requestQuit(); }, [](GameActivity& a) { a.quit = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.ask(data.activity);
        StderrCapture log;
        ASSERT_NE(load("layouts/includer"), nullptr);
        // Of these only the include node "loop" is there; the file itself is read to its end.
        EXPECT_EQ(countNamed(root, "partRoot") + countNamed(root, "loop"), 1);
        EXPECT_NE(node("last"), nullptr);
        EXPECT_EQ(occurrences(log.text(), "the program is ending: the layout layouts/includer is not read further"), 1)
            << log.text();
        unload();
        c.undo(data.activity);
    }
    // Without the request the same layout is read whole.
    ASSERT_NE(load("layouts/includer"), nullptr);
    EXPECT_EQ(countNamed(root, "partRoot"), 1);
}

TEST_F(LayoutReaderTest, AFileThatCannotBeReadGivesNoTreeAndALogLine)
{
    for (const char* name : {"layouts/absent", "layouts/broken", "layouts/noroot"}) {
        StderrCapture log;
        EXPECT_EQ(CLayoutObj::load(name, 0, 0, false, 1.0f, 1.0f), nullptr) << name;
        EXPECT_NE(log.text().find(name), std::string::npos) << name;
    }
    CLayoutObj node;
    EXPECT_FALSE(node.include("layouts/absent", 0, 0, 1.0f, 1.0f));
}

TEST_F(LayoutReaderTest, AFileIsTakenFromTheDiskFirstAndAnIncludeFromTheArchiveFirst)
{
    TempFolder content;
    writeFileBytes(content / "layouts/packed.xml", "<p name='packed'><include name='inc' source='layouts/both'/></p>");
    writeFileBytes(content / "layouts/both.xml", "<a name='fromArchive'/>");
    writeFileBytes(content / "layouts/order", "<a name='fromArchive'/>");
    ASSERT_TRUE(packFolder(content.path(), data.folder / "data.bin"));
    data.file("layouts/both.xml", "<d name='fromDisk'/>");
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    data.activity.setArchive(archive);

    ASSERT_NE(load("layouts/packed"), nullptr);  // only in the archive
    ASSERT_NE(node("inc")->firstChild, nullptr);
    EXPECT_EQ(node("inc")->firstChild->name, "fromArchive");
    CLayoutObj::destroyTree(root);
    ASSERT_NE(load("layouts/both"), nullptr);
    EXPECT_EQ(root->name, "fromDisk");
    CLayoutObj::destroyTree(root);
    // The disk's name with ".xml" comes before the archive's name as it stands.
    data.file("layouts/order.xml", "<d name='fromDisk'/>");
    ASSERT_NE(load("layouts/order"), nullptr);
    EXPECT_EQ(root->name, "fromDisk");

    data.activity.setArchive(nullptr);
    CAssetArchive::close(archive);
}

TEST_F(LayoutReaderTest, TheOwnersListenerMakesAndHearsOfEveryNode)
{
    RecordingLayoutListener recorder;
    data.file("layouts/small.xml", "<s name='s'><a name='a'><b name='b'/></a><c name='c'/></s>");
    CLayoutObj owner;
    owner.listener = &recorder;
    TiXmlDocument document;
    document.LoadFile("layouts/small.xml");
    CLayoutObj::readElement(&owner, &owner, document.RootElement(), false, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(recorder.made, 3);
    CLayoutObj::finishLayout(&owner);
    // Only the owner has the listener, so only it hears that the layout is done.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"created:s:s", "created:a:a", "created:b:b", "created:c:c", "done:s"}));
    CLayoutObj::destroyChain(owner.firstChild);
    owner.firstChild = nullptr;
    owner.listener = nullptr;
}

}  // namespace
