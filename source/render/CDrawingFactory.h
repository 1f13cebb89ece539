#pragma once

#include "CResourceFactory.h"

// The resource manager's real factory: textures by name through CTexture::create (waiting ones
// through CTexture::createWaiting), fonts through CFont::create. Installed when the program
// starts (see CTexture.cpp) unless a test put its own.
class CDrawingFactory : public CResourceFactory
{
public:
    CTexture* createTexture(const std::string& name) override;
    CTexture* createWaitingTexture(const std::string& name) override;
    void stampTexture(CTexture* texture, const std::string& name, CResourceManager* manager, int slot) override;
    void unloadTexture(CTexture* texture) override;
    void ensureTextureLoaded(CTexture* texture) override;
    CFont* createFont(CResourceManager* manager, const std::string& name) override;
    CTexture* fontTexture(CFont* font) override;
    void destroyFont(CFont* font) override;

    static CDrawingFactory& instance();
};
