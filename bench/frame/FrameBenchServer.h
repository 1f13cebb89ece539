#pragma once

#include "FrameBenchRun.h"

#include <string>
#include <vector>

#include <sys/types.h>

// The X servers that the runs in an X window draw on. With DISPLAY set, the user's own; else an
// Xvfb of each window size, started on first use on a display number it picks itself, with an
// authority file of its own, and stopped when the set ends. Under Xvfb, GL goes through Mesa's
// software window system (llvmpipe) and every swap puts the picture to the X server.
class XServers
{
public:
    XServers() = default;
    XServers(const XServers&) = delete;
    XServers& operator=(const XServers&) = delete;
    ~XServers();  // stops the servers it started

    // The display for windows of `size` ("WxH"); false when no server could be started (the
    // reason is on the standard error stream, once).
    bool displayFor(const std::string& size, RunDisplay& display);
    // One line per display in use, for the report.
    std::vector<std::string> describe() const;

private:
    struct Server
    {
        std::string size;
        RunDisplay display;
        pid_t pid = -1;  // -1: the user's display
        std::string folder;
    };
    bool start(const std::string& size, Server& server);
    void stop(Server& server);

    std::vector<Server> servers;
    std::vector<std::string> failedSizes;  // not tried again
};
