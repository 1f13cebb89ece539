/*
 * Checks how XML text becomes a TinyXML tree, how values are read from it, and how a writer turns
 * elements back into plain or packed files. Reading tests go from text, file, archive or record to
 * a document, then to its root, and query that through CXmlElement and CXmlNode; whoever receives
 * a document frees it. Refusals are judged by a null result together with what the requester or
 * stderr received. File tests share process-wide state, namely the current directory,
 * XDG_DATA_HOME and the current archive, so these are set before the calls that resolve names.
 */
#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlNode.h"
#include "CXmlWriter.h"
#include "FakeRequester.h"
#include "PackedFile.h"
#include "PackerRun.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "TextBeforeAGuardPage.h"
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// One attribute per parsing rule: base prefixes, trailing letters, words, an empty value, a
// leading blank. The name "missing" must stay out of this text, because the tests use it for the
// absent case.
const char* const getterFixture =
    "<e hex=\"#ff0000\" dec=\"255\" hx=\"0x10\" oct=\"010\" mixed=\"12abc\" word=\"abc\" empty=\"\""
    " upper=\"TRUE\" yes=\"yes\" one=\"1\" real=\" -12.5e2x\"/>";

// Holds one parsed document for the length of a test. Element pointers taken from root() belong to
// its tree, so they must not be used after it goes out of scope.
struct Document
{
    // A text that parse refuses leaves doc null; root() then gives null as well, which is why
    // tests assert on root() before using it.
    explicit Document(const char* text) : doc(CXmlDocument::parse(text, "fixture")) {}
    ~Document() { CXmlDocument::free(doc); }
    TiXmlElement* root() { return CXmlDocument::rootElement(doc); }
    TiXmlDocument* doc;
};

}  // namespace

TEST(XmlElement, GettersWithAndWithoutAnElement)
{
    Document fixture(getterFixture);
    ASSERT_NE(fixture.root(), nullptr);
    struct Case
    {
        const char* attribute;
        // The two integer getters differ on '#': "#ff0000" is 0xff0000 = 255 * 65536 = 16711680
        // for getInt64Hex, while getInt64 finds no digit and gives 0. Otherwise both take the base
        // from the prefix, so "0x10" is 16 and "010" is 8, but "255" stays decimal.
        int64_t hex, integer;  // getInt64Hex; getInt64 with the default 7
        // Floats know no base prefix: "010" is 10 and "0x10" stops at the x with 0. For "
        // -12.5e2x" the blank is skipped, the exponent counts and the x ends the number, giving
        // -12.5 * 100 = -1250, where the integer getters stop at the point with -12.
        float real;            // getFloat with the default 2.5
        // With the default set to true, a false here shows that a present but unrecognised value
        // such as "yes" or "12abc" counts as false and does not fall back to the default.
        bool flag;             // getBool with the default true
        const char* text;      // getString with the default "d"
    } cases[] = {
        {"hex", 16711680, 0, 0.0f, false, "#ff0000"},
        {"dec", 255, 255, 255.0f, false, "255"},
        {"hx", 16, 16, 0.0f, false, "0x10"},
        {"oct", 8, 8, 10.0f, false, "010"},
        {"mixed", 12, 12, 12.0f, false, "12abc"},
        {"word", 0, 0, 0.0f, false, "abc"},
        {"upper", 0, 0, 0.0f, true, "TRUE"},
        {"yes", 0, 0, 0.0f, false, "yes"},
        {"one", 1, 1, 1.0f, true, "1"},
        {"real", -12, -12, -1250.0f, false, " -12.5e2x"},
        {"empty", 0, 7, 2.5f, true, "d"},    // present but empty: the default
        {"missing", 0, 7, 2.5f, true, "d"},  // absent: the default
    };
    // With an element present, the get... and ...Attribute forms must agree, so both are held to
    // the same column. The defaults 7, 2.5 and true differ from the zero results, which keeps
    // "default used" apart from "read as zero".
    for (const Case& c : cases) {
        const TiXmlElement* e = fixture.root();
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(CXmlElement::getInt64Hex(e, c.attribute), c.hex);
        EXPECT_EQ(CXmlElement::getInt64(e, c.attribute, 7), c.integer);
        EXPECT_EQ(CXmlElement::int64Attribute(e, c.attribute, 7), c.integer);
        EXPECT_FLOAT_EQ(CXmlElement::getFloat(e, c.attribute, 2.5f), c.real);
        EXPECT_FLOAT_EQ(CXmlElement::floatAttribute(e, c.attribute, 2.5f), c.real);
        EXPECT_EQ(CXmlElement::getBool(e, c.attribute, true), c.flag);
        EXPECT_EQ(CXmlElement::boolAttribute(e, c.attribute, true), c.flag);
        EXPECT_EQ(CXmlElement::getString(e, c.attribute, "d"), c.text);

        // Without an element the get... group keeps its defaults, the ...Attribute group gives 0.
        EXPECT_EQ(CXmlElement::getAttribute(nullptr, c.attribute), "");
        EXPECT_EQ(CXmlElement::getInt64Hex(nullptr, c.attribute), 0);
        EXPECT_EQ(CXmlElement::getInt64(nullptr, c.attribute, 7), 7);
        EXPECT_EQ(CXmlElement::int64Attribute(nullptr, c.attribute, 7), 0);
        EXPECT_EQ(CXmlElement::getFloat(nullptr, c.attribute, 2.5f), 2.5f);
        EXPECT_EQ(CXmlElement::floatAttribute(nullptr, c.attribute, 2.5f), 0.0f);
        EXPECT_TRUE(CXmlElement::getBool(nullptr, c.attribute, true));
        EXPECT_FALSE(CXmlElement::boolAttribute(nullptr, c.attribute, true));
        EXPECT_EQ(CXmlElement::getString(nullptr, c.attribute, "d"), "d");
    }
    // The short forms default to 0.
    EXPECT_EQ(CXmlElement::getFloat(fixture.root(), "missing"), 0.0f);
    // Passing a std::string covers the name given as a string object as well as a literal.
    EXPECT_EQ(CXmlElement::getInt64(fixture.root(), std::string("missing")), 0);

    // The named objects carry an attribute name and a value of their own, and readNamed takes a
    // separate fallback.
    NamedFloat named("dec", 0.0f);
    EXPECT_EQ(CXmlElement::readNamed(fixture.root(), named, 1.0f), 255.0f);
    // The attribute is absent, so the result is the fallback 9 passed to readNamed, not the 3 the
    // object was built with.
    NamedInt64 count("missing", 3);
    EXPECT_EQ(CXmlElement::readNamed(fixture.root(), count, 9), 9);
    // Both values supplied here are false, so a true result can only come from the attribute text
    // "TRUE".
    NamedBool flag("upper", false);
    EXPECT_TRUE(CXmlElement::readNamed(fixture.root(), flag, false));
    EXPECT_EQ(flag.name, "upper");
}

TEST(XmlElement, ChildListsAndNavigation)
{
    // The comment and the loose text are direct children of map but not elements. They stand
    // before the first layer so that a walk that failed to skip them would show at once.
    Document doc("<map><!-- a comment -->text<layer name=\"a\"/><tileset/><layer name=\"b\">inner</layer></map>");
    TiXmlElement* map = doc.root();
    ASSERT_NE(map, nullptr);
    std::vector<std::string> names;
    for (TiXmlElement* child : CXmlElement::children(map))
        names.push_back(CXmlNode::value(child));
    EXPECT_EQ(names, (std::vector<std::string>{"layer", "tileset", "layer"}));
    // The named list keeps document order and passes over the tileset between the two layers, so
    // index 1 is the layer named "b".
    std::vector<TiXmlElement*> layers = CXmlElement::childrenNamed(map, "layer");
    ASSERT_EQ(layers.size(), 2u);
    // Pointers are compared, not contents: a search has to return the node of this tree itself.
    // Attribute values match by exact case, so "B" finds nothing.
    EXPECT_EQ(CXmlElement::findChildWithAttribute(map, "layer", "name", "b"), layers[1]);
    EXPECT_EQ(CXmlElement::findChildWithAttribute(map, "layer", "name", "B"), nullptr);
    EXPECT_EQ(CXmlNode::firstChild(map), layers[0]);
    // Sibling steps go to the next element whatever its name, here from a layer to the tileset.
    EXPECT_EQ(CXmlNode::nextSibling(layers[0]), CXmlNode::findChild(map, "tileset"));
    EXPECT_EQ(CXmlNode::nextSibling(layers[1]), nullptr);
    EXPECT_EQ(CXmlNode::findChild(map, "Layer"), nullptr);
    EXPECT_EQ(CXmlNode::text(layers[1]), "inner");
    EXPECT_EQ(CXmlNode::text(layers[0]), "");

    // Null in gives an empty list, null or an empty string, so lookups can be chained without
    // checking every step.
    EXPECT_TRUE(CXmlElement::children(nullptr).empty());
    EXPECT_TRUE(CXmlElement::childrenNamed(nullptr, "layer").empty());
    EXPECT_EQ(CXmlElement::findChildWithAttribute(nullptr, "layer", "name", "a"), nullptr);
    EXPECT_EQ(CXmlNode::firstChild(nullptr), nullptr);
    EXPECT_EQ(CXmlNode::nextSibling(nullptr), nullptr);
    EXPECT_EQ(CXmlNode::findChild(nullptr, "layer"), nullptr);
    EXPECT_EQ(CXmlNode::value(nullptr), "");
    EXPECT_EQ(CXmlNode::text(nullptr), "");
    EXPECT_EQ(CXmlDocument::rootElement(nullptr), nullptr);
}

TEST(XmlDocument, ParseErrorShowsOneRequesterWithRowAndColumn)
{
    TempFolder program;
    // The relative name has to resolve inside the temporary folder, and the message is expected to
    // begin with that same short name.
    CurrentDirectory inProgram(program.path());
    // The closing tag that does not match stands on the second line, which is where row 2 comes
    // from.
    writeFileBytes(program / "broken.xml", "<a>\n  <b></c>\n</a>");
    FakeRequester requester;
    EXPECT_EQ(CXmlDocument::load("broken.xml", nullptr), nullptr);
    ASSERT_EQ(requester.calls.size(), 1u);
    EXPECT_EQ(requester.calls[0].title, "xml Parsing error");
    const std::string& text = requester.calls[0].text;
    // Searching backwards from position 0 makes this a prefix test. The column's number is left
    // open; just its label is fixed.
    EXPECT_EQ(text.rfind("broken.xml row: 2 col: ", 0), 0u) << text;
    EXPECT_NE(text.find('\n'), std::string::npos);

    // No location, no requester: an empty text, an empty file, no text at all.
    writeFileBytes(program / "empty.xml", "");
    EXPECT_EQ(CXmlDocument::parse("", "empty"), nullptr);
    EXPECT_EQ(CXmlDocument::load("empty.xml", nullptr), nullptr);
    EXPECT_EQ(CXmlDocument::parse(nullptr, "none"), nullptr);
    // The count still stands at the one call from broken.xml, so none of the three calls above
    // added another.
    EXPECT_EQ(requester.calls.size(), 1u);
}

TEST(XmlDocument, TextCutInsideAMultiByteSequenceIsReadNoFurtherThanItsEnd)
{
    FakeRequester requester;
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Each cut ends on a sequence whose lead byte promises more than is there: F0 announces four
    // bytes, E2 three and C3 two. A decoder that trusts the lead byte would step over the
    // terminating NUL.
    const std::string cuts[] = {
        declared + "<a>\xF0",              // element text, a four-byte lead
        declared + "<a>x\xE2\x82",         // a three-byte sequence missing its last byte
        declared + "<a b=\"\xF0",          // an attribute value
        "\xEF\xBB\xBF<a>\xC3",             // a byte-order mark instead of the declaration
        declared + "<a>\xE2\x82\xAC</a>",  // whole: still reads
    };
    for (const std::string& cut : cuts) {
        TextBeforeAGuardPage guarded(cut);
        // This must stop the test, because parse also answers null for a null text, and the cut
        // samples would then pass without having been parsed.
        ASSERT_NE(guarded.text(), nullptr);
        TiXmlDocument* document = CXmlDocument::parse(guarded.text(), "cut");
        // The expected result comes from the sample's last byte: of these, just the complete one
        // ends in '>'. A new sample that ends in '>' must therefore be one that reads.
        EXPECT_EQ(document != nullptr, cut.back() == '>') << cut;
        // Refused samples pass null here, so free has to accept it.
        CXmlDocument::free(document);
    }
}

// Nesting is limited to 1000 open elements. What counts is depth, not the number of tags, so
// siblings and tags quoted in comments, CDATA or values must not add to it.
TEST(XmlDocument, ADocumentNestedTooDeepIsRefusedBeforeItIsParsed)
{
    auto repeated = [](const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += part;
        return text;
    };
    // The row of 1,001 is well formed and one level over the limit, so depth alone refuses it. In
    // the side-by-side row the depth never passes two, which holds only if a self-closing tag
    // gives its level back.
    struct Case
    {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"100,000 open elements", repeated("<a>", 100000), false},
        {"1,001 closed ones", repeated("<a x='1'>", 1001) + repeated("</a>", 1001), false},
        {"900 nested", repeated("<a>", 900) + repeated("</a>", 900), true},
        {"5,000 side by side", "<r>" + repeated("<a/>", 5000) + "</r>", true},
        {"tags inside a comment", "<r><!--" + repeated("<a>", 5000) + "--></r>", true},
        {"tags inside CDATA", "<r><![CDATA[" + repeated("<a>", 5000) + "]]></r>", true},
        {"tags inside a value", "<r v=\"" + repeated("<a>", 5000) + "\"/>", true},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged for an earlier one from satisfying this
        // one.
        StderrCapture log;
        TiXmlDocument* document = CXmlDocument::parse(c.text.c_str(), "deep.xml");
        EXPECT_EQ(document != nullptr, c.reads) << c.what;
        // Checked in both directions: a refused text must log the line and an accepted one must
        // not.
        EXPECT_EQ(log.text().find("deep.xml nests its elements deeper than 1000") != std::string::npos, !c.reads)
            << c.what << ": " << log.text();
        CXmlDocument::free(document);
    }
}

// TinyXML's time grows with the square of an element's attributes, and records are read whole:
// what no file of the game comes near is refused, with a line that names it, before it is parsed.
TEST(XmlDocument, DocumentsTooLargeOrWithTooManyAttributesAreRefusedBeforeTheyAreParsed)
{
    // The index in each name keeps the attributes distinct, since repeating one within an element
    // is an error in XML and would cause a refusal for another reason.
    auto attributes = [](int count) {
        std::string text = "<config";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string(i) + "=\"1\"";
        return text + "/>";
    };
    // The spaces alone are 4194304 bytes; the opening tag adds 8 and the closing tag 9, which
    // makes the 4194321 expected in the log.
    const std::string big = "<config>" + std::string(4u * 1024u * 1024u, ' ') + "</config>";
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged;  // null: it reads
    } cases[] = {
        {"100,000 attributes", attributes(100000), "config.xml is not read: an element of it has 100000 attributes"},
        {"1,001 attributes", attributes(1001), "config.xml is not read: an element of it has 1001 attributes"},
        {"1,000 attributes", attributes(1000), nullptr},
        {"'=' inside values is no attribute", "<config v=\"" + std::string(5000, '=') + "\"/>", nullptr},
        {"more than 4 MiB", big, "config.xml is not read: it holds 4194321 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StderrCapture log;
        TiXmlDocument* document = CXmlDocument::parse(c.text.c_str(), "config.xml");
        // The logged column doubles as the expected result: a null there means that a document
        // must come back. The limit itself, 1000 attributes, is still accepted.
        EXPECT_EQ(document != nullptr, c.logged == nullptr);
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        }
        CXmlDocument::free(document);
    }
}

// A huge settings file or record is not even read: a sparse file of gigabytes costs nothing.
TEST(XmlDocument, HugeFilesAreRefusedUnread)
{
    TempFolder program, records;
    CurrentDirectory inProgram(program.path());
    // Records are looked up in the quorvantix folder below this directory, so the test stays off
    // the user's own data.
    ScopedEnv dataHome("XDG_DATA_HOME", records.path().c_str());
    for (const char* name : {"config.xml", "gamestate"}) {
        const std::string path = records / (std::string("quorvantix/") + name);
        writeFileBytes(path, "<config/>");
        // Truncating upward lengthens the file without writing data. The LL suffix matters: 3 <<
        // 30 is 3221225472, more than a 32-bit int holds.
        ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);  // 3 GiB, sparse
    }
    StderrCapture log;
    // The two calls cover both ways in, plain settings text and a packed record, which must each
    // check the size before reading.
    EXPECT_EQ(CXmlDocument::openOrCreate("config.xml"), nullptr);
    EXPECT_EQ(CXmlDocument::loadPacked("gamestate"), nullptr);
    const std::string logged = log.text();
    EXPECT_NE(logged.find("config.xml is not read: it holds 3221225472 bytes"), std::string::npos) << logged;
    EXPECT_NE(logged.find("quorvantix/gamestate is not read: it holds 3221225472 bytes"), std::string::npos) << logged;
}

// Every document refused says which one and why, also where no requester comes up.
TEST(XmlDocument, EveryRefusedDocumentLogsWhichAndWhy)
{
    TempFolder program, records;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", records.path().c_str());
    FakeRequester requester;
    // Three kinds of bad content: text that is not XML, bytes that do not unpack, and a record of
    // just two bytes.
    writeFileBytes(records / "quorvantix/config.xml", "not xml at all");
    writeFileBytes(records / "quorvantix/gamestate", "garbage that is no record");
    writeFileBytes(records / "quorvantix/gamestatekey", "ab");
    StderrCapture log;
    EXPECT_EQ(CXmlDocument::openOrCreate("config.xml"), nullptr);
    EXPECT_EQ(CXmlDocument::loadPacked("gamestate"), nullptr);
    EXPECT_EQ(CXmlDocument::loadPacked("gamestatekey"), nullptr);
    const std::string logged = log.text();
    // Just the name and the fixed phrase are compared, which leaves the wording of the reason
    // free. The literals are wrapped in std::string because a braced list in a range-for needs a
    // single element type.
    for (const std::string& line : {std::string("config.xml is not read: "), std::string("gamestate is not read: "),
                                    records / "quorvantix/gamestatekey is not read: "})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
}

TEST(XmlDocument, LoadsFromTheArchiveTheDiskAndTheRecordFolder)
{
    // Every source gives its root a different "from" value, so the attribute read back tells which
    // copy was loaded.
    TempFolder program, packed, records;
    writeFileBytes(packed / "layout/menu.xml", "<menu from=\"archive\"/>");
    writeFileBytes(packed / "layout/broken.xml", "<menu></m>");
    writeFileBytes(packed / "config.xml", "<config from=\"archive\"/>");
    ASSERT_TRUE(packFolder(packed.path(), program / "data.bin"));
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", records.path().c_str());
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    // Written after packing, under the same paths as the archive's entries but with other
    // contents. The disk copy of broken.xml is valid on purpose: falling through to it would yield
    // a document instead of null.
    writeFileBytes(program / "layout/menu.xml", "<menu from=\"disk\"/>");
    writeFileBytes(program / "layout/broken.xml", "<menu/>");

    // Takes over the document: the attribute is copied into a string before the tree is freed.
    // "<null>" keeps a failed load apart from a document without the attribute.
    auto from = [](TiXmlDocument* doc) {
        std::string where = doc ? CXmlElement::getAttribute(CXmlDocument::rootElement(doc), "from") : "<null>";
        CXmlDocument::free(doc);
        return where;
    };
    EXPECT_EQ(from(CXmlDocument::load("layout/menu.xml", archive)), "archive");
    EXPECT_EQ(from(CXmlDocument::load("layout/menu.xml", nullptr)), "disk");
    {
        FakeRequester requester;  // a parse error in the archive does not go on to the disk
        EXPECT_EQ(from(CXmlDocument::load("layout/broken.xml", archive)), "<null>");
        EXPECT_EQ(requester.calls.size(), 1u);
    }
    EXPECT_EQ(from(CXmlDocument::load("missing.xml", archive)), "<null>");

    // Settings: the record folder first, then beside the program, then the current archive.
    setCurrentArchive(archive);
    // Copies are added from the lowest priority to the highest. At this point neither folder has a
    // config.xml, so the archive answers; each later write must then win over what answered
    // before. In the opposite order the first copy would hide the others.
    EXPECT_EQ(from(CXmlDocument::openOrCreate("config.xml")), "archive");
    writeFileBytes(program / "config.xml", "<config from=\"program\"/>");
    EXPECT_EQ(from(CXmlDocument::loadLocalFirst("config.xml")), "program");
    writeFileBytes(records / "quorvantix/config.xml", "<config from=\"records\"/>");
    EXPECT_EQ(from(CXmlDocument::openOrCreate("config.xml")), "records");
    EXPECT_EQ(from(CXmlDocument::loadLocalFirst("missing.xml")), "<null>");
    // The current archive is shared state, so it is cleared before the archive is closed below;
    // otherwise later lookups would still refer to it.
    setCurrentArchive(nullptr);

    CFileHandle* handle = CFileHandle::openRead("layout/menu.xml");
    EXPECT_EQ(from(CXmlDocument::loadFromFile(handle)), "disk");
    // Loading from a handle leaves closing it to the caller.
    CFileHandle::close(handle);
    EXPECT_EQ(CXmlDocument::loadFromFile(nullptr), nullptr);
    CAssetArchive::close(archive);
}

TEST(XmlWriter, PlainTextByteForByte)
{
    TempFolder folder;
    // The second argument names the root element, which is open from the start: attributes set
    // before the first push land on it.
    CXmlWriter* writer = CXmlWriter::create("score", "score");
    CXmlWriter::setAttribute(writer, "highScore", 1200);
    CXmlWriter::setAttribute(writer, "lastScore", -5);
    CXmlWriter::pushElement(writer, "ball");
    CXmlWriter::setAttribute(writer, "x", 0.5f);
    CXmlWriter::setAttribute(writer, "y", -12.0f);
    CXmlWriter::setAttribute(writer, "stuck", false);
    CXmlWriter::setAttribute(writer, "stuck", true);  // the last value stays
    CXmlWriter::popElement(writer, "ball");
    // With the ball popped, attributes go to the root again. The value contains a double quote, so
    // the expected output encloses it in single quotes and escapes the quote as well.
    CXmlWriter::setAttribute(writer, "name", "a<b & \"c\"");
    // Beyond the 32-bit range, so a narrowing on the way to the text would change the digits.
    CXmlWriter::setAttribute(writer, "big", static_cast<int64_t>(-9000000000LL));
    CXmlWriter::popElement(writer);  // past the root: ignored
    // Lands on the root, which shows that the surplus pop left it as the current element.
    CXmlWriter::setAttribute(writer, "after", 1LL);
    // The writer is used up by this call and must not be touched afterwards.
    ASSERT_TRUE(CXmlDocument::saveAndFree(writer, folder / "score.xml"));
    // Root attributes come before the child although some were set after it. Floats have six
    // decimals, and children are indented by four spaces.
    EXPECT_EQ(readFileBytes(folder / "score.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<score highScore=\"1200\" lastScore=\"-5\" name='a&lt;b &amp; &quot;c&quot;' big=\"-9000000000\" "
              "after=\"1\">\n"
              "    <ball x=\"0.500000\" y=\"-12.000000\" stuck=\"true\" />\n"
              "</score>\n");

    // Null writers are ignored.
    CXmlWriter::pushElement(nullptr, "x");
    CXmlWriter::setAttribute(nullptr, "x", 1);
    CXmlWriter::popElement(nullptr);
    // A null writer makes both saves report failure, and the plain one must leave no file behind.
    EXPECT_FALSE(CXmlDocument::savePlain(nullptr, folder / "none.xml"));
    EXPECT_FALSE(CXmlDocument::savePacked(nullptr, folder / "none", "none"));
    EXPECT_FALSE(fileExists(folder / "none.xml"));
}

TEST(XmlWriter, BothDeclarationSpellingsRead)
{
    // The second spelling has blanks around the hyphen in the encoding name; files that carry it
    // must still load.
    for (const char* declaration :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", "<?xml version=\"1.0\" encoding=\"UTF - 8\" ?>"}) {
        Document doc((std::string(declaration) + "<score highScore=\"1200\"/>").c_str());
        EXPECT_EQ(CXmlElement::getInt64(doc.root(), "highScore", 0), 1200) << declaration;
    }
}

TEST(XmlWriter, PackedSavestateRoundTrips)
{
    TempFolder folder;
    const std::string path = folder / "gamestate";
    // The root name differs from the file name, so the check on the root's name below cannot pass
    // by mixing up the two.
    CXmlWriter* writer = CXmlWriter::create("gamestate", "savestate");
    CXmlWriter::setAttribute(writer, "difficulty", 2);
    CXmlWriter::setAttribute(writer, "score", static_cast<int64_t>(123456789012LL));
    CXmlWriter::pushElement(writer, "paddle");
    CXmlWriter::setAttribute(writer, "x", 3.25f);
    // Three equal siblings inside the paddle, of which just the middle one is stuck, so a lost or
    // reordered ball shows up when they are read back.
    for (int i = 0; i < 3; ++i) {
        CXmlWriter::pushElement(writer, "ball");
        CXmlWriter::setAttribute(writer, "index", i);
        CXmlWriter::setAttribute(writer, "stuck", i == 1);
        CXmlWriter::popElement(writer);
    }
    CXmlWriter::popElement(writer);
    CXmlWriter::pushElement(writer, "level");
    CXmlWriter::setAttribute(writer, "currentState", 5);
    CXmlWriter::popElement(writer);
    std::vector<uint8_t> image;
    // The optional last argument receives the packed bytes as well, which lets the same record be
    // loaded from memory below.
    ASSERT_TRUE(CXmlDocument::savePacked(writer, path, "savestate", &image));

    // The record is the one-line text with its NUL.
    uint8_t* data = nullptr;
    int32_t size = readPackedFile(path, &data);
    // Must hold before the last byte is indexed, because size - 1 is an offset into the buffer.
    ASSERT_GT(size, 0);
    EXPECT_EQ(data[size - 1], 0);
    // Unlike a plain save, the packed text has no line breaks or indentation. The stored NUL is
    // what lets it be read as a C string here.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><savestate difficulty=\"2\" score=\"123456789012\">"
              "<paddle x=\"3.250000\"><ball index=\"0\" stuck=\"false\" /><ball index=\"1\" stuck=\"true\" />"
              "<ball index=\"2\" stuck=\"false\" /></paddle><level currentState=\"5\" /></savestate>");
    // The buffer from readPackedFile belongs to the caller and is released as an array.
    delete[] data;

    // Both documents are loaded before the first pass, one from disk and one from the image, and
    // must hold the same content; each pass frees its own.
    for (TiXmlDocument* doc :
         {CXmlDocument::loadPacked(path), CXmlDocument::loadPackedFromMemory(image.data(), image.size())}) {
        TiXmlElement* root = CXmlDocument::rootElement(doc);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(CXmlNode::value(root), "savestate");
        EXPECT_EQ(CXmlElement::getInt64(root, "score", 0), 123456789012LL);
        TiXmlElement* paddle = CXmlNode::findChild(root, "paddle");
        // 3.25 is exact in binary and survives six decimals, so plain equality is enough.
        EXPECT_EQ(CXmlElement::getFloat(paddle, "x", 0.0f), 3.25f);
        std::vector<TiXmlElement*> balls = CXmlElement::childrenNamed(paddle, "ball");
        ASSERT_EQ(balls.size(), 3u);
        EXPECT_TRUE(CXmlElement::getBool(balls[1], "stuck", false));
        EXPECT_EQ(CXmlElement::getInt64(CXmlNode::findChild(root, "level"), "currentState", 0), 5);
        CXmlDocument::free(doc);
    }
    EXPECT_EQ(CXmlDocument::loadPacked(folder / "missing"), nullptr);
}

TEST(XmlWriter, PlainSavesGoToTheRecordFolderOrThePathItself)
{
    TempFolder program, records;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", records.path().c_str());
    CXmlWriter* writer = CXmlWriter::create("config.xml", "config");
    CXmlWriter::setAttribute(writer, "vsync", 1);
    // A bare settings name is redirected to the record folder, so nothing may appear beside the
    // program even though that is the current directory.
    ASSERT_TRUE(CXmlDocument::savePlain(writer, "config.xml"));  // a record: in the record folder
    const std::string saved = readFileBytes(records / "quorvantix/config.xml");
    EXPECT_NE(saved.find("vsync=\"1\""), std::string::npos);
    EXPECT_FALSE(fileExists(program / "config.xml"));

    // saveAndFree writes to the path itself.
    writer = CXmlWriter::create("env", "env");
    StderrCapture capture;
    // The writer is gone after a failed save too, which is why a new one is created for the second
    // attempt.
    EXPECT_FALSE(CXmlDocument::saveAndFree(writer, "level/env.xml"));  // no such folder: reported
    EXPECT_NE(capture.text().find("could not write level/env.xml"), std::string::npos);
    // Saving does not create folders; once this one exists, the same relative path succeeds and
    // resolves against the current directory.
    std::filesystem::create_directory(program / "level");
    writer = CXmlWriter::create("env", "env");
    ASSERT_TRUE(CXmlDocument::saveAndFree(writer, "level/env.xml"));
    EXPECT_TRUE(fileExists(program / "level/env.xml"));
}
