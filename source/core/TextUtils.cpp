/*
 * Turns text into numbers and back, and splits, replaces, compares and decodes byte strings. The
 * two-argument parseDouble does the reading for its overloads and for parseFloatArray, which walks
 * through its text by feeding each returned end pointer into the next call. In the other direction
 * floatToText writes its digit runs through intToText. nextToken and parseIntList write the same
 * static buffer, so a token must be used or copied before either of them runs again.
 */
#include "TextUtils.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The "C" locale's white space, independent of the process locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowerAscii(char c)
{
    // Only the ASCII capitals are mapped, so the bytes of multi-byte UTF-8 characters pass through
    // unchanged.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

double powerOfTen(int exponent)  // exponent >= 0
{
    // Powers up to 1e22 are exact in a double, so one table lookup adds no rounding error. Larger
    // exponents are built in steps of 22: 38 becomes 1e22 * 1e16.
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double result = 1.0;
    while (exponent > 22) {
        result *= exact[22];
        exponent -= 22;
    }
    return result * exact[exponent];
}

// Any 18-digit number fits a uint64_t, so the mantissa cannot overflow.
const int maxDigitsUsed = 18;
const int maxExponent = 38;

char tokenBuffer[32];  // shared by nextToken and parseIntList

}  // namespace

// ---- numbers from text ----------------------------------------------------------------------

double parseDouble(const char* text, const char** end)
{
    if (!text) {
        if (end)
            *end = text;
        return 0.0;
    }
    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }

    // Mantissa: digits with at most one point. Leading zeros do not use up the digit budget,
    // so long fractions such as 0.000000000000000000001234 keep their significant digits.
    uint64_t mantissa = 0;
    int digits = 0;      // every digit seen
    int used = 0;        // significant digits taken into the mantissa
    int exponent10 = 0;  // value = mantissa * 10^exponent10
    bool seenPoint = false;
    for (;; ++p) {
        if (isDigit(*p)) {
            ++digits;
            // A leading zero after the point only shifts the scale. For "0.0012" the two zeros
            // bring exponent10 to -2, then 1 and 2 bring it to -4, giving 12 * 10^-4.
            if (used == 0 && *p == '0') {
                if (seenPoint)
                    --exponent10;
                continue;
            }
            if (used < maxDigitsUsed) {
                mantissa = mantissa * 10 + uint64_t(*p - '0');
                ++used;
                if (seenPoint)
                    --exponent10;
            } else if (!seenPoint) {
                ++exponent10;  // an ignored digit before the point still scales the value
            }
        } else if (*p == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // Zeros count here as well, so "0" is a number while "-" or "." is not. The end pointer then
    // goes back before any blanks and sign already passed.
    if (digits == 0) {
        if (end)
            *end = text;
        return negative ? -0.0 : 0.0;
    }

    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+') {
            negativeExponent = *p == '-';
            ++p;
        }
        int value = 0;
        while (isDigit(*p)) {
            if (value < 100000)  // far beyond the clamp; keeps the sum from overflowing
                value = value * 10 + (*p - '0');
            ++p;
        }
        exponent10 += negativeExponent ? -value : value;
    }
    if (end)
        *end = p;

    float result = 0.0f;
    if (mantissa != 0) {
        // The magnitude (the exponent of the leading digit) is clamped to the float range.
        int leading = exponent10 + used - 1;
        // Clamping moves the magnitude and keeps the significant digits. "12e40" has mantissa 12,
        // used 2 and exponent10 40, so leading is 41; exponent10 drops by 3 to 37 and the value
        // becomes 1.2e38.
        if (leading > maxExponent)
            exponent10 -= leading - maxExponent;
        else if (leading < -maxExponent)
            exponent10 += -maxExponent - leading;
        // Worked in double, rounded once to float: stays within one float step of the exact value.
        double value = double(mantissa);
        // A negative exponent divides by the positive power, because 10^-n has no exact double
        // while 10^n is exact up to n = 22.
        if (exponent10 > 0)
            value *= powerOfTen(exponent10);
        else if (exponent10 < 0)
            value /= powerOfTen(-exponent10);
        result = float(value);
    }
    return negative ? -double(result) : double(result);
}

double parseDouble(const char* text)
{
    return parseDouble(text, nullptr);
}

double parseDouble(const std::string& text)
{
    return parseDouble(text.c_str(), nullptr);
}

long long toInt64(const std::string& text)
{
    if (text.empty())
        return 0;
    // strtoll stops at the first character that does not fit the number, so "12px" gives 12, and
    // it saturates at the limits of long long when the value is out of range.
    return std::strtoll(text.c_str(), nullptr, 0);
}

long long toInt64(const char* text)
{
    if (!text || !*text)
        return 0;
    return std::strtoll(text, nullptr, 0);
}

void parseFloatArray(float* out, int count, const char* text)
{
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        const char* end = cursor;
        // When no number can start at cursor, end comes back equal to it, so the remaining entries
        // retry the same spot and also become 0. "1 2,3" with count 4 gives 1, 2, 0, 0. A null
        // text stays null in the same way.
        out[i] = float(parseDouble(cursor, &end));
        cursor = end;
    }
}

std::vector<int32_t> parseIntList(const char* text)
{
    std::vector<int32_t> list;
    if (!text)
        return list;
    const char* cursor = text;
    // The test looks at the first character of each field, so "1,,3" yields only 1, and a trailing
    // comma adds nothing.
    while (*cursor && *cursor != ',') {
        const char* fieldEnd = std::strchr(cursor, ',');
        size_t length = fieldEnd ? size_t(fieldEnd - cursor) : std::strlen(cursor);
        size_t kept = length < sizeof tokenBuffer - 1 ? length : sizeof tokenBuffer - 1;
        std::memcpy(tokenBuffer, cursor, kept);
        tokenBuffer[kept] = '\0';
        // Narrowing through the unsigned types keeps the low 32 bits: "0xFFFFFFFF" is read as
        // 4294967295 and stored as -1.
        list.push_back(int32_t(uint32_t(uint64_t(toInt64(tokenBuffer)))));
        if (!fieldEnd)
            break;
        cursor = fieldEnd + 1;
    }
    return list;
}

// ---- text from numbers ----------------------------------------------------------------------

std::string toString(long long value)
{
    // The longest result, the lowest long long, needs 20 characters and the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return buffer;
}

void reverseText(char* buffer, int length)
{
    for (int i = 0, j = length - 1; i < j; ++i, --j) {
        char c = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = c;
    }
}

int intToText(unsigned long long value, char* buffer, int minDigits)
{
    int length = 0;
    // Digits come out lowest first and the padding is appended behind them, so the final reversal
    // puts both in place. 42 with minDigits 4 goes from "24" to "2400" to "0042".
    while (value != 0) {
        buffer[length++] = char('0' + value % 10);
        value /= 10;
    }
    while (length < minDigits)
        buffer[length++] = '0';
    reverseText(buffer, length);
    buffer[length] = '\0';
    return length;
}

int floatToText(float value, char* buffer, int decimals)
{
    char* out = buffer;
    // Negative zero is not below 0, so it gets no minus sign.
    if (value < 0.0f) {
        *out++ = '-';
        value = -value;
    }
    // Converting a float outside the range of unsigned long long is undefined, so larger values
    // and infinity are capped just below 2^64. NaN fails the comparison too and becomes 0.
    if (!(value < 1.8e19f))  // beyond the range of the integer digits, or not a number
        value = value == value ? 1.8e19f : 0.0f;
    double whole = double(static_cast<unsigned long long>(value));
    int length = intToText(static_cast<unsigned long long>(value), out, 0);
    if (decimals > 0) {
        if (decimals > 18)  // more would not fit the fraction's integer
            decimals = 18;
        out += length;
        *out++ = '.';
        // The fraction is scaled to an integer and padded to the full number of decimals, which
        // keeps its leading zeros. 2.0625 with 2 decimals gives 6.25, cut to 6 and written as
        // "06", so the text is "2.06".
        double fraction = (double(value) - whole) * powerOfTen(decimals);
        length = intToText(static_cast<unsigned long long>(fraction), out, decimals);
    }
    return length;
}

// ---- strings --------------------------------------------------------------------------------

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement)
{
    // An empty search would match at every position without moving from forward, and the loop
    // would not end.
    if (search.empty())
        return text;
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + search.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string removeChars(const std::string& text, const std::string& characters)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (characters.find(c) == std::string::npos)
            result += c;
    return result;
}

std::vector<std::string> splitByChar(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, from)) {
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    // "a,b," therefore gives two fields, while ",a" gives an empty one and "a".
    if (from < text.size())
        fields.push_back(text.substr(from));
    return fields;
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter)
{
    // This path keeps a rest that begins with a line break; the filter at the end of this function
    // applies to longer delimiters only.
    if (delimiter.size() == 1)
        return splitByChar(text, delimiter[0]);
    std::vector<std::string> fields;
    if (delimiter.empty()) {
        if (!text.empty())
            fields.push_back(text);
        return fields;
    }
    size_t from = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, from)) {
        fields.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    // With "::" as delimiter, "a::b::\r\n" gives just "a" and "b".
    if (from < text.size() && text[from] != '\r' && text[from] != '\n')
        fields.push_back(text.substr(from));
    return fields;
}

std::vector<std::string> splitLines(const std::string& text)
{
    return splitByChar(removeChars(text, "\r"), '\n');
}

const char* nextToken(const char** cursor, char delimiter)
{
    if (!cursor || !*cursor)
        return nullptr;
    const char* p = *cursor;
    if (*p == '\0')
        return nullptr;
    // Null here does not mean the text is finished. A caller looping over fields has to check
    // whether the cursor has reached the terminator.
    if (*p == delimiter) {
        *cursor = p + 1;
        return nullptr;
    }
    const char* fieldEnd = p;
    while (*fieldEnd != '\0' && *fieldEnd != delimiter)
        ++fieldEnd;
    size_t length = size_t(fieldEnd - p);
    // Only the copy is cut to the buffer size; the cursor still moves past the whole field.
    size_t kept = length < sizeof tokenBuffer - 1 ? length : sizeof tokenBuffer - 1;
    std::memcpy(tokenBuffer, p, kept);
    tokenBuffer[kept] = '\0';
    *cursor = *fieldEnd == delimiter ? fieldEnd + 1 : fieldEnd;
    return tokenBuffer;
}

bool containsText(const std::string& string, const std::string& text)
{
    return string.find(text) != std::string::npos;
}

int compareText(const std::string& a, const std::string& b)
{
    // Both strings are compared as C strings, so bytes after an embedded NUL are ignored.
    return std::strcmp(a.c_str(), b.c_str());
}

int compareTextNoCase(const std::string& a, const std::string& b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
    for (;; ++p, ++q) {
        // Going through unsigned char makes bytes from 0x80 up sort above ASCII even where char is
        // signed.
        int c = (unsigned char)lowerAscii(char(*p));
        int d = (unsigned char)lowerAscii(char(*q));
        // The shorter string supplies its terminator 0 at the first difference, so a prefix sorts
        // first and neither pointer runs past its end.
        if (c != d || c == 0)
            return c - d;
    }
}

std::u32string utf8ToUtf32(const std::string& text)
{
    std::u32string result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        i = 3;
    // Each character consumes at least one byte, so this reservation is enough.
    result.reserve(n - i);
    while (i < n) {
        unsigned char lead = p[i];
        int extra;
        char32_t c;
        // The smallest code point that needs this sequence length; anything lower is an overlong
        // form.
        char32_t lowest;
        if (lead < 0x80) {
            result += char32_t(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, lowest = 0x10000;
        } else {
            // Continuation bytes (0x80 to 0xBF) and 0xF8 and above cannot start a character.
            result += char32_t(0xFFFD);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k) {
            // The bounds test comes first so that a sequence cut off by the end of the text is not
            // read past it. Each continuation byte adds six bits: C3 A9 gives 0x03, then 0xE9.
            if (i + size_t(k) >= n || (p[i + size_t(k)] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (p[i + size_t(k)] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (valid) {
            result += c;
            i += size_t(extra) + 1;
        } else {
            // Resuming one byte on keeps a character that follows a broken sequence: E2 41 gives
            // U+FFFD and then "A".
            result += char32_t(0xFFFD);
            ++i;
        }
    }
    return result;
}

bool isBigEndian()
{
    static const bool bigEndian = [] {
        const uint16_t probe = 0x0102;
        unsigned char first;
        // The byte at the lowest address is the high one, 0x01, only on a big-endian machine.
        std::memcpy(&first, &probe, 1);
        return first == 0x01;
    }();
    return bigEndian;
}

// ---- booleans -------------------------------------------------------------------------------

std::string boolToString(bool value)
{
    return value ? "true" : "false";
}

bool parseBool(const char* text)
{
    if (!text)
        return false;
    // The text must match as a whole, so " 1" or "true " is false.
    if (std::strcmp(text, "1") == 0)
        return true;
    return compareTextNoCase(text, "true") == 0;
}

bool parseBool(const std::string& text)
{
    return parseBool(text.c_str());
}
