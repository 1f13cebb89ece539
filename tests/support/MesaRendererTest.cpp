/*
 * Starts a renderer for a test and takes it down again, keeping the global `renderer` in step: it
 * is cleared before the object it points at is destroyed, and set once the new one is built.
 */
#include "MesaRendererTest.h"

#include "Display.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "Tooltypes.h"

void MesaRendererTest::TearDown()
{
    ::renderer = nullptr;
    made.reset();
    // These outlive the fixture, so a value set in one test would otherwise reach the next.
    splashShownFlag = 0;
    skipMesaFlag = 0;
}

CEGL20Renderer* MesaRendererTest::start(const std::string& programFolder)
{
    ::renderer = nullptr;
    made.reset();
    windowedFlag = 1;
    activity.windowWidth = 320;
    activity.windowHeight = 180;
    CurrentDirectory inFolder(programFolder);
    StderrCapture capture;
    made = std::make_unique<CEGL20Renderer>(&activity);
    log = capture.text();
    ::renderer = made.get();
    return made.get();
}
