// The saved game "gamestate" of MainActivity and the play order of a game.
#include "MainActivity.h"

// The play order and the saved game need the level pool, the HUD, the player and the screens of
// the activity; their bodies follow with those classes.
void MainActivity::shuffleLevels() {}

void MainActivity::startNewGame() {}

void MainActivity::saveGameState() {}

int MainActivity::loadGameState()
{
    return 0;
}
