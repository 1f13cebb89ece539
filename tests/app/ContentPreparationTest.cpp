// The workers that read and decode the loader's content ahead of it.
#include "CAssimp.h"
#include "CScene.h"
#include "CTexture.h"
#include "ContentPreparation.h"
#include "TempFolder.h"
#include "TestActivity.h"
#include "TestPictures.h"
#include "TexturePictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = ContentPreparation::Item;

// A load of the path into a texture of the kinds its name gives.
std::string loaded(const std::string& path)
{
    int filter = 0, wrap = 0;
    float square = 0.0f;
    CTexture::kindsForName(path, filter, wrap, square);
    return loadedPictureText(path, filter, square);
}

struct Content
{
    Content()
    {
        // The arguments run from (10, 7) to (15, 22), so no two pictures are made alike and a
        // mix-up between items can show.
        for (int i = 0; i < 6; ++i) {
            const std::vector<uint8_t> png = makeTestPng(10 + i, 7 + 3 * i);
            writeFileBytes(folder / ("textures/p" + std::to_string(i) + ".png"), std::string(png.begin(), png.end()));
            items.push_back(Item{Item::Kind::picture, "textures/p" + std::to_string(i) + ".png"});
        }
        // Neither of these is written to the folder, so failed loads are covered as well.
        items.push_back(Item{Item::Kind::picture, "textures/none.png"});
        items.push_back(Item{Item::Kind::model, "models/none.fbx"});
    }

    // Members are built in this order and destroyed in reverse: `here` needs the folder's path,
    // and it is gone again before the folder is.
    TempFolder folder;
    CurrentDirectory here{folder.path()};
    std::vector<Item> items;
};

TEST(ContentPreparation, TheLoaderFindsWhatTheWorkersPreparedAsItWouldLoadIt)
{
    // With 0 workers nothing runs in the background and the loader has to do the loading itself;
    // with 3, several items can be in preparation at once.
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        Content content;
        StartedActivity s;
        // Loaded before any preparation exists, as the reference for the loads below.
        std::vector<std::string> direct;
        for (const Item& item : content.items)
            if (item.kind == Item::Kind::picture)
                direct.push_back(loaded(item.path));

        ContentPreparation preparation;
        preparation.start(content.items, workers);
        EXPECT_EQ(preparation.running(), workers > 0);
        preparation.rendererReady();
        // Moves on only for pictures, because direct has no entry for the model.
        size_t next = 0;
        for (const Item& item : content.items) {
            if (item.kind == Item::Kind::picture)
                EXPECT_EQ(loaded(item.path), direct[next++]) << item.path;
            else
                EXPECT_EQ(CAssimp::loadScene(item.path, false, 1.0f), nullptr);
        }
        // Once stopped, the prepare calls must return false for the paths of all items.
        preparation.stop();
        EXPECT_FALSE(preparation.running());
        for (const Item& item : content.items)  // nothing is left listed
            EXPECT_FALSE(item.kind == Item::Kind::picture ? preparePicture(item.path)
                                                          : CAssimp::prepareImport(item.path));
    }
}

TEST(ContentPreparation, StoppingEndsWorkersThatWaitForTheRenderer)
{
    Content content;
    StartedActivity s;
    const std::string direct = loaded("textures/p2.png");
    {
        ContentPreparation preparation;
        preparation.start(content.items, 2);  // the pictures wait for rendererReady, which never comes
        // Has to return although the renderer was never announced as ready.
        preparation.stop();
        EXPECT_FALSE(preparation.running());
        EXPECT_FALSE(preparePicture("textures/p2.png"));  // dropped
        EXPECT_EQ(loaded("textures/p2.png"), direct);
        // A second start after a stop must work, and it leaves workers for the destructor to end.
        preparation.start(content.items, 2);
    }  // the destructor stops it too
    EXPECT_FALSE(preparePicture("textures/p2.png"));
    EXPECT_EQ(loaded("textures/p2.png"), direct);
}

}  // namespace
