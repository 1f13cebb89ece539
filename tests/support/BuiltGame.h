#pragma once

#include "Vector3D.h"

#include <cstdint>
#include <set>
#include <string>

class CAssetArchive;
class CLevel;
class CScene;
class GameActivity;
class MainActivity;

// The number of stages the game ships: data/level/level1.tmx ... level<builtStageCount>.tmx.
constexpr int builtStageCount = 40;

// Moves the models that the levels and their objects share (block, enemy, item and bonus tables)
// into `models` and empties the tables, so that the next level built loads them anew. The caller
// releases what it collected.
void takeLevelModelTables(std::set<CScene*>& models);
// Releases every real model of `models` (each once) and empties it.
void releaseModels(std::set<CScene*>& models);

// Deletes what MainActivity::loadContent made and takes back the shared tables and globals it
// filled: in the program they live for the whole run, in a test the run ends here.
void deleteLoadedContent(MainActivity* game);

// The whole game as the program loads it from the built data.bin: every model, screen and stage,
// through MainActivity::loadContent and the levels' build of the first game. Give it an activity with a renderer, a resource manager and
// a sprite batch whose current directory holds nothing (everything then comes from the archive).
// What the loader makes lives for the whole run in the program; here the run ends with this
// object, which deletes it and puts back every shared table and global that loading and play set.
class BuiltGame
{
public:
    explicit BuiltGame(MainActivity* game);
    ~BuiltGame();
    BuiltGame(const BuiltGame&) = delete;
    BuiltGame& operator=(const BuiltGame&) = delete;

    bool loaded() const { return archive != nullptr; }

    // A new game in the mode (0 kids, 1 normal, 2 hard) that plays the stage of map number
    // `stage` at its own place of the map order (the order 1, 2, 3, ... is one the shuffle can
    // draw), entered the way a cleared stage leads into the next one. False without the stage.
    bool enterStage(int stage, int mode);

    MainActivity* game;

private:
    CAssetArchive* archive = nullptr;
    CAssetArchive* previousArchive = nullptr;
    GameActivity* previousHandler = nullptr;
    Vector3D eye, target, up;
    float baseZ;
    int32_t speeds[3];
    float step;
};
