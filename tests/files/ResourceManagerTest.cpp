/*
 * Checks how the resource manager shares textures and fonts by name, counts their users and keeps
 * textures in a slot table of fixed size. A fake factory makes the objects, so the tests can count
 * them, look inside them and let chosen names fail. Acquiring goes through the list of names first
 * and takes a slot just for something new. After failures the tests look at both the list and the
 * table, since an entry left in either would affect later requests.
 */
#include "CResourceManager.h"
#include "FakeResourceFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

int usedSlots(const CResourceManager& manager)
{
    // Goes through the whole table rather than stopping at the first empty slot, so a gap would
    // not hide later textures.
    int used = 0;
    for (int i = 0; i < CResourceManager::capacity; ++i)
        used += manager.slot(i).texture != nullptr;
    return used;
}

}  // namespace

TEST(ResourceManager, TexturesAreSharedByExactName)
{
    // The factory is not passed to the manager; its existence is enough, as the last test shows by
    // leaving it out. Declared first, it is destroyed after the manager.
    FakeFactory factory;
    CResourceManager manager;
    CTexture* a = manager.acquireTexture("gfx/ball");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.acquireTexture("gfx/ball"), a);
    // Names are compared with their letter case, so this becomes a second texture with its own
    // entry and slot.
    EXPECT_NE(manager.acquireTexture("GFX/ball"), a);
    ASSERT_EQ(manager.textureEntries().size(), 2u);
    EXPECT_EQ(manager.textureEntries().front().count, 2);
    EXPECT_EQ(usedSlots(manager), 2);
    EXPECT_TRUE(manager.slot(0).named);
    EXPECT_EQ(FakeFactory::fake(a)->name, "gfx/ball");
    EXPECT_EQ(FakeFactory::fake(a)->manager, &manager);
    EXPECT_EQ(FakeFactory::fake(a)->slot, 0);

    // addTexture makes a new unnamed texture every time; releaseTexture changes nothing.
    CTexture* extra = manager.addTexture("gfx/ball");
    EXPECT_NE(extra, a);
    EXPECT_FALSE(manager.slot(2).named);
    manager.releaseTexture(a);
    // The count is still 2 after the release: texture counts do not fall the way font counts do.
    EXPECT_EQ(manager.textureEntries().front().count, 2);
    EXPECT_EQ(usedSlots(manager), 3);

    // Unloading leaves the texture object in place, so the same pointer can be loaded again.
    manager.unloadTexture(a);
    EXPECT_FALSE(FakeFactory::fake(a)->loaded);
    manager.loadTexture(a);
    EXPECT_TRUE(FakeFactory::fake(a)->loaded);

    // A texture that cannot be made leaves nothing behind, so the next request tries again.
    factory.failing.insert("gfx/missing");
    EXPECT_EQ(manager.acquireTexture("gfx/missing"), nullptr);
    EXPECT_EQ(manager.textureEntries().size(), 2u);
    EXPECT_EQ(usedSlots(manager), 3);
    factory.failing.clear();
    EXPECT_NE(manager.acquireTexture("gfx/missing"), nullptr);

    manager.clear();
    EXPECT_TRUE(manager.textureEntries().empty());
    // Clearing empties the list of names, but the four textures made above still fill their slots:
    // two names, the unnamed one and the retried one.
    EXPECT_EQ(usedSlots(manager), 4);
}

// Under a WaitingTextures the textures of new names are made waiting for their pictures (a name
// that cannot be made is not entered, as ever); outside one, a waiting texture is loaded when it
// is handed out, and new names are made loaded again.
TEST(ResourceManager, NewNamesWaitForTheirPicturesWhileTheSwitchLives)
{
    FakeFactory factory;
    factory.failing.insert("textures/missing");
    CResourceManager manager;
    CTexture* menu = manager.acquireTexture("gfx/menu");
    // Declared outside the block so that both can be examined after the switch has ended.
    CTexture *world = nullptr, *later = nullptr;
    {
        CResourceManager::WaitingTextures waiting(&manager);
        world = manager.acquireTexture("textures/world");
        {
            // When the inner switch ends, it must restore the state it found instead of turning
            // waiting off.
            CResourceManager::WaitingTextures nested(&manager);
        }
        // A null manager is accepted and has no effect.
        CResourceManager::WaitingTextures noManager(nullptr);
        later = manager.acquireTexture("textures/later");  // the nested switch went: still waiting
        EXPECT_EQ(manager.acquireTexture("gfx/menu"), menu);
        // Asking again under the switch returns the same texture and does not load it, as the
        // check after the block confirms.
        EXPECT_EQ(manager.acquireTexture("textures/world"), world);
        EXPECT_EQ(manager.acquireTexture("textures/missing"), nullptr);
    }
    ASSERT_NE(world, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(FakeFactory::fake(menu)->loaded);
    // The end of the switch loads nothing by itself; a waiting texture is loaded when it is next
    // requested.
    EXPECT_FALSE(FakeFactory::fake(world)->loaded);
    EXPECT_FALSE(FakeFactory::fake(later)->loaded);
    EXPECT_EQ(FakeFactory::fake(world)->name, "textures/world");
    EXPECT_EQ(FakeFactory::fake(world)->manager, &manager);
    // Menu, world and later. The name that failed took neither an entry nor a slot.
    EXPECT_EQ(manager.textureEntries().size(), 3u);
    EXPECT_EQ(usedSlots(manager), 3);

    EXPECT_EQ(manager.acquireTexture("textures/world"), world);
    EXPECT_TRUE(FakeFactory::fake(world)->loaded);
    EXPECT_TRUE(FakeFactory::fake(manager.acquireTexture("textures/new"))->loaded);
    EXPECT_FALSE(FakeFactory::fake(later)->loaded);
}

TEST(ResourceManager, AFullSlotTableRefusesNewNamesOnly)
{
    FakeFactory factory;
    CResourceManager manager;
    // Even numbers make named textures and odd ones unnamed, which shows that both kinds draw on
    // the same table.
    for (int i = 0; i < CResourceManager::capacity; ++i)
        ASSERT_NE(i % 2 ? manager.addTexture("t" + std::to_string(i)) : manager.acquireTexture("t" + std::to_string(i)),
                  nullptr);
    EXPECT_EQ(manager.acquireTexture("one more"), nullptr);
    EXPECT_EQ(manager.addTexture("one more"), nullptr);
    // A known name needs no new slot, so it is still served when the table is full.
    EXPECT_NE(manager.acquireTexture("t0"), nullptr);
}

TEST(ResourceManager, FontsAreCountedAndDeletedWithTheirGlyphSlot)
{
    FakeFactory factory;
    CResourceManager manager;
    CFont* font = manager.acquireFont("fonts/stdFont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(manager.acquireFont("fonts/stdFont"), font);
    EXPECT_EQ(factory.fontsMade, 1);
    // The font's glyph texture occupies a slot of its own.
    EXPECT_EQ(usedSlots(manager), 1);  // the glyph texture

    // Two acquisitions need two releases: the first lowers the count to 1, the second destroys the
    // font.
    manager.releaseFont(font);
    EXPECT_EQ(factory.fontsDestroyed, 0);
    ASSERT_EQ(manager.fontEntries().size(), 1u);
    EXPECT_EQ(manager.fontEntries().front().count, 1);
    manager.releaseFont(font);
    EXPECT_EQ(factory.fontsDestroyed, 1);
    EXPECT_TRUE(manager.fontEntries().empty());
    EXPECT_EQ(usedSlots(manager), 0);  // no slot keeps the deleted glyph texture

    CFont* again = manager.acquireFont("fonts/stdFont");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(factory.fontsMade, 2);
    // The new glyph texture gets slot 0 again, so the freed slot is reused.
    EXPECT_EQ(FakeFactory::fake(FakeFactory::fake(again)->glyphs)->slot, 0);
    manager.releaseFont(again);

    // A font that cannot be made is not entered; a font of no entry is left alone.
    factory.failing.insert("fonts/missing");
    EXPECT_EQ(manager.acquireFont("fonts/missing"), nullptr);
    EXPECT_TRUE(manager.fontEntries().empty());
    // loadFont() makes a font without entering it, so releaseFont() ignores it and the count of
    // destroyed fonts stays at 2. Whoever loaded it has to destroy it, as the last line does.
    CFont* loose = manager.loadFont("fonts/settings");
    EXPECT_TRUE(manager.fontEntries().empty());
    manager.releaseFont(loose);
    EXPECT_EQ(factory.fontsDestroyed, 2);
    factory.destroyFont(loose);
}

TEST(ResourceManager, WithoutAFactoryNothingIsMade)
{
    // With no factory, requests return null and leave no entry or slot behind.
    CResourceManager manager;
    EXPECT_EQ(manager.acquireTexture("gfx/ball"), nullptr);
    EXPECT_EQ(manager.acquireFont("fonts/stdFont"), nullptr);
    EXPECT_TRUE(manager.textureEntries().empty());
    EXPECT_EQ(usedSlots(manager), 0);
}
