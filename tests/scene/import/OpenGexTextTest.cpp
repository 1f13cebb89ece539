/*
 * Pins down how the OpenGEX text helpers cut blocks, strings, numbers and matrices out of raw
 * text, mostly through tables of inputs and expected results that print the failing input. The
 * free functions take a piece of text and answer with a value; where nothing fits they give a
 * default or empty result, not an error. The last two tests build an OpenGexText instead, whose
 * blocks, searches and properties are positions and ranges within the text it was built on.
 */
#include "Matrix4.h"
#include "OpenGexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OpenGexText, ExtractBlockMatchesBraces)
{
    struct Case
    {
        const char* text;
        size_t position;
        const char* block;
    };
    // In the first case the brace at 1 pairs with the one at 7, not at 5, because the nested pair
    // is counted. The block comes back without its outer braces.
    const Case cases[] = {
        {"a{b{c}d}e", 1, "b{c}d"},
        {"{ab", 0, ""},  // never closes
        {"{}", 0, ""},
        {"x{y}", 9, ""},  // beyond the end
        {"x{y}", std::string::npos, ""},
        {"ab{c}", 0, ""},      // not at a brace
        {"{\"}\"}", 0, "\""},  // braces count inside strings too
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractBlock(c.text, c.position), c.block) << c.text << " at " << c.position;
}

TEST(OpenGexText, ReadStringTakesStringThenRef)
{
    struct Case
    {
        const char* text;
        const char* value;
    };
    // Quotes are dropped but the other characters between the braces stay, which is why the list
    // of two strings keeps its comma and outer spaces. A null reference comes back as the word
    // null, not as an empty string.
    const Case cases[] = {
        {"Name {string {\"Cube\"}}", "Cube"},
        {"ObjectRef {ref {$geometry1}}", "$geometry1"},
        {"MaterialRef {ref {null}}", "null"},
        {"Name {string { \"A\", \"B\" }}", " A, B "},
        {"Name {string {}}", ""},
        {"Name {}", ""},
        {"nothing here", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readString(c.text), c.value) << c.text;
}

TEST(OpenGexText, ReadFloatAndBool)
{
    EXPECT_FLOAT_EQ(readFloat("Param (attrib = \"fov\") {float {0.5}}"), 0.5f);
    EXPECT_FLOAT_EQ(readFloat("no number type"), 0.0f);
    EXPECT_FLOAT_EQ(readFloat("float"), 0.0f);

    struct Case
    {
        const char* text;
        bool value;
    };
    // Only a value that fails to match gives false: without the type or its braces the answer is
    // true. Case is ignored, but a space inside the braces already spoils the match.
    const Case cases[] = {
        {"bool {false}", false},  {"bool {TRUE}", true}, {"bool {1}", true},
        {"bool { true }", false}, {"no type", true},     {"bool only", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBool(c.text), c.value) << c.text;
}

TEST(OpenGexText, ReadFloatListFlattensSubArrays)
{
    struct Case
    {
        const char* text;
        std::vector<float> values;
    };
    // Nesting is lost: two groups of three give six floats in a row. A number too large for a
    // float becomes the largest finite one, not infinity.
    const Case cases[] = {
        {"float[3] {{1.0, 2.0, 3.0}, {-4.5, .5, 6}}", {1, 2, 3, -4.5f, 0.5f, 6}},
        {"float {2.5}", {2.5f}},
        {"float {}", {}},
        {"no list", {}},
        // Characters that start no number (a comment, a lone sign) are stepped over.
        {"float {1, // two\n 2, -, 3}", {1, 2, 3}},
        {"float {1e3, 9e99}", {1000.0f, 3.4028235e38f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFloatList(c.text), c.values) << c.text;
}

TEST(OpenGexText, ReadUIntListReadsOnlyThirtyTwoBitLists)
{
    struct Case
    {
        const char* text;
        std::vector<uint32_t> values;
    };
    // A list of another integer width gives nothing at all. Negative numbers wrap round, and a
    // fraction is dropped without its digits turning up as a further element.
    const Case cases[] = {
        {"unsigned_int32[3] {{0, 1, 2}, {2, 3, 0}}", {0, 1, 2, 2, 3, 0}},
        {"unsigned_int16 {{0, 1, 2}}", {}},
        {"unsigned_int32 {7, 010, 0x10}", {7, 8, 16}},  // later numbers take their prefix
        {"unsigned_int32 {010, 1}", {10, 1}},           // the first is read as decimal
        {"unsigned_int32 {-1, -1}", {0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"unsigned_int32 {2.75}", {2}},
        {"unsigned_int32 {}", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readUIntList(c.text), c.values) << c.text;
}

TEST(OpenGexText, SetMatrixFromListFillsInFileOrder)
{
    std::vector<float> sixteen;
    // One value more than a matrix holds, so the list is longer than its target.
    for (int i = 0; i < 17; ++i)
        sixteen.push_back(float(i + 1));
    Matrix4 full;
    setMatrixFromList(full, sixteen);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(full.m[i], float(i + 1));

    Matrix4 partial;
    // Twelve values leave elements 12 to 15 unfilled; those checked must read as in an identity
    // matrix.
    setMatrixFromList(partial, std::vector<float>(sixteen.begin(), sixteen.begin() + 12));
    EXPECT_FLOAT_EQ(partial.m[11], 12.0f);
    EXPECT_FLOAT_EQ(partial.m[12], 0.0f);
    EXPECT_FLOAT_EQ(partial.m[15], 1.0f);
}

TEST(OpenGexText, BlocksAndSearchesOfTheWholeText)
{
    OpenGexText text("A {B {C} {D} B} {open");
    EXPECT_TRUE(text.hasUnterminatedBlock());
    EXPECT_EQ(text.depth(), 2);
    EXPECT_EQ(text.view(text.block(2)), "B {C} {D} B");
    EXPECT_EQ(text.view(text.block(5)), "C");
    EXPECT_TRUE(text.block(16).empty());  // never closes
    EXPECT_TRUE(text.block(0).empty());   // not a brace

    // Remembered answers must hold for later starts and for tighter limits.
    EXPECT_EQ(text.find("B", 0), 3u);
    EXPECT_EQ(text.find("B", 4), 13u);
    // The limit is exclusive: the B at 13 doesn't count when the search must start before 13.
    EXPECT_EQ(text.find("B", 4, 13), OpenGexText::npos);
    EXPECT_EQ(text.find("B", 0), 3u);
    EXPECT_EQ(text.find("Z", 0, 5), OpenGexText::npos);
    EXPECT_EQ(text.find("open", 0, 5), OpenGexText::npos);
    // The miss just before was only due to its limit of 5, so it must not be remembered as "not in
    // the text".
    EXPECT_EQ(text.find("open", 0), 17u);
    EXPECT_EQ(text.find("open", 17, 18), 17u);  // starts before the limit
}

TEST(OpenGexText, PropertiesTakeTheNextAttributeOfTheBlock)
{
    OpenGexText text("{Param (attrib = \"a\") {float {1}}"
                     " Param {float {2}}"  // no attribute of its own: takes the next one
                     " Param (attrib = \"c\") {float {3}}"
                     " Param (attrib = \"d\")}");  // no brace: an empty value, and the scan ends
    std::vector<std::string> seen;
    text.forEachProperty(text.block(0), "Param", [&](const std::string& attribute, TextRange value, size_t) {
        seen.push_back(attribute + "=" + std::string(text.view(value)));
    });
    // The second Param borrows the attribute of the third, so c is reported twice, each time with
    // the value of the Param being visited.
    const std::vector<std::string> expected = {"a=float {1}", "c=float {2}", "c=float {3}", "d="};
    EXPECT_EQ(seen, expected);
}

}  // namespace
