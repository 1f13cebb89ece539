#pragma once

#include <cstddef>
#include <string>

// Text whose NUL is the last readable byte: the page after it cannot be read, so a reader that
// steps past the end crashes at once instead of reading on unseen.
class TextBeforeAGuardPage
{
public:
    explicit TextBeforeAGuardPage(const std::string& text);  // text() is null when no page was had
    ~TextBeforeAGuardPage();
    TextBeforeAGuardPage(const TextBeforeAGuardPage&) = delete;
    TextBeforeAGuardPage& operator=(const TextBeforeAGuardPage&) = delete;

    const char* text() const { return start; }

private:
    size_t length = 0;
    char* memory = nullptr;
    char* start = nullptr;
};
