#pragma once

#include "CGameScreen.h"
#include "CQuadRect.h"

class CTexture;
class MainActivity;

// A black picture over the whole canvas that fades with the screen's fade colour.
class CBlackScreen : public CGameScreen
{
public:
    explicit CBlackScreen(MainActivity* activity);
    ~CBlackScreen() override = default;

    void draw() override;

    CTexture* blackTexture = nullptr;
    CQuadRect blackRect;
};
