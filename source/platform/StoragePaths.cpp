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
#include <sys/file.h>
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

// What the writer puts after a record's name for its temporary file: a marker no user's file
// carries, then mkstemp's six characters.
const char temporaryMarker[] = ".quorvantix-tmp-";
const char temporaryPattern[] = ".quorvantix-tmp-XXXXXX";
constexpr size_t temporaryLetters = 6;

bool isTemporaryNameOf(const std::string& entry, const std::string& base)
{
    const std::string prefix = base + temporaryMarker;
    if (entry.size() != prefix.size() + temporaryLetters || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int pendingWriteFailure = 0;

// A new temporary file beside `path`, locked for this writer; -1 with errno on failure. The
// clean-up of another copy of the program may take a file in the instant between its creation
// and the lock: the file is then no longer linked once the lock is had, and another one is made.
int openLockedTemporary(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = path + temporaryPattern;
        int fd = mkstemp(&temporary[0]);
        if (fd < 0)
            return -1;
        struct stat info;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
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

bool writeFileReplacing(const std::string& path, const void* data, size_t size, std::string* failure)
{
    auto fail = [&](int error) {
        errno = error;
        logFailure("could not write ", path);
        if (failure)
            *failure = path + ": " + std::strerror(error);
        return false;
    };
    if (path.empty()) {
        log(engineTag, "could not write a file without a name");
        if (failure)
            *failure = "(no name)";
        return false;
    }
    // Quitting saves the high scores whatever changed: an unchanged record costs no flush.
    if (pendingWriteFailure == 0 && holdsExactly(path, data, size))
        return true;
    std::string temporary;
    int fd = openLockedTemporary(path, temporary);
    if (fd < 0)
        return fail(errno);
    // mkstemp makes the file private; a record is an ordinary file of the user.
    fchmod(fd, 0644);
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    int error = 0;
    if (pendingWriteFailure != 0) {
        error = pendingWriteFailure;
        pendingWriteFailure = 0;
        ok = false;
    }
    while (ok && done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n == 0 ? ENOSPC : errno;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unlink(temporary.c_str());
    // Closing lets the lock go: only now may a clean-up take what is left under the name.
    if (close(fd) != 0 && ok) {
        // The data was flushed and renamed already: a failing close loses nothing of it.
        logFailure("could not close ", path);
    }
    if (!ok)
        return fail(error);
    if (!syncFolder(folderOf(path)))
        return fail(errno);
    return true;
}

void failNextFileWrite(int error)
{
    pendingWriteFailure = error;
}

namespace {

// Removes a leftover temporary file unless a writer holds its lock. The name is checked to be the
// locked file still, so that nothing that took its place in between is removed.
void removeUnlessBeingWritten(const std::string& leftover)
{
    int fd = open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            logFailure("could not open ", leftover);
        return;
    }
    struct stat held, named;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            log(engineTag, "kept " + leftover + ": another running copy of the game is writing it");
        else
            logFailure("could not lock ", leftover);
    } else if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && lstat(leftover.c_str(), &named) == 0 &&
               named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
        if (unlink(leftover.c_str()) == 0)
            log(engineTag, "removed " + leftover + ", left by a save that did not finish");
        else if (errno != ENOENT)
            logFailure("could not remove ", leftover);
    }
    close(fd);
}

}  // namespace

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
        for (const std::string& leftover : leftovers)
            removeUnlessBeingWritten(leftover);
    }
}
