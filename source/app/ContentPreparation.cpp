/*
 * Prepares models and pictures on worker threads. Each worker takes the first free item under the
 * lock, works on it unlocked and ends when nothing is left. Pictures are held back until
 * rendererReady, and stop joins the threads before it drops the results.
 */
#include "ContentPreparation.h"

#include "CAssimp.h"
#include "TexturePictures.h"
#include "WorkCosts.h"

void ContentPreparation::start(std::vector<Item> list, int workers)
{
    // Ends an earlier run first, so the new list never meets old workers.
    stop();
    for (const Item& item : list) {
        if (item.kind == Item::Kind::picture)
            listPreparedPicture(item.path);
        else
            CAssimp::listPreparedImport(item.path, false, 1.0f);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        items = std::move(list);
        taken.assign(items.size(), false);
        picturesMayGo = false;
        stopping = false;
    }
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] { work(); });
}

void ContentPreparation::rendererReady()
{
    // The limits are noted before the pictures are let go, so no worker prepares one without them.
    notePreparedPictureLimits();
    {
        std::lock_guard<std::mutex> guard(lock);
        picturesMayGo = true;
    }
    changed.notify_all();
}

void ContentPreparation::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
    if (items.empty())
        return;
    items.clear();
    taken.clear();
    dropPreparedPictures();
    CAssimp::dropPreparedImports();
}

// The caller must hold the lock. With a picture before a model and no renderer yet, the picture
// sets wait and the model's index 1 is returned.
bool ContentPreparation::nextItem(size_t& index, bool& wait)
{
    wait = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (taken[i])
            continue;
        if (items[i].kind == Item::Kind::picture && !picturesMayGo) {
            wait = true;
            continue;
        }
        taken[i] = true;
        index = i;
        return true;
    }
    return false;
}

void ContentPreparation::work()
{
    countWorkCostsOnThisThread(false);
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> guard(lock);
            size_t index = 0;
            for (;;) {
                if (stopping)
                    return;
                bool wait = false;
                if (nextItem(index, wait))
                    break;
                if (!wait)
                    return;  // everything is taken
                // Waiting frees the lock; after waking, the loop checks stopping and the list
                // again.
                changed.wait(guard);
            }
            // Copied under the lock, so the slow preparation can run without it.
            item = items[index];
        }
        if (item.kind == Item::Kind::picture)
            preparePicture(item.path);
        else
            CAssimp::prepareImport(item.path);
    }
}
