#include "CLoadingScreen.h"

#include "MainActivity.h"

CLoadingScreen::CLoadingScreen(MainActivity* activity)
    : CGameScreen(activity, "loading", nullptr, 1, 1920, 1080), activity(activity)
{}

void CLoadingScreen::show()
{
    CGameScreen::show();
}

void CLoadingScreen::update(float dt)
{
    CGameScreen::update(dt);
    if (!shown || !activity)
        return;
    activity->loadContent();
    close();  // clears the shown flag, so the loader runs once
}
