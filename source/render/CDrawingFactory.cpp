/*
 * Hands out the textures and fonts the resource manager asks for, by passing each request on to
 * CTexture or CFont. Null textures and fonts are tolerated throughout, so a caller can pass on the
 * result of a failed creation unchecked.
 */
#include "CDrawingFactory.h"

#include "CFont.h"
#include "CTexture.h"

CTexture* CDrawingFactory::createTexture(const std::string& name)
{
    return CTexture::create(name);
}

CTexture* CDrawingFactory::createWaitingTexture(const std::string& name)
{
    return CTexture::createWaiting(name);
}

void CDrawingFactory::stampTexture(CTexture* texture, const std::string& name, CResourceManager* manager, int slot)
{
    if (!texture)
        return;
    texture->name = name;
    texture->manager = manager;
    texture->slot = slot;
}

void CDrawingFactory::unloadTexture(CTexture* texture)
{
    if (texture)
        texture->unload();
}

void CDrawingFactory::ensureTextureLoaded(CTexture* texture)
{
    if (texture)
        texture->ensureLoaded();
}

CFont* CDrawingFactory::createFont(CResourceManager* manager, const std::string& name)
{
    return CFont::create(manager, name);
}

CTexture* CDrawingFactory::fontTexture(CFont* font)
{
    return font ? font->texture : nullptr;
}

void CDrawingFactory::destroyFont(CFont* font)
{
    delete font;
}

CDrawingFactory& CDrawingFactory::instance()
{
    // Constructed on the first call and then shared, so it does not depend on the order in which
    // other globals are initialised.
    static CDrawingFactory factory;
    return factory;
}
