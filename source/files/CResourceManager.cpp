/*
 * Hands out textures and fonts by name, making them through the installed factory on the first
 * request and raising a count on later ones. A texture sits in a slot of a fixed table, and one
 * requested by name also has an entry in a list; fonts have list entries only. The factory must be
 * installed before the first request, since without one nothing is made. Unloading drops a
 * texture's contents but leaves its slot and entry, whereas forgetTexture clears both.
 */
#include "CResourceManager.h"

#include "CResourceFactory.h"
#include "Log.h"
#include "RunLifetime.h"

namespace {

CResourceFactory* installedFactory = nullptr;

CResourceFactory* factoryOrLog(const std::string& name)
{
    if (!installedFactory)
        log(engineTag, "no resource factory to make " + name);
    return installedFactory;
}

}  // namespace

CResourceFactory* resourceFactory()
{
    return installedFactory;
}

void setResourceFactory(CResourceFactory* factory)
{
    installedFactory = factory;
}

CResourceManager* currentResourceManager = nullptr;

// The table gets its full size here and does not grow, so the slot index stamped into a texture
// stays valid.
CResourceManager::CResourceManager() : slots(capacity) {}

CResourceManager::~CResourceManager()
{
    for (const Slot& slot : slots)
        keepForTheRun(slot.texture);
    for (const FontEntry& entry : fonts)
        keepForTheRun(entry.font);
}

CResourceManager::WaitingTextures::WaitingTextures(CResourceManager* manager) : manager(manager)
{
    if (manager) {
        // The earlier state is kept for nesting: when an inner object ends, the outer one's
        // waiting mode goes on.
        before = manager->waitingTextures;
        manager->waitingTextures = true;
    }
}

CResourceManager::WaitingTextures::~WaitingTextures()
{
    if (manager)
        manager->waitingTextures = before;
}

CTexture* CResourceManager::acquireTexture(const std::string& name)
{
    for (TextureEntry& entry : textures) {
        if (entry.name == name) {
            ++entry.count;
            // A texture made waiting is loaded at the first request outside a WaitingTextures; the
            // flag is then cleared, so later requests skip this step.
            if (entry.waiting && !waitingTextures) {
                entry.waiting = false;
                loadTexture(entry.texture);
            }
            return entry.texture;
        }
    }
    CTexture* texture = makeTexture(name, waitingTextures);
    if (!texture)
        return nullptr;
    slots[static_cast<size_t>(slotOf(texture))].named = true;
    textures.push_back({1, texture, name, waitingTextures});
    return texture;
}

CTexture* CResourceManager::addTexture(const std::string& name)
{
    return makeTexture(name, false);
}

CTexture* CResourceManager::makeTexture(const std::string& name, bool waiting)
{
    int free = -1;
    for (int i = 0; i < capacity && free < 0; ++i)
        if (!slots[static_cast<size_t>(i)].texture)
            free = i;
    // Checked before the factory runs, so a full table leaves no finished texture without a slot.
    if (free < 0)
        return nullptr;
    CResourceFactory* factory = factoryOrLog(name);
    CTexture* texture = !factory ? nullptr
        : waiting                ? factory->createWaitingTexture(name)
                                 : factory->createTexture(name);
    if (!texture)
        return nullptr;
    factory->stampTexture(texture, name, this, free);
    slots[static_cast<size_t>(free)] = {texture, false};
    return texture;
}

void CResourceManager::releaseTexture(CTexture*) {}

void CResourceManager::unloadTexture(CTexture* texture)
{
    if (installedFactory && texture && slotOf(texture) >= 0)
        installedFactory->unloadTexture(texture);
}

void CResourceManager::loadTexture(CTexture* texture)
{
    if (installedFactory && texture && slotOf(texture) >= 0)
        installedFactory->ensureTextureLoaded(texture);
}

CFont* CResourceManager::acquireFont(const std::string& name)
{
    for (FontEntry& entry : fonts) {
        if (entry.name == name) {
            ++entry.count;
            return entry.font;
        }
    }
    CFont* font = loadFont(name);
    if (font)
        fonts.push_back({1, font, name, true});
    return font;
}

void CResourceManager::releaseFont(CFont* font)
{
    if (!font)
        return;
    for (auto entry = fonts.begin(); entry != fonts.end(); ++entry) {
        if (entry->font != font)
            continue;
        // With a count of 2, the first release leaves 1 and keeps the font; the second reaches 0
        // and deletes it. A font from loadFont has no entry, so releasing it changes nothing.
        if (--entry->count > 0)
            continue;
        fonts.erase(entry);
        if (installedFactory) {
            // The font is asked for its texture while it still exists, and the slot is freed
            // before destroyFont deletes that texture.
            forgetTexture(installedFactory->fontTexture(font));
            installedFactory->destroyFont(font);
        }
        // The erased entry's iterator is no longer valid, so the walk must end here.
        return;
    }
}

CFont* CResourceManager::loadFont(const std::string& name)
{
    CResourceFactory* factory = factoryOrLog(name);
    return factory ? factory->createFont(this, name) : nullptr;
}

void CResourceManager::forgetTexture(CTexture* texture)
{
    if (!texture)
        return;
    int index = slotOf(texture);
    if (index >= 0)
        slots[static_cast<size_t>(index)] = Slot();
    textures.remove_if([texture](const TextureEntry& entry) { return entry.texture == texture; });
}

// The slots stay filled, so a later request for a cleared name makes a second texture in another
// slot.
void CResourceManager::clear()
{
    textures.clear();
    fonts.clear();
}

// A null pointer would match the first free slot, so callers rule out null first.
int CResourceManager::slotOf(const CTexture* texture) const
{
    for (int i = 0; i < capacity; ++i)
        if (slots[static_cast<size_t>(i)].texture == texture)
            return i;
    return -1;
}
