#pragma once

#include <string>

class CFont;
class CResourceManager;
class CTexture;

// How the resource manager makes and unmakes textures and fonts. The renderer side installs the
// real one; tests install fakes, so the manager needs no GL. The manager never looks inside a
// texture or font itself.
class CResourceFactory
{
public:
    virtual ~CResourceFactory() = default;

    // A new texture of that name, or null when it cannot be made.
    virtual CTexture* createTexture(const std::string& name) = 0;
    // A new texture of that name that waits for its picture: it is read at the texture's first
    // load (ensureTextureLoaded). Null when it cannot be made, as createTexture would say. A
    // factory that cannot wait makes it loaded.
    virtual CTexture* createWaitingTexture(const std::string& name) { return createTexture(name); }
    // Records in a texture the name, manager and slot it was entered under.
    virtual void stampTexture(CTexture* texture, const std::string& name, CResourceManager* manager, int slot) = 0;
    virtual void unloadTexture(CTexture* texture) = 0;        // when loaded: drops its GL objects and pixels
    virtual void ensureTextureLoaded(CTexture* texture) = 0;  // when not loaded: loads it

    // A new font of that name, or null when it cannot be made.
    virtual CFont* createFont(CResourceManager* manager, const std::string& name) = 0;
    // The glyph texture that the font owns (taken from the manager's slots), or null.
    virtual CTexture* fontTexture(CFont* font) = 0;
    // Deletes the font, its glyph texture with it.
    virtual void destroyFont(CFont* font) = 0;
};

// The factory in use; null until the renderer side (or a test) installs one.
CResourceFactory* resourceFactory();
void setResourceFactory(CResourceFactory* factory);
