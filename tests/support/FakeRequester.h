#pragma once

#include "HostRequester.h"

#include <string>
#include <vector>

// Records every requester and answers with a preset result; installs itself while it lives.
class FakeRequester : public CHostRequester
{
public:
    struct Call
    {
        std::string title, text, buttons;
    };

    explicit FakeRequester(int answer = 0) : answer(answer) { setHostRequester(this); }
    ~FakeRequester() override { setHostRequester(nullptr); }

    int easyRequest(const std::string& title, const std::string& text, const std::string& buttons) override
    {
        calls.push_back({title, text, buttons});
        return answer;
    }

    int answer;
    std::vector<Call> calls;
};
