#pragma once

// Text and number helpers of the engine. Numbers are read and written in the "C" locale's form
// whatever the process locale is. Strings are byte strings (ASCII or UTF-8 held as bytes).

#include <cstdint>
#include <string>
#include <vector>

// ---- numbers from text ----------------------------------------------------------------------

// The engine's own single-precision decimal reader: leading white space, an optional sign,
// digits with at most one point (only the first 18 digits count), an optional exponent clamped
// to +-38. Without digits the result is 0 (-0 after "-") and *end is the start of the text.
// *end, when given, receives the first character after the number. A null text gives 0.
double parseDouble(const char* text, const char** end);
double parseDouble(const char* text);
double parseDouble(const std::string& text);

// The C library's integer conversion with the base taken from the prefix ("0x" hexadecimal,
// a leading 0 octal, else decimal); 0 for an empty or null text.
long long toInt64(const std::string& text);
long long toInt64(const char* text);

// Reads count numbers one after the other; numbers are separated by white space. At a character
// that cannot start a number every later entry becomes 0.
void parseFloatArray(float* out, int count, const char* text);

// Comma-separated integers (low 32 bits of each field); the list ends at an empty field.
std::vector<int32_t> parseIntList(const char* text);

// ---- text from numbers ----------------------------------------------------------------------

std::string toString(long long value);  // "%lld"

// Decimal digits of value padded with '0' up to minDigits, NUL-terminated; returns the digit
// count (0 and minimum 0 give an empty text). The buffer must hold max(20, minDigits) + 1 bytes.
int intToText(unsigned long long value, char* buffer, int minDigits);

// A minus sign for a negative value, the whole digits (no leading 0 for values below 1) and,
// when decimals > 0, a point and the truncated fraction. Returns the length of the last run of digits.
int floatToText(float value, char* buffer, int decimals);

void reverseText(char* buffer, int length);  // reverses the bytes in place

// ---- strings --------------------------------------------------------------------------------

// Every occurrence of search replaced, scanning on after each inserted replacement; an empty
// search returns the text unchanged.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
std::string removeChars(const std::string& text, const std::string& characters);

// Every delimiter ends a field (empty fields stay); the rest after the last delimiter is kept
// only when it is not empty. splitString with a longer delimiter also drops a rest that begins
// with a carriage return or a line feed.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);
std::vector<std::string> splitByChar(const std::string& text, char delimiter);
std::vector<std::string> splitLines(const std::string& text);  // carriage returns removed first

// The next field of *cursor up to the delimiter, in a shared 32-byte buffer valid until the next
// call (longer fields are cut to 31 bytes); null for an empty field (the cursor steps over its
// delimiter) and at the end of the text (the cursor stays). Main task only.
const char* nextToken(const char** cursor, char delimiter);

bool containsText(const std::string& string, const std::string& text);
int compareText(const std::string& a, const std::string& b);        // byte order, like strcmp
int compareTextNoCase(const std::string& a, const std::string& b);  // ASCII letters folded

// UTF-8 decoded to 32-bit characters, a leading byte-order mark skipped; a malformed sequence
// gives U+FFFD for its first byte.
std::u32string utf8ToUtf32(const std::string& text);

bool isBigEndian();  // computed once

// ---- booleans -------------------------------------------------------------------------------

std::string boolToString(bool value);  // "true" or "false"
// True for "true" in any letter case and for "1"; false for everything else, null included.
bool parseBool(const char* text);
bool parseBool(const std::string& text);

// ---- named values: a setting carried with the attribute name it is stored under ------------
// The operators act on the value only; the name is never changed by them.

struct NamedFloat
{
    std::string name;
    float value = 0.0f;

    NamedFloat() = default;
    NamedFloat(const std::string& name, float value) : name(name), value(value) {}
    NamedFloat(const NamedFloat&) = default;

    NamedFloat& operator=(const NamedFloat& other)
    {
        if (this != &other)
            value = other.value;
        return *this;
    }
    NamedFloat& operator=(float v)
    {
        value = v;
        return *this;
    }
    NamedFloat& operator+=(const NamedFloat& other)
    {
        value += other.value;
        return *this;
    }
    NamedFloat& operator+=(float v)
    {
        value += v;
        return *this;
    }
    NamedFloat& operator-=(const NamedFloat& other)
    {
        value -= other.value;
        return *this;
    }
    NamedFloat& operator-=(float v)
    {
        value -= v;
        return *this;
    }
    NamedFloat& operator++()
    {
        value += 1.0f;
        return *this;
    }
    NamedFloat& operator--()
    {
        value -= 1.0f;
        return *this;
    }
    bool operator==(const NamedFloat& other) const { return value == other.value; }
    bool operator!=(const NamedFloat& other) const { return value != other.value; }
    bool operator==(float v) const { return value == v; }
    bool operator!=(float v) const { return value != v; }
};

struct NamedInt64
{
    std::string name;
    long long value = 0;

    NamedInt64() = default;
    NamedInt64(const std::string& name, long long value) : name(name), value(value) {}
    NamedInt64(const NamedInt64&) = default;

    NamedInt64& operator=(const NamedInt64& other)
    {
        if (this != &other)
            value = other.value;
        return *this;
    }
    NamedInt64& operator=(long long v)
    {
        value = v;
        return *this;
    }
    NamedInt64& operator+=(const NamedInt64& other)
    {
        value += other.value;
        return *this;
    }
    NamedInt64& operator+=(long long v)
    {
        value += v;
        return *this;
    }
    NamedInt64& operator-=(const NamedInt64& other)
    {
        value -= other.value;
        return *this;
    }
    NamedInt64& operator-=(long long v)
    {
        value -= v;
        return *this;
    }
    NamedInt64& operator++()
    {
        ++value;
        return *this;
    }
    NamedInt64& operator--()
    {
        --value;
        return *this;
    }
    NamedInt64 operator--(int)  // a copy, name included, taken before the decrement
    {
        NamedInt64 before(*this);
        --value;
        return before;
    }
    bool operator==(const NamedInt64& other) const { return value == other.value; }
    bool operator!=(const NamedInt64& other) const { return value != other.value; }
    bool operator==(long long v) const { return value == v; }
    bool operator!=(long long v) const { return value != v; }
    bool operator<(int32_t v) const { return value < v; }
    bool operator<=(int32_t v) const { return value <= v; }
    bool operator>(int32_t v) const { return value > v; }
    bool operator>=(int32_t v) const { return value >= v; }
};

struct NamedBool
{
    std::string name;
    bool value = false;

    NamedBool() = default;
    NamedBool(const std::string& name, bool value) : name(name), value(value) {}
    NamedBool(const NamedBool&) = default;

    NamedBool& operator=(const NamedBool& other)
    {
        if (this != &other)
            value = other.value;
        return *this;
    }
    NamedBool& operator=(bool v)
    {
        value = v;
        return *this;
    }
    bool operator==(const NamedBool& other) const { return value == other.value; }
    bool operator!=(const NamedBool& other) const { return value != other.value; }
    bool operator==(bool v) const { return value == v; }
    bool operator!=(bool v) const { return value != v; }
};
