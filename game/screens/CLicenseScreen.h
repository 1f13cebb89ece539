#pragma once

#include <string>

#include "GameActivity.h"

class CQuadRect;
class CResourceManager;
class CSpriteBatch;
class CTexture;

// The full-screen privacy notice: one picture with two painted buttons, one that opens the
// maker's privacy page and one that accepts and lets the game start. It uses no layout file.
class CLicenseScreen : public CActivityOverlay
{
public:
    static const char* const privacyPageAddress;

    explicit CLicenseScreen(GameActivity* activity);
    ~CLicenseScreen() override;
    CLicenseScreen(const CLicenseScreen&) = delete;
    CLicenseScreen& operator=(const CLicenseScreen&) = delete;

    void draw() override;
    void update(float dt) override;
    virtual void close();  // starts the game, releases the picture and ends the notice
    void build(CResourceManager* resources) override;

    GameActivity* activity = nullptr;
    CSpriteBatch* batch = nullptr;
    CTexture* picture = nullptr;
    CQuadRect* pageButton = nullptr;      // owned
    CQuadRect* continueButton = nullptr;  // owned

private:
    CResourceManager* resources = nullptr;
};
