#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Worker threads that read and import FBX models and read, decode and scale pictures ahead of
// the content loader, in the order the loader asks for them. The loader takes what they made
// through the usual loads (CScene::load, loadTexturePicture) and does only the GL part itself;
// what was not listed, or what no worker got to yet, it loads itself as before. Nothing here
// touches GL.
class ContentPreparation
{
public:
    struct Item
    {
        enum class Kind
        {
            model,   // an FBX file imported as an animated model at scale 1, as CScene::load does
            picture  // a picture file, the path as the texture load reads it ("gfx/title.png")
        };
        Kind kind;
        std::string path;
    };

    ContentPreparation() = default;
    ~ContentPreparation() { stop(); }
    ContentPreparation(const ContentPreparation&) = delete;
    ContentPreparation& operator=(const ContentPreparation&) = delete;

    // Lists the items and starts `workers` threads on them (none with 0: the loads do it all).
    // The models go at once; the pictures wait for rendererReady, since their size is the
    // renderer's.
    void start(std::vector<Item> list, int workers);
    // On the renderer's thread once it is set up: the pictures may go.
    void rendererReady();
    // Lets the workers finish the item each is on, ends them, and drops every item not taken yet.
    void stop();
    bool running() const { return !threads.empty(); }

private:
    void work();
    // The first item nobody took that may go now; false when none may, with `wait` true when
    // one will once the renderer is ready.
    bool nextItem(size_t& index, bool& wait);

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Item> items;
    std::vector<bool> taken;
    bool picturesMayGo = false;
    bool stopping = false;
    std::vector<std::thread> threads;
};
