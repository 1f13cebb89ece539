#pragma once

#include "CGameScreen.h"

class MainActivity;

// The first screen of the run: once a frame has shown it fully faded in, it runs the content
// loader and closes.
class CLoadingScreen : public CGameScreen
{
public:
    explicit CLoadingScreen(MainActivity* activity);
    ~CLoadingScreen() override = default;

    void update(float dt) override;
    void show() override;
    void draw() override;

    MainActivity* activity = nullptr;
    bool drawnFullyShown = false;  // a frame has drawn the screen at full alpha
};
