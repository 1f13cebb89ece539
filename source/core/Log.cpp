/*
 * Writes tagged lines to standard error and flushes each one, so it isn't lost in a crash.
 */
#include "Log.h"

#include <cstdio>

const std::string engineTag = "TalvenordixGameEngine";

void writeLogLine(const std::string& tag, const std::string& message)
{
    std::fprintf(stderr, "TAG: %s\t%s\n", tag.c_str(), message.c_str());
    std::fflush(stderr);
}

void log(const std::string& tag, const std::string& message)
{
    writeLogLine(tag, message);
}
