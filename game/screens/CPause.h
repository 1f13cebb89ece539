#pragma once

#include "CGameScreen.h"

class CLayoutObj;
class CScene;
class CScreenButton;
class MainActivity;

// Shown while a game is interrupted or has just been restored: continue, back to the menu, or
// save and quit; it shows the difficulty mode and the game time.
class CPause : public CGameScreen
{
public:
    explicit CPause(MainActivity* activity);
    ~CPause() override;

    // Ends the game: closes the HUD (recording the game's end) and this screen, shows the menu,
    // frees the player's balls and bullets and the level's loose pieces, discards the saved game.
    void returnToMenu();

    void layout() override;  // only the title follows the visible area
    void update(float dt) override;
    void draw3D() override;
    void show() override;
    void close() override;

    CScreenButton* buttonContinue = nullptr;
    CScreenButton* buttonMenu = nullptr;
    CScreenButton* buttonSaveQuit = nullptr;
    CLayoutObj* hoverNode = nullptr;
    CLayoutObj* gameModeLabel = nullptr;
    CLayoutObj* gameTimeLabel = nullptr;
    CLayoutObj* titleNode = nullptr;
    CScene* pauseText = nullptr;
    MainActivity* activity = nullptr;
    float navigation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // key repeat of the menu input

private:
    void act(CScreenButton* button);
};
