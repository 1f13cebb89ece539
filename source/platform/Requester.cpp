/*
 * Builds a button list from two labels and passes it to the installed requester, or to the default
 * one when none is installed. The message functions go through the same path.
 */
#include "Requester.h"

#include "HostRequester.h"
#include "HostSystem.h"

namespace {
CHostRequester* installedRequester = nullptr;
}

CHostRequester& hostRequester()
{
    return installedRequester ? *installedRequester : defaultHostRequester();
}

void setHostRequester(CHostRequester* requester)
{
    // Only the pointer is kept, so the object must outlive its use; null brings the default back.
    installedRequester = requester;
}

bool showRequester(const std::string& title, const std::string& text, const std::string& firstButton,
                   const std::string& secondButton)
{
    std::string buttons;
    if (firstButton != "none")
        buttons = firstButton;
    // "Yes" and "No" give "Yes|No"; "OK" and "none" give "OK".
    if (secondButton != "none")
        buttons += "|" + secondButton;
    return hostRequester().easyRequest(title, text, buttons) != 0;
}

void showMessage(const std::string& title, const std::string& text)
{
    showRequester(title, text, "OK", "none");
}

void showFatalMessage(const std::string& title, const std::string& text)
{
    printToStandardError("quorvantix: " + text);
    showMessage(title, text);
}
