#pragma once

// What every fuzz target shares. Each process reads its inputs with one game: a MainActivity with
// a resource manager and the drawing spy as its renderer, in a program folder of its own inside a
// sandbox under $TMPDIR, with the build's data archive mounted, so that whatever an input names
// (tilesets, environment files, pictures, included layouts, models) comes from the game's content
// as it does in the game. Requesters answer at once; nothing needs a display or a sound card.

#include <cstddef>
#include <cstdint>
#include <string>

class ScreenTestGame;

// The process's game, made on the first call.
ScreenTestGame& fuzzGame();

// One input's stay in the program folder: the reader runs there (it is the current directory),
// and libFuzzer's own relative paths work again once the input is done. At the end the input is
// checked and its traces are dropped (endFuzzInput).
class FuzzInput
{
public:
    FuzzInput();
    ~FuzzInput();
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;
    ScreenTestGame& game;

private:
    int previousFolder;
};
// Writes an input as the file `name` of the program folder (its folders made as needed).
void writeInputFile(const std::string& name, const uint8_t* data, size_t size);
// The input as NUL-terminated text (a NUL inside it ends the text early, as in a file).
std::string inputText(const uint8_t* data, size_t size);
// Forgets what the renderer and the requester recorded for this input, so a long run stays small,
// and makes it a finding when the input made anything open a file outside the program folder:
// the sandbox around the folder holds a frame list ("files.txt") to be found by a name that
// climbs out of it, and every opening of a file there is watched.
void endFuzzInput();

// A model as the game loads one: the input as "objects/fuzz" + extension, loaded through
// CScene::load as a static model (even sizes) or an animated one (odd sizes), stepped and released.
void loadModelInput(const std::string& extension, const uint8_t* data, size_t size);

// The mixer's reading of a sound in memory: the source made, played with a second voice over the
// same samples when it has them, looped and mixed for a quarter of a second at two pitches, and freed.
void mixSoundInput(const uint8_t* data, size_t size);

// An input broke a promise of the code under test: the reason goes to the log and the run stops
// with a crash, so that libFuzzer keeps the input.
[[noreturn]] void fuzzFinding(const std::string& what);
