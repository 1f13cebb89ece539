/*
 * Turns command-line arguments into the start-up globals. Each setting is looked up on its own,
 * and one that is absent keeps its present value. When a key is repeated, the first argument
 * counts.
 */
#include "Tooltypes.h"

uint32_t displayModeId = 0xFFFFFFFFu;
int32_t requestedScreenWidth = 0;
int32_t requestedScreenHeight = 0;
int32_t requestedScreenDepth = 0;
int16_t windowedFlag = 1;
uint8_t skipMesaFlag = 0;

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// The value of the first argument with this key; null when none has it.
const char* findToolType(const std::vector<std::string>& arguments, const char* key)
{
    size_t keyLength = std::char_traits<char>::length(key);
    for (const std::string& a : arguments) {
        // Only the prefix is compared here, so "screenSizes=1" passes for "screenSize"; the checks
        // below then reject it and the search goes on.
        if (a.size() < keyLength || strncasecmp(a.c_str(), key, keyLength) != 0)
            continue;
        // A bare key yields an empty string rather than null, so callers can tell it from a
        // missing one.
        if (a.size() == keyLength)
            return a.c_str() + keyLength;
        if (a[keyLength] == '=')
            return a.c_str() + keyLength + 1;
    }
    return nullptr;
}

}  // namespace

void readTooltypes(const std::vector<std::string>& arguments)
{
    // Base 0 lets the prefix choose the number system: "0x10" gives 16.
    if (const char* v = findToolType(arguments, "displayID"))
        displayModeId = static_cast<uint32_t>(std::strtoul(v, nullptr, 0));
    if (const char* v = findToolType(arguments, "screenSize")) {
        int w = requestedScreenWidth, h = requestedScreenHeight;
        std::sscanf(v, "%ix%i", &w, &h);  // fields that do not match keep their values
        requestedScreenWidth = w;
        requestedScreenHeight = h;
    }
    if (const char* v = findToolType(arguments, "screenDepth"))
        requestedScreenDepth = std::atoi(v);
    // Presence alone decides: "fullscreen=0" also clears the flag.
    if (findToolType(arguments, "fullscreen"))
        windowedFlag = 0;
    if (const char* v = findToolType(arguments, "renderer"))
        if (strcasecmp(v, "ogles2") == 0)
            skipMesaFlag = 1;
}
