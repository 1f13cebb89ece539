#pragma once

#include "CGameScreen.h"

class MainActivity;

// The first screen of the run: once fully faded in it runs the content loader and closes.
class CLoadingScreen : public CGameScreen
{
public:
    explicit CLoadingScreen(MainActivity* activity);
    ~CLoadingScreen() override = default;

    void update(float dt) override;
    void show() override;

    MainActivity* activity = nullptr;
};
