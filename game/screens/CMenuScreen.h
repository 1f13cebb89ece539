#pragma once

#include <cstdint>

#include "CGameScreen.h"
#include "CHintBar.h"
#include "CLayOutObjListener.h"

class CLayoutObj;
class CScreenButton;
class CTexture;
class MainActivity;

// The main menu: the buttons play, settings and difficulty mode, the last and best score lines,
// the menu music and the scrolling star background. It holds the game's difficulty `mode`
// (0 kids, 1 normal, 2 hard) for the whole run. Quitting the program from the menu happens here.
class CMenuScreen : public CGameScreen
{
public:
    // Draws the star layers right after the node it listens to; dies with that node.
    class DrawListener final : public CLayOutObjListener
    {
    public:
        explicit DrawListener(MainActivity* activity) : activity(activity) {}
        CLayoutObj* createObject() override { return nullptr; }
        void onObjectCreated(const std::string&, CLayoutObj*, TiXmlElement*) override {}
        void onObjectDestroyed(CLayoutObj* node) override;
        void onBeforeDraw(CLayoutObj*, const Color&) override {}
        void onLayoutDone(CLayoutObj*) override {}
        void onAfterDraw(CLayoutObj* node, const Color& colour) override;

        // The star layers of the activity, additive, scissored (also the settings screen's).
        static void drawStars(MainActivity* activity, const Color& colour);

        MainActivity* activity;
    };

    explicit CMenuScreen(MainActivity* activity);
    ~CMenuScreen() override;

    void setMode(int32_t m);  // 0, 1 or 2; anything else is ignored
    void cycleMode();         // 0 -> 1 -> 2 -> 0
    void openSettings();
    void updateScoreText();  // the two score lines from the high-score record

    void layout() override;
    void draw() override;
    void update(float dt) override;
    void show() override;
    void close() override;
    void onClosed() override;

    MainActivity* activity = nullptr;
    CScreenButton* buttonPlay = nullptr;
    CScreenButton* buttonSettings = nullptr;
    CScreenButton* buttonMode = nullptr;
    CTexture* hoverTexture = nullptr;
    CLayoutObj* lastScoreLabel = nullptr;
    CLayoutObj* highScoreLabel = nullptr;
    CLayoutObj* bottomNode = nullptr;
    CTexture* modeImages[3] = {nullptr, nullptr, nullptr};
    int32_t mode = 1;
    float navigation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // key repeat of the menu input
    CHintBar hints;                                  // in the bottom bar

private:
    void act(CScreenButton* button);  // what the focused button does on confirm or click
    bool drawnOnce = false;
};
