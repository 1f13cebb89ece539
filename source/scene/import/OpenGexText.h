#pragma once

// Text tools of the OpenGEX reader. The reader does not parse the OpenDDL grammar: it finds
// structures by searching for their keywords (exact, case-sensitive byte search, also inside
// words, strings and comments), cuts out bodies by matching braces and pulls values out of typed
// data lists by searching for the type name.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class Matrix4;

// The contents of the brace pair that opens at position p, both braces excluded; "" when p is
// out of range or the text ends before the pair closes. Braces count everywhere, also in strings.
std::string extractBlock(std::string_view text, size_t p);

// Data lists: the type name is searched from the start of the text, its list is the outermost
// brace pair after it.
std::string readString(std::string_view text);              // "string", else "ref"; the block without its quotes
float readFloat(std::string_view text);                     // "float"; 0 without one
bool readBool(std::string_view text);                       // "bool"; true without one
std::vector<float> readFloatList(std::string_view text);    // every number of a "float" list, flat
std::vector<uint32_t> readUIntList(std::string_view text);  // every number of an "unsigned_int32" list

// Copies up to 16 floats into elements 0, 1, 2, ... (the file's column order is the matrix's).
void setMatrixFromList(Matrix4& matrix, const std::vector<float>& list);

// A part [begin, end) of an OpenGexText.
struct TextRange
{
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return end <= begin; }
};

// One model file's text with what the structure readers need to stay linear in its size:
// the matching brace of every "{", computed once, and searches that remember their last answer
// per needle (the readers search each needle from rising positions).
class OpenGexText
{
public:
    static constexpr size_t npos = std::string::npos;
    static constexpr int maxDepth = 128;  // deeper nesting is taken for a broken file
    // Names and attributes are cut there, so that a file of unclosed names cannot make every
    // structure copy the rest of the text.
    static constexpr size_t maxNameLength = 256;

    // sourceName names the file in log lines.
    explicit OpenGexText(std::string content, std::string sourceName = std::string());

    const std::string& text() const { return content; }
    size_t size() const { return content.size(); }
    int depth() const { return deepest; }  // the deepest brace nesting of the text
    bool hasUnterminatedBlock() const { return unterminated; }
    // A content fault: a log line with the engine's tag and the file's name.
    void warn(const std::string& message) const;

    // The first occurrence of needle that starts at or after from and before limit, or npos.
    size_t find(const char* needle, size_t from, size_t limit = npos);
    // The name of an object structure: the text from after up to the first of the marks that
    // occurs (to the end without one), at most maxNameLength bytes of it.
    std::string identifier(size_t after, std::initializer_list<const char*> marks);

    // The inside of the brace pair opening at brace; an empty range when brace is npos, no "{"
    // or a pair that never closes.
    TextRange block(size_t brace) const;
    // The inside of the pair opened by the first "{" at or after from (and before limit).
    TextRange blockAfter(size_t from, size_t limit = npos);

    std::string_view view(TextRange range) const;
    std::string copy(size_t begin, size_t end) const;  // clamped to the text

    // Param, Color and Texture structures inside range: for each occurrence of keyword, the
    // attribute (text between the two double quotes after the next "attrib ="), the block of
    // the first "{" after the keyword, and where the keyword stands. visit (attribute, value,
    // keywordPosition).
    template <typename Visit> void forEachProperty(TextRange range, const char* keyword, Visit visit)
    {
        size_t k = find(keyword, range.begin, range.end);
        while (k != npos) {
            size_t a = find("attrib =", k, range.end);
            if (a == npos)
                return;  // no later occurrence can have an attribute either
            std::string attribute = quotedAfter(a, range.end);
            size_t brace = find("{", k, range.end);
            visit(attribute, block(brace), k);
            if (brace == npos)
                return;
            k = find(keyword, brace, range.end);
        }
    }

    // Node structures (GeometryNode, LightNode, CameraNode): visit (brace) for the first "{"
    // after each keyword; the next keyword is searched from that brace.
    template <typename Visit> void forEachNode(const char* keyword, Visit visit)
    {
        const size_t length = std::char_traits<char>::length(keyword);
        size_t at = find(keyword, 0);
        while (at != npos) {
            size_t brace = find("{", at + length);
            if (brace == npos)
                return;
            visit(brace);
            at = find(keyword, brace);
        }
    }

    // Object structures (GeometryObject, Material, LightObject, CameraObject): visit (after)
    // with the position behind each keyword, from where the next one is searched.
    template <typename Visit> void forEachObject(const char* keyword, Visit visit)
    {
        const size_t length = std::char_traits<char>::length(keyword);
        for (size_t at = find(keyword, 0); at != npos; at = find(keyword, at + length))
            visit(at + length);
    }

    // The text between the first two double quotes at or after from (and before limit), at most
    // maxNameLength bytes of it.
    std::string quotedAfter(size_t from, size_t limit = npos);

private:
    struct Remembered
    {
        const char* needle;
        size_t from;
        size_t limit;
        size_t at;
    };

    std::string content;
    std::string sourceName;
    std::vector<std::pair<size_t, size_t>> pairs;  // (open, close) in the order of the "{"
    std::vector<Remembered> remembered;
    int deepest = 0;
    bool unterminated = false;
};
