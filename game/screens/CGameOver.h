#pragma once

#include "CGameScreen.h"

class CScene;
class MainActivity;

// Shown when the last ball is lost; any confirm or back input returns to the menu at once.
class CGameOver : public CGameScreen
{
public:
    explicit CGameOver(MainActivity* activity);
    ~CGameOver() override;

    void update(float dt) override;
    void draw3D() override;

    MainActivity* activity = nullptr;
    CScene* gameOverText = nullptr;  // kept for the run
};
