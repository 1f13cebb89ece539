#pragma once

#include <string>

// Redirects the standard error stream (file descriptor 2) into a temporary file for its lifetime.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    std::string text() const;  // everything written so far

private:
    int savedFd;
    std::string path;
};
