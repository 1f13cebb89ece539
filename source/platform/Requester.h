#pragma once

#include <string>

// Modal requester with one or two buttons; a label "none" leaves that button out.
// True when the user chose the first button. The text is shown literally.
bool showRequester(const std::string& title, const std::string& text, const std::string& firstButton,
                   const std::string& secondButton);

// A requester with the one button "OK".
void showMessage(const std::string& title, const std::string& text);

// A start-up that cannot go on: "quorvantix: <text>" on the standard error stream the program was
// started with (the terminal of whoever started it), then the requester with the button "OK".
void showFatalMessage(const std::string& title, const std::string& text);
