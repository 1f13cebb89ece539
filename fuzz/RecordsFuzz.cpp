// The records the game keeps between runs. An input is one byte choosing the record, then its
// XML text:
//   0  the settings "config.xml" (plain text): every value must come out inside the range the
//      settings screen and the renderer support
//   1  the high scores "gamestatekey" (packed)
//   2  the saved game "gamestate" (packed): the player and the level restored, then played for a
//      few steps
// The game is loaded once per run from the built data archive, as the game loads it.
#include "CLevel.h"
#include "CPause.h"
#include "CPlayer.h"
#include "CStateRenderer.h"
#include "FuzzSupport.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "ScreenTestGame.h"
#include "ShaderPrelude.h"

#include <cmath>
#include <vector>

namespace {

MainActivity* loadedGame(FuzzInput& input)
{
    static MainActivity* game = nullptr;
    if (!game) {
        game = input.game.game;
        game->loadContent();
    }
    return game;
}

void writePackedInput(const std::string& name, const std::string& text)
{
    std::vector<uint8_t> image;
    writePackedFile("/nonexistent-folder/" + name, reinterpret_cast<const uint8_t*>(text.c_str()),
                    static_cast<int32_t>(text.size() + 1), &image);
    writeInputFile(name, image.data(), image.size());
}

void expectRange(const char* name, double value, double low, double high)
{
    if (!(value >= low && value <= high))
        fuzzFinding(std::string("the setting ") + name + " is " + std::to_string(value) + " after loading");
}

void loadSettings(MainActivity* game, const std::string& text)
{
    writeInputFile("config.xml", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    game->loadSettings();
    expectRange("soundVolume", game->soundVolume, 0.0, 1.0);
    expectRange("musicVolume", game->musicVolume, 0.0, 1.0);
    expectRange("renderResolution", game->renderResolution, 1, 4);
    expectRange("multisampling", multisampling, 0, 16);
    expectRange("anisotropyLevel", anisotropyLevel, 1, 16);
    expectRange("shadowQuality", game->shadowQuality, 0, 3);
    expectRange("pariclesQuality", game->pariclesQuality, 1, 3);
    expectRange("textureQuality", game->textureQuality, 1, 3);
    expectRange("objectDetails", game->objectDetails, 1, 3);
    expectRange("vsyncMode", vsyncMode, 0, 2);
}

void playSavedGame(MainActivity* game, const std::string& text)
{
    writePackedInput("gamestate", text);
    if (game->loadGameState() && game->currentLevel && game->player) {
        for (int step = 0; step < 8; ++step) {
            game->currentLevel->update(1.0f / 60.0f);
            game->player->update(1.0f / 60.0f);
        }
    }
    if (game->pauseScreen)
        game->pauseScreen->returnToMenu();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzInput input;
    MainActivity* game = loadedGame(input);
    const std::string text = inputText(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: loadSettings(game, text); break;
    case 1:
        writePackedInput("gamestatekey", text);
        game->loadHighscores();
        break;
    default: playSavedGame(game, text); break;
    }
    return 0;
}
