#pragma once

#include <string>

// The host's modal requester. `buttons` is the button text: labels separated by '|'.
// Returns what an easy requester returns: 1 for the first label, 2 for the second and so on,
// and 0 for the last one (a one-button requester always answers 0).
class CHostRequester
{
public:
    virtual ~CHostRequester() = default;
    virtual int easyRequest(const std::string& title, const std::string& text, const std::string& buttons) = 0;
};

// The requester in use: the host's own unless a test installed another (null restores the host's).
CHostRequester& hostRequester();
void setHostRequester(CHostRequester* requester);

// The host's requester: an SDL message box; with QUORVANTIX_REQUESTER=auto, or when no display
// can be had, a log line and the answer of the first button, never blocking.
CHostRequester& defaultHostRequester();
