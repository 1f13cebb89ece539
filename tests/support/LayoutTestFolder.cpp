/*
 * Builds a program folder that the GUI code can load from, then the sprite batch it draws into.
 * The constructor copies the layout fixtures and the font's XML into the temporary folder and
 * makes a white picture to go with the font. The destructor deletes the batch and each texture the
 * resource manager still lists, so the next test starts without them.
 */
#include "LayoutTestFolder.h"

#include "CResourceManager.h"
#include "CTexture.h"
#include "GameActivity.h"
#include "ImageFiles.h"

#include <filesystem>

LayoutTestFolder::LayoutTestFolder()
{
    activity.setDesignSize(1920.0f, 1080.0f);
    const std::filesystem::path fixtures = std::string(QV_TEST_FIXTURE_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(fixtures / "layouts"))
        if (entry.is_regular_file())
            file("layouts/" + entry.path().filename().string(), readFileBytes(entry.path().string()));
    file("fonts/small.xml", readFileBytes((fixtures / "fonts" / "small.xml").string()));
    picture("fonts/small", 100, 50);
    // The members exist by now, so the spy renderer is in place before the batch is initialised.
    spriteBatch = new CSpriteBatch();
    spriteBatch->init();
}

LayoutTestFolder::~LayoutTestFolder()
{
    delete spriteBatch;
    spriteBatch = nullptr;
    // The manager keeps its textures for the whole run; a test's run ends here.
    std::vector<CTexture*> textures;
    // Collected in a list of its own, so that forgetting textures does not disturb the entries
    // being walked.
    for (CResourceManager::TextureEntry& entry : activity.resourceManager->textureEntries())
        textures.push_back(entry.texture);
    for (CTexture* texture : textures) {
        // Forgotten first, so the manager is not left with a pointer to a freed texture.
        activity.resourceManager->forgetTexture(texture);
        delete texture;
    }
}

void LayoutTestFolder::picture(const std::string& name, int width, int height)
{
    file(name + ".png", encodePlainPng(width, height, 255, 255, 255, 255));
}

void LayoutTestFolder::file(const std::string& name, const std::string& content)
{
    writeFileBytes(folder / name, content);
}

std::vector<Sprite*> LayoutTestFolder::queued() const
{
    std::vector<Sprite*> entries;
    for (int i = 0; i < spriteBatch->queuedCount(); ++i)
        entries.push_back(spriteBatch->entry(i));
    return entries;
}
