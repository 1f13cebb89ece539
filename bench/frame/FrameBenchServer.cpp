/*
 * Hands out an X display for each window size asked for and keeps it until the XServers object is
 * destroyed. When DISPLAY is set, that display serves every size; otherwise an Xvfb with a screen
 * of the wanted size is started once and reused. A start makes a private folder, writes one cookie
 * into an authority file for the server and another for its clients, and learns the display number
 * through a pipe. Runs must be finished before the object goes, because its destructor ends the
 * servers and removes their folders.
 */
#include "FrameBenchServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int startTimeoutMs = 20000;
constexpr uint16_t familyWild = 0xFFFF;  // an authority entry for any address

// One entry of an X authority file: the family, then four counted strings, all big-endian.
void appendCounted(std::string& out, const std::string& bytes)
{
    // The length takes two bytes, high byte first: the 18 characters of "MIT-MAGIC-COOKIE-1" are
    // preceded by 0x00 0x12. Strings must be shorter than 65536 bytes.
    out.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
    out.push_back(static_cast<char>(bytes.size() & 0xFF));
    out += bytes;
}

bool writeAuthority(const std::string& path, const std::string& number, const std::string& cookie)
{
    std::string entry;
    entry.push_back(static_cast<char>(familyWild >> 8));
    entry.push_back(static_cast<char>(familyWild & 0xFF));
    // The address is empty, as the family matches any.
    appendCounted(entry, "");
    appendCounted(entry, number);
    appendCounted(entry, "MIT-MAGIC-COOKIE-1");
    appendCounted(entry, cookie);
    // Readable by its owner only, as every authority file.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure, since half an entry would be of no use.
    const bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    // close comes first in the condition so that the descriptor is closed even after a failed
    // write.
    return close(fd) == 0 && written;
}

std::string randomCookie()
{
    std::random_device source;
    // Raw bytes, zeros possibly among them, so the cookie must be handled with its size and never
    // as a C string.
    std::string cookie;
    for (int i = 0; i < 16; ++i)
        cookie.push_back(static_cast<char>(source() & 0xFF));
    return cookie;
}

// The display number that Xvfb writes once it accepts clients; empty when it ends or is late.
std::string readDisplayNumber(int fd)
{
    std::string number;
    // Only polls that bring nothing add to the time waited, 100 ms each, so 200 of them end the
    // wait.
    for (int waited = 0; waited < startTimeoutMs;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            return "";
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        // 0 means that no write end is open any more, so the server has ended; this works because
        // start() closes the parent's copy first.
        if (n <= 0)
            return "";
        // The number is complete only at the line's end: '9', '9', newline gives "99". Anything
        // but digits before it is refused.
        if (c == '\n')
            return number;
        if (c < '0' || c > '9')
            return "";
        number.push_back(c);
    }
    return "";
}

void printLogTail(const std::string& path)
{
    std::ifstream log(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(log, line))
        lines.push_back(line);
    for (size_t i = lines.size() > 10 ? lines.size() - 10 : 0; i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

}  // namespace

XServers::~XServers()
{
    for (Server& server : servers)
        stop(server);
}

bool XServers::displayFor(const std::string& size, RunDisplay& display)
{
    // A negative pid marks the display taken from DISPLAY, which fits any size.
    for (const Server& server : servers)
        if (server.size == size || server.pid < 0) {
            display = server.display;
            return true;
        }
    // A size that failed once is not tried again, which spares every later run the same wait.
    if (std::find(failedSizes.begin(), failedSizes.end(), size) != failedSizes.end())
        return false;
    Server server;
    server.size = size;
    const char* own = std::getenv("DISPLAY");
    if (own && *own) {
        const char* authority = std::getenv("XAUTHORITY");
        server.display = {true, own, authority ? authority : ""};
    } else if (!start(size, server)) {
        failedSizes.push_back(size);
        return false;
    }
    // Stored only after success; a failed start has already cleaned up after itself.
    servers.push_back(server);
    display = server.display;
    return true;
}

std::vector<std::string> XServers::describe() const
{
    std::vector<std::string> lines;
    for (const Server& server : servers)
        lines.push_back(server.pid < 0 ? "the display " + server.display.name + " (DISPLAY)"
                                       : "Xvfb " + server.display.name + " of " + server.size + "x24");
    return lines;
}

bool XServers::start(const std::string& size, Server& server)
{
    char folderTemplate[] = "/tmp/quorvantix-xvfb-XXXXXX";
    const char* made = mkdtemp(folderTemplate);
    if (!made) {
        std::fprintf(stderr, "no folder for an X server: %s\n", std::strerror(errno));
        return false;
    }
    server.folder = made;
    const std::string cookie = randomCookie();
    // The server takes every entry of its file whatever the display; the clients' file names
    // the display number, known once the server runs.
    const std::string serverAuthority = server.folder + "/server.auth";
    const std::string log = server.folder + "/xvfb.log";
    int pipeFds[2];
    // Both ends close on exec, so the read end does not leak into the server; the write end alone
    // is released from this below.
    if (!writeAuthority(serverAuthority, "", cookie) || pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "could not prepare an X server in %s\n", server.folder.c_str());
        std::filesystem::remove_all(server.folder);
        return false;
    }
    // The server writes its display number into the write end, which it inherits.
    fcntl(pipeFds[1], F_SETFD, 0);

    std::vector<std::string> arguments = {"Xvfb",
                                          "-displayfd",
                                          std::to_string(pipeFds[1]),
                                          "-screen",
                                          "0",
                                          size + "x24",
                                          "-auth",
                                          serverAuthority,
                                          "-nolisten",
                                          "tcp",
                                          "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Follows the opening of the log, so that errors go to the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open, the end of a server that dies early would go unnoticed until the time
    // ran out.
    close(pipeFds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "could not start Xvfb: %s (scripts/setup.sh installs it)\n", std::strerror(spawned));
        close(pipeFds[0]);
        std::filesystem::remove_all(server.folder);
        return false;
    }
    // Recorded before the wait, so that stop() can end a server that never answers.
    server.pid = pid;
    const std::string number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    const std::string clientAuthority = server.folder + "/client.auth";
    if (number.empty() || !writeAuthority(clientAuthority, number, cookie)) {
        std::fprintf(stderr, "Xvfb of %s did not start; its log:\n", size.c_str());
        printLogTail(log);
        stop(server);
        return false;
    }
    server.display = {true, ":" + number, clientAuthority};
    return true;
}

void XServers::stop(Server& server)
{
    // Only servers started here have a positive pid; kill with -1 would signal every process the
    // user may reach.
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        int status = 0;
        // Waits for the exit, so the folder is not removed while the server still uses it.
        waitpid(server.pid, &status, 0);
        server.pid = 0;
    }
    if (!server.folder.empty())
        std::filesystem::remove_all(server.folder);
    // With the pid at 0 and the folder empty, a second call does nothing.
    server.folder.clear();
}
