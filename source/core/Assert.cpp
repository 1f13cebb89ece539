/*
 * Turns a broken contract into one log line, with a null message left blank, and then aborts
 * without returning.
 */
#include "Assert.h"

#include "Log.h"

#include <cstdlib>
#include <string>

void assertionFailed(const char* condition, const char* message, const char* file, int line)
{
    const std::string text =
        std::string(file) + ":" + std::to_string(line) + ": " + condition + ": " + (message ? message : "");
    log(engineTag, "programming error: " + text);  // the log is the standard error stream
    std::abort();
}
