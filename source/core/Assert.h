#pragma once

// The third tier of errors, for programmer errors only: a call that breaks an engine operation's
// contract stops the program with a message that names the contract, the file and the line.
// (An expected miss returns null or false; a content fault logs a line and falls back.) Checked
// in every build without NDEBUG: the tests' and the debug builds; the release build leaves them out.
#ifdef NDEBUG
#define QV_ASSERT(condition, message) static_cast<void>(0)
#else
#define QV_ASSERT(condition, message)                                                                                  \
    ((condition) ? static_cast<void>(0) : ::assertionFailed(#condition, (message), __FILE__, __LINE__))
#endif

// Logs "programming error: FILE:LINE: CONDITION: MESSAGE", then aborts.
[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);
