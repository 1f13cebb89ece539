#include "StoragePaths.h"

#include "BuildSettings.h"
#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Creates every missing folder of `folder` (like mkdir -p). True when it exists afterwards.
bool makeFolders(const std::string& folder)
{
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void logFailure(const std::string& what, const std::string& path)
{
    log(engineTag, what + path + ": " + std::strerror(errno));
}

// mkstemp's six characters after the path and a dot.
const char temporaryPattern[] = ".XXXXXX";
constexpr size_t temporaryLetters = sizeof temporaryPattern - 2;

bool isTemporaryNameOf(const std::string& entry, const std::string& base)
{
    if (entry.size() != base.size() + 1 + temporaryLetters || entry.compare(0, base.size(), base) != 0 ||
        entry[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// True when `path` is a regular file of exactly these bytes.
bool holdsExactly(const std::string& path, const void* data, size_t size)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info;
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == size;
    const char* expected = static_cast<const char*>(data);
    char buffer[4096];
    for (size_t done = 0; same && done < size;) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, size - done));
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0 && std::memcmp(buffer, expected + done, static_cast<size_t>(n)) == 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    close(fd);
    return same;
}

// Flushes a folder's list of names, so that a rename inside it lasts.
bool syncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return synced;
}

}  // namespace

std::string dataDirectory(const std::string& programDirectory)
{
    if (isRegularFile(programDirectory + "/data.bin"))
        return programDirectory;
    char installed[PATH_MAX];
    const std::string relative = programDirectory + "/" + QUORVANTIX_DATA_FROM_PROGRAM;
    struct stat info;
    if (realpath(relative.c_str(), installed) && stat(installed, &info) == 0 && S_ISDIR(info.st_mode))
        return installed;
    return programDirectory;
}

std::string recordFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/quorvantix/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/quorvantix/";
    return "";
}

// The record folder's place for a relative path; empty for absolute paths or without a folder.
static std::string recordPlace(const std::string& path)
{
    if (path.empty() || isAbsolute(path))
        return "";
    std::string folder = recordFolder();
    return folder.empty() ? "" : folder + path;
}

std::string readPath(const std::string& path)
{
    std::string stored = recordPlace(path);
    return !stored.empty() && isRegularFile(stored) ? stored : path;
}

std::string writePath(const std::string& path)
{
    std::string stored = recordPlace(path);
    if (stored.empty())
        return path;
    if (!makeFolders(folderOf(stored)))
        logFailure("could not create the record folder for ", stored);
    return stored;
}

std::string resourcePath(const std::string& path)
{
    return path;
}

void syncAfterWrite() {}

void syncAfterRead() {}

bool deleteRecord(const std::string& name)
{
    std::string stored = recordPlace(name);
    if (stored.empty())
        return !name.empty() && !isAbsolute(name);
    if (unlink(stored.c_str()) == 0 || errno == ENOENT)
        return true;
    logFailure("could not remove the record ", stored);
    return false;
}

bool writeFileReplacing(const std::string& path, const void* data, size_t size)
{
    if (path.empty()) {
        log(engineTag, "could not write a file without a name");
        return false;
    }
    // Quitting saves the high scores whatever changed: an unchanged record costs no flush.
    if (holdsExactly(path, data, size))
        return true;
    std::string temporary = path + temporaryPattern;
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        logFailure("could not write ", path);
        return false;
    }
    // mkstemp makes the file private; a record is an ordinary file of the user.
    fchmod(fd, 0644);
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0)
        ok = false;
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        errno = savedErrno;
        logFailure("could not write ", path);
        return false;
    }
    if (!syncFolder(folderOf(path))) {
        logFailure("could not flush the folder of ", path);
        return false;
    }
    return true;
}

void removeLeftoverTemporaryFiles(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string stored = recordPlace(name);
        const std::string place = stored.empty() ? name : stored;
        const std::string folder = folderOf(place);
        const std::string base = place.substr(place.rfind('/') == std::string::npos ? 0 : place.rfind('/') + 1);
        DIR* listing = opendir(folder.c_str());
        if (!listing)
            continue;
        std::vector<std::string> leftovers;
        while (const dirent* entry = readdir(listing))
            if (isTemporaryNameOf(entry->d_name, base))
                leftovers.push_back(folder + "/" + entry->d_name);
        closedir(listing);
        for (const std::string& leftover : leftovers) {
            if (unlink(leftover.c_str()) == 0)
                log(engineTag, "removed " + leftover + ", left by a save that did not finish");
            else if (errno != ENOENT)
                logFailure("could not remove ", leftover);
        }
    }
}
