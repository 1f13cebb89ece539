#pragma once

#include "CResourceFactory.h"
#include "CResourceManager.h"

#include <set>
#include <string>

// Stand-ins for textures and fonts for tests of code that goes through the resource manager:
// the manager only hands their pointers around. A FakeFactory installs itself while it lives and
// then puts back the factory it replaced.
struct FakeTexture
{
    std::string name;
    CResourceManager* manager = nullptr;
    int slot = -1;
    bool loaded = true;
};

struct FakeFont
{
    std::string name;
    CTexture* glyphs = nullptr;
};

class FakeFactory : public CResourceFactory
{
public:
    FakeFactory() : previous(resourceFactory()) { setResourceFactory(this); }
    ~FakeFactory() override
    {
        setResourceFactory(previous);
        for (FakeTexture* t : made)
            delete t;
    }

    static FakeTexture* fake(CTexture* t) { return reinterpret_cast<FakeTexture*>(t); }
    static FakeFont* fake(CFont* f) { return reinterpret_cast<FakeFont*>(f); }

    CTexture* createTexture(const std::string& name) override
    {
        if (failing.count(name))
            return nullptr;
        FakeTexture* t = new FakeTexture{name};
        made.insert(t);
        return reinterpret_cast<CTexture*>(t);
    }
    // Made as createTexture makes it, not loaded.
    CTexture* createWaitingTexture(const std::string& name) override
    {
        CTexture* t = createTexture(name);
        if (t)
            fake(t)->loaded = false;
        return t;
    }
    void stampTexture(CTexture* texture, const std::string& name, CResourceManager* manager, int slot) override
    {
        fake(texture)->name = name;
        fake(texture)->manager = manager;
        fake(texture)->slot = slot;
    }
    void unloadTexture(CTexture* texture) override { fake(texture)->loaded = false; }
    void ensureTextureLoaded(CTexture* texture) override { fake(texture)->loaded = true; }

    CFont* createFont(CResourceManager* manager, const std::string& name) override
    {
        if (failing.count(name))
            return nullptr;
        ++fontsMade;
        // Like the real font: its glyph texture comes from the manager's slots.
        return reinterpret_cast<CFont*>(new FakeFont{name, manager->addTexture(name + ".glyphs")});
    }
    CTexture* fontTexture(CFont* font) override { return fake(font)->glyphs; }
    void destroyFont(CFont* font) override
    {
        FakeTexture* glyphs = fake(fake(font)->glyphs);
        made.erase(glyphs);
        delete glyphs;
        delete fake(font);
        ++fontsDestroyed;
    }

    std::set<std::string> failing;
    std::set<FakeTexture*> made;
    int fontsMade = 0, fontsDestroyed = 0;

private:
    CResourceFactory* previous;
};
