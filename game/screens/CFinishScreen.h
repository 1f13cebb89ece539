#pragma once

#include <string>

#include "CGameScreen.h"

class CLayoutObj;
class MainActivity;

// Shown when the last stage is cleared: the total game time, the final score and time reported
// to the platform, and after three seconds any confirm input returns to the menu.
class CFinishScreen : public CGameScreen
{
public:
    explicit CFinishScreen(MainActivity* activity);
    ~CFinishScreen() override = default;

    void update(float dt) override;
    void show() override;

    CLayoutObj* timeLabel = nullptr;
    std::string timeTemplate;  // the label's text from the layout, before the time
    MainActivity* activity = nullptr;
    float inputDelay = 0.0f;  // seconds during which input is ignored
};
