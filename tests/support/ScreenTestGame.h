#pragma once

#include <cstdint>
#include <string>

#include "DrawingSpyRenderer.h"
#include "FakeHosts.h"
#include "MainActivity.h"
#include "TempFolder.h"

// The drawing spy that also writes down the settings the game hands to the renderer.
class ScreenSpyRenderer : public DrawingSpyRenderer
{
public:
    using DrawingSpyRenderer::DrawingSpyRenderer;
    void setAnisotropyLevel(int level) override { calls.push_back("setAnisotropyLevel " + std::to_string(level)); }
    void loadSceneShaders() override { calls.push_back("loadSceneShaders"); }
    void setScissorTest(bool on) override
    {
        calls.push_back(std::string("setScissorTest ") + (on ? "1" : "0"));
        DrawingSpyRenderer::setScissorTest(on);
    }
    bool setBumpMapping(bool on) override
    {
        calls.push_back(std::string("setBumpMapping ") + (on ? "1" : "0"));
        return true;
    }
    bool setSpecularTexture(bool on) override
    {
        calls.push_back(std::string("setSpecularTexture ") + (on ? "1" : "0"));
        return true;
    }
};

// The game's activity for the screen tests, in a fresh program folder made the current
// directory and the record folder: a resource manager, a global sprite batch over a drawing spy on the 1920 x 1080
// canvas, and helpers that write layouts and pictures and set up one step of input. Screens made
// on it are deleted before it (declare them after the fixture).
// The manager keeps its textures for the whole run; a test's run ends when this deletes them.
void deleteManagedTextures(CResourceManager* manager);

class ScreenTestGame
{
public:
    ScreenTestGame();
    // The same on the GL renderer, in a window of width x height pixels on Mesa (no spy then).
    ScreenTestGame(int width, int height);
    ~ScreenTestGame();
    ScreenTestGame(const ScreenTestGame&) = delete;
    ScreenTestGame& operator=(const ScreenTestGame&) = delete;

    void file(const std::string& name, const std::string& content);
    void picture(const std::string& name, int width = 4, int height = 4);  // name + ".png"
    // A layout file of one root with the given children (XML elements), 1920 x 1080.
    void layout(const std::string& name, const std::string& children);

    // This step's input: a key or gamepad code held now and/or in the previous step.
    void key(int code, bool downNow, bool downBefore);
    void releaseKey(int code) { key(code, false, true); }
    // The first pointer at (x, y), its button 0 down now and/or in the previous step.
    void pointer(float x, float y, bool downNow, bool downBefore);
    void clearInput();  // no key, no button
    // A gamepad-style step: the input state in use and the code pressed now (tapped) or let go.
    void tap(int code);
    void letGo(int code);

    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    ScopedEnv records{"XDG_DATA_HOME", folder.path().c_str()};  // saved files stay in the folder
    FakeClock clock;
    FakeHostSystem system;
    MainActivity* game = nullptr;
    ScreenSpyRenderer* spy = nullptr;  // deleted by the activity

private:
    void start();  // the canvas, the resource manager and the sprite batch

    // The activity, the renderer's start and the game's settings set these; they are put back.
    struct RendererGlobals
    {
        int16_t windowed;
        int32_t shadowQuality, maxShadowQuality, shadowSupport, vsyncMode;
        bool specularTexture, bumpMapping;
        uint32_t selectionMask;
        int anisotropy, multisampling;
    };
    RendererGlobals saved;
    bool onGl = false;
};
