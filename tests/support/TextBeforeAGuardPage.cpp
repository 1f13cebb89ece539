/*
 * Places a string and its NUL flush against an unreadable page, inside one anonymous mapping that
 * the destructor unmaps whole.
 */
#include "TextBeforeAGuardPage.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

TextBeforeAGuardPage::TextBeforeAGuardPage(const std::string& text)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up: with 4096-byte pages, 4095 characters plus NUL take one page, 4096 characters
    // take two.
    const size_t pages = (text.size() + 1 + page - 1) / page;
    length = (pages + 1) * page;
    void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return;
    memory = static_cast<char*>(map);
    mprotect(memory + pages * page, page, PROT_NONE);
    start = memory + pages * page - (text.size() + 1);
    std::memcpy(start, text.c_str(), text.size() + 1);
}

TextBeforeAGuardPage::~TextBeforeAGuardPage()
{
    if (memory)
        munmap(memory, length);
}
