/*
 * Checks the conversions between text and numbers, the string helpers, the boolean texts and the
 * named values. Most tests are tables run through one loop, with a failure message that shows the
 * text concerned. The number parser is also compared with strtof on thousands of generated texts,
 * with a small helper measuring how many floats lie between the two results. Where a function has
 * overloads for a C string and a std::string, several tests demand the same answer from both and a
 * defined answer for a null pointer.
 */
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Distance in representable floats between a and b (both finite, same sign or zero).
int64_t ulpDistance(float a, float b)
{
    // The bits of positive floats, read as integers, rise with the value. Those of negative floats
    // run the other way, so they are subtracted from INT32_MIN: -0 becomes 0 and the first float
    // below it -1. The scale then passes through zero without a gap.
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = INT32_MIN - ia;
    if (ib < 0)
        ib = INT32_MIN - ib;
    // Widened first, because the difference between a large positive and a large negative value
    // does not fit in 32 bits.
    return std::llabs(int64_t(ia) - int64_t(ib));
}

}  // namespace

TEST(ParseDouble, EdgeCases)
{
    struct Case
    {
        const char* text;
        float value;
        // Counts the characters consumed, leading blanks included: two blanks and "-12.5e2" make
        // 9. It is 0 when no number is found, even after blanks and a sign. An exponent mark
        // without digits is consumed all the same, so "1e" ends at 2. Values too large or too
        // small for the parser's range stop at 1e38 and 1e-38 rather than at infinity and zero.
        int endOffset;
    } cases[] = {
        {"  -12.5e2xyz", -1250.0f, 9},
        {".5", 0.5f, 2},
        {"5.", 5.0f, 2},
        {"abc", 0.0f, 0},
        {"", 0.0f, 0},
        {".", 0.0f, 0},
        {"  +x", 0.0f, 0},
        {"1e50", 1e38f, 4},
        {"1e-50", 1e-38f, 5},
        {"1234567890123456789012345", 1.23456789012345678e24f, 25},
        {"1e", 1.0f, 2},
        {"1e-", 1.0f, 3},
        {"2E+3", 2000.0f, 4},
        {"1.5.5", 1.5f, 3},
        {"\t\n+7,", 7.0f, 4},
        {"0.000000000000000000001234", 1.234e-21f, 26},
        {"-0", 0.0f, 2},
        {"340282346638528859811704183484516925440", 3.4028234e38f, 39},
        {"1e99999999999999999999", 1e38f, 22},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        double value = parseDouble(c.text, &end);
        // Narrowed to float before comparing, since the expected values are floats.
        EXPECT_EQ(float(value), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.endOffset) << c.text;
        EXPECT_EQ(parseDouble(std::string(c.text)), value) << c.text;
    }
    // Negative zero equals zero, so the sign bit has to be asked for directly. The sign is kept
    // even when no digits follow it.
    EXPECT_TRUE(std::signbit(parseDouble("-abc")));
    EXPECT_TRUE(std::signbit(parseDouble("-0.0")));
    // The cast selects the overload for C strings; a bare nullptr would also match std::string.
    EXPECT_EQ(parseDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(ParseDouble, MatchesTheLibraryOnRandomDecimalTexts)
{
    // A fixed seed makes a failing text come back on the next run.
    std::mt19937 random(20261221);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int compared = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        switch (pick(0, 2)) {
        case 0: text += '-'; break;
        case 1: text += '+'; break;
        default: break;
        }
        int whole = pick(0, 14);
        int fraction = pick(0, 14);
        // Without this the text could lack digits altogether.
        if (whole + fraction == 0)
            whole = 1;
        for (int i = 0; i < whole; ++i)
            text += char('0' + pick(0, 9));
        // A dot may also appear with no digits after it, as in "5.", and a whole part of no digits
        // gives texts like ".5".
        if (fraction > 0 || pick(0, 1)) {
            text += '.';
            int zeros = pick(0, 3) == 0 ? pick(1, 8) : 0;  // long runs of leading zeros too
            for (int i = 0; i < fraction; ++i)
                text += i < zeros ? '0' : char('0' + pick(0, 9));
        }
        if (pick(0, 1)) {
            text += pick(0, 1) ? 'e' : 'E';
            // Digits follow the mark in each text, because strtof stops before a bare "e" where
            // parseDouble steps over it. With at most 14 digits on either side of the dot, nonzero
            // values stay between 1e-32 and 1e32, clear of both the parser's limits and the
            // subnormal floats.
            int exponent = pick(-18, 18);
            text += exponent < 0 ? "-" : (pick(0, 1) ? "+" : "");
            text += std::to_string(std::abs(exponent));
        }
        text += pick(0, 1) ? " tail" : "";

        char* libraryEnd = nullptr;
        float expected = std::strtof(text.c_str(), &libraryEnd);
        const char* end = nullptr;
        float value = float(parseDouble(text.c_str(), &end));
        // Both parsers must stop at the same character, whether the text ends there or " tail"
        // follows.
        ASSERT_EQ(end, libraryEnd) << text;
        // Zero is settled here because isnormal() is false for it. The comparison accepts either
        // sign of zero.
        if (expected == 0.0f) {
            EXPECT_EQ(value, 0.0f) << text;
            continue;
        }
        ASSERT_TRUE(std::isnormal(expected)) << text;
        // strtof rounds straight to float, while this value passes through double first, so a
        // difference of one float is allowed.
        EXPECT_LE(ulpDistance(value, expected), 1) << text << " gave " << value << ", library " << expected;
        ++compared;
    }
    // Guards against a generator that yields mostly zeros and so skips the real comparison.
    EXPECT_GT(compared, 15000);
}

TEST(TextToNumbers, IntegersListsAndArrays)
{
    struct Case
    {
        // The prefix picks the base: "0x1F" is 16 + 15 = 31 and "017" is 8 + 7 = 15. Reading stops
        // at the first character that does not fit, so "-42abc" gives -42.
        const char* text;
        long long value;
    } cases[] = {
        {"0x1F", 31}, {"017", 15}, {"-42abc", -42}, {"", 0}, {"  +9", 9}, {"9223372036854775807", INT64_MAX}, {"x", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toInt64(std::string(c.text)), c.value) << c.text;
        EXPECT_EQ(toInt64(c.text), c.value) << c.text;
    }
    EXPECT_EQ(toInt64(static_cast<const char*>(nullptr)), 0);

    struct ListCase
    {
        const char* text;
        // An empty field ends the list, so the 3 in "1,2,,3" is not reached, while one comma at
        // the end does no harm. 4294967297 is 2^32 + 1, which leaves 1; the saturated value has 32
        // low bits set, which read as -1.
        std::vector<int32_t> list;
    } lists[] = {
        {"1,2,,3", {1, 2}},
        {"", {}},
        {",1", {}},
        {"0x10,-1,7,", {16, -1, 7}},
        {"4294967297", {1}},                                 // the low 32 bits
        {"12345678901234567890123456789012345,5", {-1, 5}},  // cut to 31 digits, saturated
    };
    for (const ListCase& c : lists)
        EXPECT_EQ(parseIntList(c.text), c.list) << c.text;
    EXPECT_TRUE(parseIntList(nullptr).empty());

    // Filled with 9 so that an element left unwritten would show. Once the parser is stuck, the
    // remaining elements still become 0.
    float values[5] = {9, 9, 9, 9, 9};
    parseFloatArray(values, 5, " 1.5 -2\t3e1 x 4");
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], -2.0f);
    EXPECT_EQ(values[2], 30.0f);
    EXPECT_EQ(values[3], 0.0f);  // stuck at the x
    EXPECT_EQ(values[4], 0.0f);
}

TEST(NumbersToText, IntegersFloatsAndReversal)
{
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(-42), "-42");
    // The magnitude of this value does not fit in a signed 64-bit integer, so simply negating it
    // would overflow.
    EXPECT_EQ(toString(INT64_MIN), "-9223372036854775808");

    struct IntCase
    {
        unsigned long long value;
        // Shorter numbers are padded with zeros and longer ones are not cut. Zero with no minimum
        // gives an empty text.
        int minDigits;
        const char* text;
    } ints[] = {{7, 3, "007"},
                {0, 0, ""},
                {0, 1, "0"},
                {1234, 2, "1234"},
                {18446744073709551615ull, 0, "18446744073709551615"}};
    for (const IntCase& c : ints) {
        char buffer[32];
        // Filled with a letter so that a missing terminator makes the text comparison fail.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(intToText(c.value, buffer, c.minDigits), int(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }

    struct FloatCase
    {
        float value;
        int decimals;
        const char* text;
        // The returned count covers the last group of digits, not the whole text: 2 for "3.25"
        // because of "25", and 2 for "12", which has no decimals. Digits are cut and not rounded:
        // 2.05f is stored slightly below 2.05 and gives "2.049". A whole part of zero is left out,
        // as in ".5".
        int last;
    } floats[] = {
        {3.25f, 2, "3.25", 2}, {0.5f, 1, ".5", 1}, {12.0f, 0, "12", 2}, {-7.5f, 1, "-7.5", 1}, {2.05f, 3, "2.049", 3}};
    for (const FloatCase& c : floats) {
        char buffer[64];
        EXPECT_EQ(floatToText(c.value, buffer, c.decimals), c.last) << c.text;
        EXPECT_STREQ(buffer, c.text);
    }

    char text[] = "abcde";
    reverseText(text, 5);
    EXPECT_STREQ(text, "edcba");
    reverseText(text, 0);
    EXPECT_STREQ(text, "edcba");
}

TEST(Strings, SplittingKeepsEmptyFieldsAndDropsAnEmptyRest)
{
    // An empty field counts unless it is the rest after the last separator, so "," gives one empty
    // field and not two.
    EXPECT_EQ(splitByChar("a,,b,", ','), (Strings{"a", "", "b"}));
    EXPECT_EQ(splitByChar(",a", ','), (Strings{"", "a"}));
    EXPECT_EQ(splitByChar("", ','), Strings{});
    EXPECT_EQ(splitByChar(",", ','), Strings{""});
    EXPECT_EQ(splitString("a--b--", "--"), (Strings{"a", "b"}));
    EXPECT_EQ(splitString("a----b", "--"), (Strings{"a", "", "b"}));
    // A rest made of nothing but a line end is dropped as well. Without a separator before it, as
    // in "x\n" below, the line end is kept.
    EXPECT_EQ(splitString("a--\r\n", "--"), Strings{"a"});
    EXPECT_EQ(splitString("x,y", ","), (Strings{"x", "y"}));
    EXPECT_EQ(splitString("x\n", ","), Strings{"x\n"});
    EXPECT_EQ(splitLines("a\r\nb\n\nc"), (Strings{"a", "b", "", "c"}));
    EXPECT_EQ(splitLines("one\r\n"), Strings{"one"});
}

TEST(Strings, ReplacingRemovingComparing)
{
    struct Case
    {
        const char* text;
        // Inserted text is not searched again, otherwise "a" to "aa" would never finish. An empty
        // search text matches nothing and returns the input as it was.
        const char* search;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"#ff#", "#", "0x", "0xff0x"}, {"aaa", "a", "aa", "aaaaaa"}, {"abc", "", "x", "abc"},
        {"abc", "", "", "abc"},        {"abcabc", "bc", "", "aa"},   {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAll(c.text, c.search, c.replacement), c.result) << c.text << " / " << c.search;

    // The second argument is a set of characters, not a text to be found as a whole.
    EXPECT_EQ(removeChars("a-b_c-", "-_"), "abc");
    EXPECT_EQ(removeChars("abc", ""), "abc");
    EXPECT_TRUE(containsText("level/level12.tmx", "12."));
    EXPECT_FALSE(containsText("level", "Level"));
    EXPECT_EQ(compareText("abc", "abc"), 0);
    EXPECT_LT(compareText("abc", "abd"), 0);
    EXPECT_GT(compareText("b", "ABC"), 0);
    EXPECT_EQ(compareTextNoCase("HeLLo", "hello"), 0);
    // By plain character codes "BANANA" would come first, since capitals precede small letters.
    EXPECT_LT(compareTextNoCase("apple", "BANANA"), 0);
    EXPECT_GT(compareTextNoCase("abc", "AB"), 0);
}

TEST(Strings, NextTokenStaysInsideItsBuffer)
{
    const char* cursor = "ab,,cd";
    EXPECT_STREQ(nextToken(&cursor, ','), "ab");
    // Null stands for an empty field as well as for the end. The cursor tells them apart: it moves
    // past an empty field but stays put at the end.
    EXPECT_EQ(nextToken(&cursor, ','), nullptr);  // the empty field
    EXPECT_STREQ(nextToken(&cursor, ','), "cd");
    const char* atEnd = cursor;
    EXPECT_EQ(nextToken(&cursor, ','), nullptr);
    EXPECT_EQ(cursor, atEnd);

    std::string longField(40, 'z');
    std::string text = longField + ",next";
    cursor = text.c_str();
    // A field gives at most 31 characters. The other nine are skipped, and the cursor still lands
    // behind the separator.
    EXPECT_EQ(std::string(nextToken(&cursor, ',')), std::string(31, 'z'));
    EXPECT_STREQ(cursor, "next");
    const char* none = nullptr;
    EXPECT_EQ(nextToken(&none, ','), nullptr);
}

TEST(Strings, Utf8Decoding)
{
    struct Case
    {
        // The first literal is split after the byte order mark because the "A" would otherwise be
        // read as another hex digit of the escape before it.
        std::string text;
        // A malformed sequence yields one U+FFFD per byte here, so the three bytes of the
        // surrogate give three marks. Decoding resumes straight after, as the "x" behind \xFF
        // shows.
        std::u32string decoded;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         U"A\u00E9\u20AC\U0001F600"},
        {"plain", U"plain"},
        {"", U""},
        {"a\xC3", U"a\uFFFD"},                    // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xFFx", U"\uFFFDx"},
        {"x\xEF\xBB\xBF", U"x\uFEFF"},  // only a leading mark is dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf32(c.text), c.decoded) << c.text;
}

TEST(Strings, ByteOrderOfTheHost)
{
    const uint32_t probe = 0x11223344;
    unsigned char first;
    // Copies the byte at the lowest address: 0x11 on a big-endian host, 0x44 on a little-endian
    // one.
    std::memcpy(&first, &probe, 1);
    EXPECT_EQ(isBigEndian(), first == 0x11);
}

TEST(Booleans, ParseAndFormat)
{
    struct Case
    {
        // Just "true" in any letter case and "1" count as true. Blanks are not trimmed, and "10"
        // does not pass for "1".
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"TrUe", true},   {"1", true},      {"yes", false},
                 {"0", false},   {"", false},    {" true", false}, {"true ", false}, {"10", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(parseBool(c.text), c.value) << c.text;
        EXPECT_EQ(parseBool(std::string(c.text)), c.value) << c.text;
    }
    EXPECT_FALSE(parseBool(static_cast<const char*>(nullptr)));
    EXPECT_EQ(boolToString(true), "true");
    EXPECT_EQ(boolToString(false), "false");
}

TEST(NamedValues, OperatorsTouchTheValueOnly)
{
    NamedFloat volume("volume", 0.5f);
    NamedFloat other("other", 2.0f);
    // Assignment copies the value and keeps the target's name, whereas copy construction further
    // down takes the name too.
    volume = other;
    EXPECT_EQ(volume.name, "volume");
    EXPECT_EQ(volume.value, 2.0f);
    volume = volume;
    // Traced from 2: adding 2 gives 4, subtracting 1 gives 3, and the two steps after that cancel
    // out.
    volume += other;
    volume -= 1.0f;
    ++volume;
    --volume;
    EXPECT_EQ(volume, 3.0f);
    EXPECT_NE(volume, other);
    NamedFloat copy(volume);
    EXPECT_EQ(copy.name, "volume");

    NamedInt64 score("score", 10);
    // The postfix form returns the old value, 10, together with the name.
    NamedInt64 before = score--;
    EXPECT_EQ(before.name, "score");
    EXPECT_EQ(before.value, 10);
    EXPECT_EQ(score.value, 9);
    score = -5;
    EXPECT_TRUE(score < -4);
    EXPECT_TRUE(score <= -5);
    EXPECT_TRUE(score > -6);
    EXPECT_TRUE(score >= -5);
    score = 5000000000LL;
    // Cut to 32 bits, 5000000000 would be 705032704, which is below INT32_MAX, and the comparison
    // would fail.
    EXPECT_TRUE(score > INT32_MAX);  // compared as 64-bit values
    score += NamedInt64("x", 1);
    EXPECT_EQ(score, 5000000001LL);

    NamedBool music("music", false);
    NamedBool on("on", true);
    music = on;
    EXPECT_EQ(music.name, "music");
    EXPECT_TRUE(music == true);
    EXPECT_TRUE(music == on);
    music = false;
    EXPECT_TRUE(music != on);
}
