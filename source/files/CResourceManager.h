#pragma once

#include "Assert.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CFont;
class CTexture;

// Textures and fonts shared by name (exact, case-sensitive). Textures are counted but stay until
// the run ends; fonts are deleted when their last user releases them. Textures live in a table
// of 1000 slots, filled from the lowest free one. Textures and fonts are made through the
// installed CResourceFactory. Main task only; look-ups are linear walks in order of first request.
class CResourceManager
{
public:
    struct TextureEntry
    {
        int32_t count;
        CTexture* texture;
        std::string name;
        bool waiting = false;  // made waiting for its picture, and not yet handed out outside a WaitingTextures
    };
    struct FontEntry
    {
        int32_t count;
        CFont* font;
        std::string name;
        bool managed;  // made by this manager
    };
    struct Slot
    {
        CTexture* texture = nullptr;  // null while free
        bool named = false;           // entered under its name by acquireTexture
    };

    static constexpr int capacity = 1000;

    // While one lives, acquireTexture makes the texture of a name it has not entered yet waiting
    // for its picture (CResourceFactory::createWaitingTexture): for content that is read long
    // before it shows, whose user loads the pictures when it shows them. Outside one, a texture
    // that was made waiting is loaded when acquireTexture hands it out, as it would have been
    // made. With a null manager it does nothing.
    class WaitingTextures
    {
    public:
        explicit WaitingTextures(CResourceManager* manager);
        ~WaitingTextures();
        WaitingTextures(const WaitingTextures&) = delete;
        WaitingTextures& operator=(const WaitingTextures&) = delete;

    private:
        CResourceManager* manager;
        bool before = false;
    };

    CResourceManager();
    // Frees the lists only: the textures and fonts still held belong to the ending run and are kept
    // for it (RunLifetime.h).
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // The shared texture of that name, its count raised; made on the first request (waiting for
    // its picture under a WaitingTextures). Null when it cannot be made (nothing is entered then,
    // so a later request tries again).
    CTexture* acquireTexture(const std::string& name);
    // A new texture in the lowest free slot, not shared by name. Null when every slot is taken or
    // it cannot be made.
    CTexture* addTexture(const std::string& name);
    void releaseTexture(CTexture* texture);  // nothing: textures stay loaded
    void unloadTexture(CTexture* texture);   // drops the GL objects and pixels, keeps the texture
    void loadTexture(CTexture* texture);     // loads it again when it is not loaded

    // The shared font of that name, its count raised; made on the first request; null when it
    // cannot be made.
    CFont* acquireFont(const std::string& name);
    // Lowers the count; at 0 the font and its glyph texture are deleted and the entry goes.
    void releaseFont(CFont* font);
    // A new font, neither shared nor counted.
    CFont* loadFont(const std::string& name);

    // Frees the slot (and drops the entry) of a texture that is being deleted, so that nothing
    // here keeps a dangling pointer.
    void forgetTexture(CTexture* texture);

    void clear();  // empties both entry lists; their textures and fonts stay

    std::list<TextureEntry>& textureEntries() { return textures; }
    const std::list<FontEntry>& fontEntries() const { return fonts; }
    const Slot& slot(int index) const
    {
        QV_ASSERT(index >= 0 && index < capacity, "a texture slot lies in 0 .. capacity - 1");
        return slots[static_cast<size_t>(index)];
    }

private:
    int slotOf(const CTexture* texture) const;                     // -1 when no slot holds it
    CTexture* makeTexture(const std::string& name, bool waiting);  // addTexture, or one made waiting

    std::vector<Slot> slots;
    std::list<TextureEntry> textures;
    std::list<FontEntry> fonts;
    bool waitingTextures = false;  // a WaitingTextures lives
};

// The manager of the running activity, which makes it at its start and deletes it at its end;
// null before and after. The engine's readers take their textures and fonts from it.
extern CResourceManager* currentResourceManager;
