/*
 * Points descriptor 2 at a new temporary file and later back at a saved duplicate, flushing stderr
 * before each switch and each read so that buffered text lands where it belongs.
 */
#include "StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir ? dir : "/tmp") + "/stderr-XXXXXX";
    int fd = mkstemp(&path[0]);
    savedFd = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    dup2(savedFd, 2);
    close(savedFd);
    unlink(path.c_str());
}

std::string StderrCapture::text() const
{
    std::fflush(stderr);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
