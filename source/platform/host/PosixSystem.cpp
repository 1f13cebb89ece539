// Clock, process start, program directory, locale and log file on POSIX.
#include "HostClock.h"
#include "HostSystem.h"
#include "Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

class CPosixClock : public CHostClock
{
public:
    uint64_t nanoTime() override
    {
        // The monotonic clock does not jump when the system's date is set, so differences between
        // two readings stay usable. The value itself is no time of day.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
    }

    void delay(int ticks) override
    {
        if (ticks <= 0)
            return;
        // A tick is a fiftieth of a second, or 20 ms: 120 ticks become 2 seconds and 20 * 20000000
        // = 400000000 ns. Splitting off the seconds keeps the nanoseconds below the limit
        // nanosleep accepts.
        timespec wait{ticks / 50, static_cast<long>(ticks % 50) * 20000000L};
        // A signal ends the sleep early and leaves the remaining time in wait, so the next round
        // sleeps only for what is left.
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
    }
};

class CPosixSystem : public CHostSystem
{
public:
    std::string programDirectory() override
    {
        char path[4096];
        // readlink writes no terminating zero; the string below is built from the returned length
        // instead.
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0)
            return ".";
        std::string exe(path, static_cast<size_t>(n));
        std::string::size_type slash = exe.rfind('/');
        if (slash == std::string::npos)
            return ".";
        // A program directly under the root has its slash at 0, where the substring would be
        // empty.
        return slash == 0 ? "/" : exe.substr(0, slash);
    }

    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override
    {
        std::vector<char*> argv;
        // The pointers borrow the callers' strings, which outlive the spawn call. By convention
        // the first argument is the program's name, so an empty list gets the path in its place.
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        if (argv.empty())
            argv.push_back(const_cast<char*>(path.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t streams;
        posix_spawn_file_actions_init(&streams);
        // The child gets null streams, so it neither reads the terminal nor writes into the log
        // that may be open as descriptor 2.
        posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        // The path is used as given, with no search through PATH. The error number is the return
        // value, not errno.
        int result = posix_spawn(&child, path.c_str(), &streams, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&streams);
        if (result != 0) {
            log(engineTag, "could not start " + path + ": " + std::strerror(result));
            return false;
        }
        return true;
    }

    std::string languageString() override
    {
        // The order is that of the POSIX locale rules: LC_ALL overrides the category, and LANG is
        // the fallback. An empty variable counts as unset.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value)
                return value;
        }
        return std::string();
    }
};

}  // namespace

CHostClock& defaultHostClock()
{
    static CPosixClock clock;
    return clock;
}

CHostSystem& defaultHostSystem()
{
    static CPosixSystem system;
    return system;
}

std::string temporaryPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so base has at least one character when back() is called.
    std::string base = dir && *dir ? dir : "/tmp";
    if (base.back() != '/')
        base += '/';
    return base + name;
}

namespace {
int startedStandardError = -1;  // a copy of the standard error stream the program started with
}

bool openLogFile(const std::string& path)
{
    // A new file every start: whatever is at the path (an old log or a planted link) is removed
    // first, and the exclusive create refuses anything that appears in between.
    unlink(path.c_str());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Text still buffered belongs to the old stream and must leave before descriptor 2 changes.
    std::fflush(stderr);
    // Copied only once: on a second call descriptor 2 is already a log file, and copying it would
    // lose the original stream. The copy is numbered 3 or higher and is closed in started
    // programs.
    if (startedStandardError < 0)
        startedStandardError = fcntl(2, F_DUPFD_CLOEXEC, 3);
    bool ok = dup2(fd, 2) >= 0;
    close(fd);
    return ok;
}

void printToStandardError(const std::string& line)
{
    const std::string text = line + "\n";
    const int fd = startedStandardError >= 0 ? startedStandardError : 2;
    if (fd == 2)
        std::fflush(stderr);
    // write may take only part of the text, so the loop continues from where it stopped; an
    // interrupted call is repeated, any other failure drops the rest.
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void logAndTell(const std::string& tag, const std::string& message)
{
    log(tag, message);
    if (startedStandardError >= 0)  // else the standard error is no log file: the line went there
        printToStandardError(message);
}

bool changeDirectory(const std::string& directory)
{
    return chdir(directory.c_str()) == 0;
}
