/*
 * Puts a question with buttons on screen through SDL and reports the chosen one, or answers by
 * itself when the environment asks for that or offers no display. The button string is split at
 * its bars, the labels become SDL buttons whose ids are their positions, and the chosen id is
 * turned into the requester's numbering. Automatic mode and a failed message box end in the same
 * fallback, which logs the question and takes the leftmost button.
 */
#include "HostRequester.h"

#include "Log.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Empty parts are kept: "Yes||No" gives three labels and an empty string gives one empty label, so
// the result has at least one entry.
std::vector<std::string> splitButtons(const std::string& buttons)
{
    std::vector<std::string> labels;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type bar = buttons.find('|', start);
        labels.push_back(buttons.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return labels;
}

// Easy-request numbering: 1, 2, ... from the left, 0 for the rightmost button.
int resultOf(int index, int count)
{
    // With three buttons the indices 0, 1, 2 give 1, 2, 0; a lone button gives 0.
    return index == count - 1 ? 0 : index + 1;
}

bool automaticAnswers()
{
    const char* mode = std::getenv("QUORVANTIX_REQUESTER");
    if (mode && std::strcmp(mode, "auto") == 0)
        return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return true;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

class CSdlRequester : public CHostRequester
{
public:
    int easyRequest(const std::string& title, const std::string& text, const std::string& buttons) override
    {
        std::vector<std::string> labels = splitButtons(buttons);
        if (labels.empty() || (labels.size() == 1 && labels[0].empty()))
            labels.assign(1, "OK");  // a requester always has a button to close it

        if (!automaticAnswers()) {
            std::vector<SDL_MessageBoxButtonData> data;
            for (size_t i = 0; i < labels.size(); ++i) {
                SDL_MessageBoxButtonData button{};
                button.buttonid = static_cast<int>(i);
                // SDL gets only a pointer into labels, so labels must stay unchanged until the box
                // has closed.
                button.text = labels[i].c_str();
                if (i == 0)
                    button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
                if (i == labels.size() - 1)
                    button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
                data.push_back(button);
            }
            SDL_MessageBoxData box{};
            box.flags = SDL_MESSAGEBOX_INFORMATION;
            box.title = title.c_str();
            box.message = text.c_str();
            box.numbuttons = static_cast<int>(data.size());
            box.buttons = data.data();
            int chosen = -1;
            // A box closed without a button leaves chosen at -1, which counts as the rightmost
            // button.
            if (SDL_ShowMessageBox(&box, &chosen) == 0)
                return chosen >= 0 ? resultOf(chosen, static_cast<int>(labels.size())) : 0;
            log(engineTag, std::string("requester could not be shown: ") + SDL_GetError());
        }
        log("Requester", title + ": " + text + " [" + labels[0] + "]");
        // Two or more buttons give 1 here, a single one gives 0.
        return resultOf(0, static_cast<int>(labels.size()));
    }
};

}  // namespace

CHostRequester& defaultHostRequester()
{
    static CSdlRequester requester;
    return requester;
}
