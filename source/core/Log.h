#pragma once

#include <string>

// The engine's tag: the tag of its own log lines and the title of its fatal requesters.
extern const std::string engineTag;

// Writes "TAG: <tag>\t<message>\n" to the standard error stream (the log file) and flushes it.
// Safe to call from any thread: one formatted write per line.
void writeLogLine(const std::string& tag, const std::string& message);
void log(const std::string& tag, const std::string& message);
