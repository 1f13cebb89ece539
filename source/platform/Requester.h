#pragma once

#include <string>

// Modal requester with one or two buttons; a label "none" leaves that button out.
// True when the user chose the first button. The text is shown literally.
bool showRequester(const std::string& title, const std::string& text, const std::string& firstButton,
                   const std::string& secondButton);

// A requester with the one button "OK".
void showMessage(const std::string& title, const std::string& text);
