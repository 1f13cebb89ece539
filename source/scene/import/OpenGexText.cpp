/*
 * Takes numbers, strings and names out of OpenGEX text by plain searching and brace matching, with
 * no grammar behind it. The free read functions share one path: listBlock finds the type name,
 * extractBlock cuts out the braces after it, and the content is converted or scanned number by
 * number. OpenGexText pairs the braces of the whole text once in its constructor, so block looks a
 * pair up instead of counting again. Its searches run through find, which updates the remembered
 * answers, and so even lookups such as quotedAfter are not const.
 */
#include "OpenGexText.h"

#include "Log.h"
#include "Matrix4.h"
#include "TextUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool startsNumber(char c)
{
    return c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9');
}

// The engine's number parser works in single precision; values beyond its range are clamped
// rather than overflowing the conversion.
float narrow(double value)
{
    if (!(value == value))
        return 0.0f;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return float(value);
}

// Drops the fraction and keeps the low 32 bits: -1 gives 0xFFFFFFFF and 4294967296 gives 0.
uint32_t wrapToUInt32(float value)
{
    double whole = std::trunc(double(value));
    // Written as a negated range test so that NaN fails it too; the bounds lie inside the int64_t
    // range, beyond which the conversion below would be undefined.
    if (!(whole > -9.0e18 && whole < 9.0e18))
        return 0xFFFFFFFFu;
    return uint32_t(uint64_t(int64_t(whole)));
}

// The block of the data list whose type name is searched from the start of text.
std::string listBlock(std::string_view text, const char* type)
{
    size_t at = text.find(type);
    if (at == std::string_view::npos)
        return std::string();
    // Searching for the brace only after the type name skips an array size: `float[3] {{1, 2, 3}}`
    // gives `{1, 2, 3}`, without the 3 in the brackets.
    size_t brace = text.find('{', at);
    if (brace == std::string_view::npos)
        return std::string();
    return extractBlock(text, brace);
}

// Calls take (pointer, end) at every character that starts a number; take returns where the
// number ended (or its argument when it read nothing, and the scan steps one character on).
template <typename Take> void scanNumbers(const std::string& block, Take take)
{
    const char* p = block.c_str();
    const char* end = p + block.size();
    while (p < end) {
        if (!startsNumber(*p)) {
            ++p;
            continue;
        }
        const char* next = take(p);
        p = next > p ? next : p + 1;
    }
}

}  // namespace

std::string extractBlock(std::string_view text, size_t p)
{
    if (p >= text.size())
        return std::string();
    int depth = 0;
    for (size_t i = p; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}')
            --depth;
        // Tested after each character: from the first brace of `{a{b}c}` depth goes 1, 2, 1, 0 and
        // yields `a{b}c`, while a p on an ordinary character is at 0 at once and yields "".
        if (depth == 0)
            return i > p ? std::string(text.substr(p + 1, i - p - 1)) : std::string();
    }
    return std::string();
}

std::string readString(std::string_view text)
{
    // The word alone decides: once `string` occurs, a missing block gives an empty result and
    // `ref` is not tried.
    std::string block =
        text.find("string") != std::string_view::npos ? listBlock(text, "string") : listBlock(text, "ref");
    block.erase(std::remove(block.begin(), block.end(), '"'), block.end());
    return block;
}

float readFloat(std::string_view text)
{
    return narrow(parseDouble(listBlock(text, "float")));
}

bool readBool(std::string_view text)
{
    size_t at = text.find("bool");
    if (at == std::string_view::npos || text.find('{', at) == std::string_view::npos)
        return true;
    return parseBool(listBlock(text, "bool"));
}

std::vector<float> readFloatList(std::string_view text)
{
    std::vector<float> list;
    std::string block = listBlock(text, "float");
    scanNumbers(block, [&](const char* p) {
        const char* end = p;
        double value = parseDouble(p, &end);
        if (end > p)
            list.push_back(narrow(value));
        return end;
    });
    return list;
}

std::vector<uint32_t> readUIntList(std::string_view text)
{
    std::vector<uint32_t> list;
    std::string block = listBlock(text, "unsigned_int32");
    scanNumbers(block, [&](const char* p) {
        // The first number passes through single precision, so 16777217 arrives as 16777216; the
        // later ones go through strtoul with base 0, which reads 0x10 as 16 and 010 as 8.
        if (list.empty()) {
            const char* end = p;
            double value = parseDouble(p, &end);
            if (end > p)
                list.push_back(wrapToUInt32(narrow(value)));
            return end;
        }
        char* end = const_cast<char*>(p);
        unsigned long value = std::strtoul(p, &end, 0);
        if (end > p)
            list.push_back(uint32_t(value));
        return const_cast<const char*>(end);
    });
    return list;
}

void setMatrixFromList(Matrix4& matrix, const std::vector<float>& list)
{
    // A list shorter than 16 leaves the remaining elements as they were.
    size_t count = std::min<size_t>(list.size(), 16);
    for (size_t i = 0; i < count; ++i)
        matrix.set(unsigned(i), list[i]);
}

// ---- OpenGexText ------------------------------------------------------------------------------

OpenGexText::OpenGexText(std::string text, std::string name) : content(std::move(text)), sourceName(std::move(name))
{
    std::vector<size_t> open;  // indices into pairs of the braces still open
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '{') {
            open.push_back(pairs.size());
            // Opening order keeps pairs sorted by position, which the binary search in block
            // relies on; npos remains as the close of a brace that is never matched.
            pairs.emplace_back(i, npos);
            deepest = std::max(deepest, int(std::min<size_t>(open.size(), 1u << 30)));
        } else if (content[i] == '}' && !open.empty()) {
            pairs[open.back()].second = i;
            open.pop_back();
        }
    }
    unterminated = !open.empty();
}

size_t OpenGexText::find(const char* needle, size_t from, size_t limit)
{
    limit = std::min(limit, content.size());
    if (from >= limit)
        return npos;
    Remembered* entry = nullptr;
    for (Remembered& r : remembered)
        if (std::strcmp(r.needle, needle) == 0) {
            entry = &r;
            break;
        }
    // The remembered hit also answers a later start that does not lie beyond it: after a search
    // from 10 that hit 50, one from 30 returns 50, or npos with limit 40, and one from 60 scans
    // again.
    if (entry && from >= entry->from) {
        if (entry->at != npos && entry->at >= from)
            return entry->at < limit ? entry->at : npos;
        if (entry->at == npos && limit <= entry->limit)
            return npos;
    }
    // Occurrences that start before limit and lie wholly in the text.
    size_t length = std::strlen(needle);
    // The window reaches length - 1 bytes past limit so that a match starting at limit - 1 still
    // fits.
    std::string_view window(content.data() + from, std::min(content.size() - from, limit - from + length - 1));
    size_t hit = window.find(needle, 0, length);
    size_t at = hit == std::string_view::npos ? npos : from + hit;
    if (!entry) {
        // Keeps the pointer, not a copy of the text, so needle must outlive this object, as a
        // string literal does.
        remembered.push_back(Remembered{needle, from, limit, at});
    } else {
        *entry = Remembered{needle, from, limit, at};
    }
    return at;
}

std::string OpenGexText::identifier(size_t after, std::initializer_list<const char*> marks)
{
    size_t end = npos;
    for (const char* mark : marks)
        end = std::min(end, find(mark, after));
    return copy(after, std::min(end, after + maxNameLength));
}

TextRange OpenGexText::block(size_t brace) const
{
    if (brace == npos || brace >= content.size() || content[brace] != '{')
        return TextRange{};
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(brace, size_t(0)));
    if (it == pairs.end() || it->first != brace || it->second == npos)
        return TextRange{};
    return TextRange{brace + 1, it->second};
}

TextRange OpenGexText::blockAfter(size_t from, size_t limit)
{
    // limit bounds only the opening brace; the block itself may run past it.
    return block(find("{", from, limit));
}

std::string_view OpenGexText::view(TextRange range) const
{
    if (range.empty() || range.begin >= content.size())
        return std::string_view();
    return std::string_view(content).substr(range.begin, range.end - range.begin);
}

std::string OpenGexText::copy(size_t begin, size_t end) const
{
    end = std::min(end, content.size());
    if (begin >= end)
        return std::string();
    return content.substr(begin, end - begin);
}

std::string OpenGexText::quotedAfter(size_t from, size_t limit)
{
    size_t first = find("\"", from, limit);
    if (first == npos)
        return std::string();
    size_t second = find("\"", first + 1, limit);
    if (second == npos)
        return std::string();
    return content.substr(first + 1, std::min(second - first - 1, maxNameLength));
}

void OpenGexText::warn(const std::string& message) const
{
    log(engineTag, sourceName + ": " + message);
}
