#include "CLoadingScreen.h"

#include "MainActivity.h"

CLoadingScreen::CLoadingScreen(MainActivity* activity)
    : CGameScreen(GameActivity::screensOf(activity), "loading", nullptr, 1, 1920, 1080), activity(activity)
{}

void CLoadingScreen::show()
{
    CGameScreen::show();
    // The screen takes over from the start-up splash: while the splash is up no frame is
    // presented, and the fade-in would never be seen.
    if (activity)
        activity->endSplash();
}

void CLoadingScreen::draw()
{
    CGameScreen::draw();
    if (shown)
        drawnFullyShown = true;
}

void CLoadingScreen::update(float dt)
{
    CGameScreen::update(dt);
    // Nothing is drawn while the loader reads, so a frame must have shown the screen fully first.
    if (!shown || !drawnFullyShown || !activity)
        return;
    activity->loadContent();
    close();  // clears the shown flag, so the loader runs once
}
